// Exported launcher clacpy_all, the matrix copy, on buffers, single complex.
#include "../entries.hpp"

// Binds the shared lacpy_all launcher template to single complex elements held in one-dimensional
// SYCL buffers.
void tavrin::qorv::lapack::internal::clacpy_all(sycl::queue& queue, const std::vector<sycl::event>& deps,
                                                sycl::event* out, std::int64_t m, std::int64_t n,
                                                sycl::buffer<std::complex<float>, 1>& a, std::int64_t a_off,
                                                std::int64_t lda, sycl::buffer<std::complex<float>, 1>& b,
                                                std::int64_t b_off, std::int64_t ldb) {
  // False goes with buffer arguments. Source a comes before destination b, and both share one
  // type, so swapping them would still compile.
  launch::lacpy_all<std::complex<float>, false>(queue, deps, out, m, n, a, a_off, lda, b, b_off, ldb);
}
