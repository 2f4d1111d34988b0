// Exported launcher sgeqr2, the Householder panel, on buffers, single precision.
#include "../entries.hpp"

// Binds the shared geqr2 launcher template to float buffers, with a separate 64-bit integer buffer
// for info.
void tavrin::qorv::lapack::internal::sgeqr2(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out,
                                            std::int64_t m, std::int64_t n, sycl::buffer<float, 1>& a,
                                            std::int64_t a_off, std::int64_t lda, sycl::buffer<float, 1>& tau,
                                            std::int64_t tau_off, sycl::buffer<float, 1>& work, std::int64_t work_off,
                                            sycl::buffer<std::int64_t, 1>& info, std::int64_t info_off) {
  // False must agree with the sycl::buffer parameters. Each buffer is followed by its own offset,
  // and only a also has a leading dimension.
  launch::geqr2<float, false>(queue, deps, out, m, n, a, a_off, lda, tau, tau_off, work, work_off, info, info_off);
}
