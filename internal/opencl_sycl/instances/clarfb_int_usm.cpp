// Exported launcher clarfb, the block reflector application, on USM, single complex.
#include "../entries.hpp"

// Hands a block reflector call on raw pointers to the shared larfb launcher template, with the
// four option values passed through untested.
void tavrin::qorv::lapack::internal::clarfb(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out,
                                            QORV_SIDE side, QORV_TRANSPOSE trans, QORV_DIRECT direct,
                                            QORV_STOREV storev, std::int64_t m, std::int64_t n, std::int64_t k,
                                            std::complex<float>* v, std::int64_t v_off, std::int64_t ldv,
                                            std::complex<float>* t, std::int64_t t_off, std::int64_t ldt,
                                            std::complex<float>* c, std::int64_t c_off, std::int64_t ldc,
                                            std::complex<float>* work, std::int64_t work_off, std::int64_t ldwork) {
  // v, t, c and work have the same pointer type, and their offsets and leading dimensions are all
  // std::int64_t, so the compiler cannot catch a swapped group; keep each pointer, offset, leading
  // dimension triple together.
  launch::larfb<std::complex<float>, true>(queue, deps, out, side, trans, direct, storev, m, n, k, v, v_off, ldv, t,
                                           t_off, ldt, c, c_off, ldc, work, work_off, ldwork);
}
