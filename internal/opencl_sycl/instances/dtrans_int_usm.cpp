// Exported launcher dtrans, the conjugate transposition, on USM, double precision.
#include "../entries.hpp"

void tavrin::qorv::lapack::internal::dtrans(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out,
                                            std::int64_t m, std::int64_t n, double* a, std::int64_t a_off,
                                            std::int64_t lda, double* b, std::int64_t b_off, std::int64_t ldb) {
  launch::trans<double, true>(queue, deps, out, m, n, a, a_off, lda, b, b_off, ldb);
}
