// Exported launcher slarfb, the block reflector application, on buffers, single precision.
#include "../entries.hpp"

// Gives the block reflector call its single-precision buffer form by instantiating the shared
// larfb launcher template.
void tavrin::qorv::lapack::internal::slarfb(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out,
                                            QORV_SIDE side, QORV_TRANSPOSE trans, QORV_DIRECT direct,
                                            QORV_STOREV storev, std::int64_t m, std::int64_t n, std::int64_t k,
                                            sycl::buffer<float, 1>& v, std::int64_t v_off, std::int64_t ldv,
                                            sycl::buffer<float, 1>& t, std::int64_t t_off, std::int64_t ldt,
                                            sycl::buffer<float, 1>& c, std::int64_t c_off, std::int64_t ldc,
                                            sycl::buffer<float, 1>& work, std::int64_t work_off, std::int64_t ldwork) {
  // work is a buffer supplied by the caller, with its own offset and leading dimension; nothing is
  // allocated here. v, t, c and work share one buffer type, so a swapped pair would still compile.
  launch::larfb<float, false>(queue, deps, out, side, trans, direct, storev, m, n, k, v, v_off, ldv, t, t_off, ldt, c,
                              c_off, ldc, work, work_off, ldwork);
}
