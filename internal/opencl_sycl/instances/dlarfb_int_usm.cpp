// Exported launcher dlarfb, the block reflector application, on USM, double precision.
#include "../entries.hpp"

// Supplies the double-precision pointer version of the block reflector call by instantiating the
// shared larfb launcher template.
void tavrin::qorv::lapack::internal::dlarfb(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out,
                                            QORV_SIDE side, QORV_TRANSPOSE trans, QORV_DIRECT direct,
                                            QORV_STOREV storev, std::int64_t m, std::int64_t n, std::int64_t k,
                                            double* v, std::int64_t v_off, std::int64_t ldv, double* t,
                                            std::int64_t t_off, std::int64_t ldt, double* c, std::int64_t c_off,
                                            std::int64_t ldc, double* work, std::int64_t work_off,
                                            std::int64_t ldwork) {
  // The four options come first and in the order side, trans, direct, storev, followed by the
  // sizes m, n, k. Those sizes share one integer type, so a changed order would go unnoticed by
  // the compiler.
  launch::larfb<double, true>(queue, deps, out, side, trans, direct, storev, m, n, k, v, v_off, ldv, t, t_off, ldt, c,
                              c_off, ldc, work, work_off, ldwork);
}
