// Exported launcher dlarft, the triangular factor of a block reflector, on USM, double precision.
#include "../entries.hpp"

void tavrin::qorv::lapack::internal::dlarft(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out,
                                            QORV_DIRECT direct, QORV_STOREV storev, std::int64_t n, std::int64_t k,
                                            double* v, std::int64_t v_off, std::int64_t ldv, double* tau,
                                            std::int64_t tau_off, double* t, std::int64_t t_off, std::int64_t ldt) {
  launch::larft<double, true>(queue, deps, out, direct, storev, n, k, v, v_off, ldv, tau, tau_off, t, t_off, ldt);
}
