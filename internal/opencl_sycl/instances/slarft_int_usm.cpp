// Exported launcher slarft, the triangular factor of a block reflector, on USM, single precision.
#include "../entries.hpp"

void tavrin::qorv::lapack::internal::slarft(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out,
                                            QORV_DIRECT direct, QORV_STOREV storev, std::int64_t n, std::int64_t k,
                                            float* v, std::int64_t v_off, std::int64_t ldv, float* tau,
                                            std::int64_t tau_off, float* t, std::int64_t t_off, std::int64_t ldt) {
  launch::larft<float, true>(queue, deps, out, direct, storev, n, k, v, v_off, ldv, tau, tau_off, t, t_off, ldt);
}
