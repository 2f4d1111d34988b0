// Exported launcher dlaxpy_trans, the scaled conjugate-transpose addition, on buffers, double precision.
#include "../entries.hpp"

// Passes a buffer-based addition with a host scalar alpha to the shared laxpy_trans launcher
// template.
void tavrin::qorv::lapack::internal::dlaxpy_trans(sycl::queue& queue, const std::vector<sycl::event>& deps,
                                                  sycl::event* out, std::int64_t m, std::int64_t n, double alpha,
                                                  sycl::buffer<double, 1>& a, std::int64_t a_off, std::int64_t lda,
                                                  sycl::buffer<double, 1>& b, std::int64_t b_off, std::int64_t ldb) {
  // For double, conjugation changes nothing, so the operation amounts to a plain transpose; the
  // same template also serves the complex type.
  launch::laxpy_trans<double, false>(queue, deps, out, m, n, alpha, a, a_off, lda, b, b_off, ldb);
}
