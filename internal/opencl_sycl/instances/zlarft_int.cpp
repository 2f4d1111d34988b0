// Exported launcher zlarft, the triangular factor of a block reflector, on buffers, double complex.
#include "../entries.hpp"

// Takes the reflectors in v, their scalars in tau and the triangular factor in t, as LAPACK's
// larft does. Three separate buffers come in, and tau has an offset but no leading dimension
// because it is a vector.
void tavrin::qorv::lapack::internal::zlarft(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out,
                                            QORV_DIRECT direct, QORV_STOREV storev, std::int64_t n, std::int64_t k,
                                            sycl::buffer<std::complex<double>, 1>& v, std::int64_t v_off,
                                            std::int64_t ldv, sycl::buffer<std::complex<double>, 1>& tau,
                                            std::int64_t tau_off, sycl::buffer<std::complex<double>, 1>& t,
                                            std::int64_t t_off, std::int64_t ldt) {
  // direct and storev have different types, so swapping them would not compile.
  launch::larft<std::complex<double>, false>(queue, deps, out, direct, storev, n, k, v, v_off, ldv, tau, tau_off, t,
                                             t_off, ldt);
}
