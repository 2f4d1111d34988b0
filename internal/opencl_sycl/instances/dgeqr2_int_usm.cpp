// Exported launcher dgeqr2, the Householder panel, on USM, double precision.
#include "../entries.hpp"

// Instantiates the shared geqr2 launcher template for double on raw pointers and passes the call
// straight through.
void tavrin::qorv::lapack::internal::dgeqr2(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out,
                                            std::int64_t m, std::int64_t n, double* a, std::int64_t a_off,
                                            std::int64_t lda, double* tau, std::int64_t tau_off, double* work,
                                            std::int64_t work_off, std::int64_t* info, std::int64_t info_off) {
  // a, tau and work are all double*, so only their position tells them apart; info alone has a
  // distinct pointer type.
  launch::geqr2<double, true>(queue, deps, out, m, n, a, a_off, lda, tau, tau_off, work, work_off, info, info_off);
}
