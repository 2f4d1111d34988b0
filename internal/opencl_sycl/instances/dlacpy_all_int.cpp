// Exported launcher dlacpy_all, the matrix copy, on buffers, double precision.
#include "../entries.hpp"

// Connects the double-precision buffer signature to the shared lacpy_all launcher template without
// checking sizes or offsets itself.
void tavrin::qorv::lapack::internal::dlacpy_all(sycl::queue& queue, const std::vector<sycl::event>& deps,
                                                sycl::event* out, std::int64_t m, std::int64_t n,
                                                sycl::buffer<double, 1>& a, std::int64_t a_off, std::int64_t lda,
                                                sycl::buffer<double, 1>& b, std::int64_t b_off, std::int64_t ldb) {
  // The buffers are passed on by reference from the caller, and no host accessor is opened here.
  launch::lacpy_all<double, false>(queue, deps, out, m, n, a, a_off, lda, b, b_off, ldb);
}
