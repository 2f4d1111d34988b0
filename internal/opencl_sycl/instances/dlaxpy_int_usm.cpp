// Exported launcher dlaxpy, the scaled matrix addition, on USM, double precision.
#include "../entries.hpp"

void tavrin::qorv::lapack::internal::dlaxpy(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out,
                                            std::int64_t m, std::int64_t n, double alpha, double* a, std::int64_t a_off,
                                            std::int64_t lda, double* b, std::int64_t b_off, std::int64_t ldb) {
  launch::laxpy<double, true>(queue, deps, out, m, n, alpha, a, a_off, lda, b, b_off, ldb);
}
