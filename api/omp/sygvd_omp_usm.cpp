// The OpenMP back ends of the generalized divide-and-conquer eigen-solvers (sygvd, hegvd): sized by
// the road the USM dispatcher takes (a CPU device and n <= 1 the host routine of the whole problem;
// above, the reduction and the standard solver, with work as device scratch).
#include "eigen_backends.hpp"
#include "eigen_pattern.hpp"

#include <qorv/generalized.hpp>

namespace tavrin::qorv::lapack::internal::usm {
namespace {

// Solves the generalized eigenproblem by divide and conquer, with one shared routine behind the
// real and complex entry points. It makes two plans, for the whole problem and for the standard
// problem after the reduction, and derives every length from the road that both determine.
// omp::info_in_iwork then checks in with the callback, which starts sygvd or hegvd with those same
// plans. The callback captures locals by reference and therefore has to run before the routine
// returns.
template <typename T, typename I, typename R>
sycl::event generalized_dc(sycl::queue& queue, I itype, char jobz, char uplo, I n, T* a, I lda, T* b, I ldb, R* w,
                           T* work, I lwork, R* rwork, I lrwork, I* iwork, I liwork, I* info,
                           const std::vector<sycl::event>& deps) {
  jobz = omp::upper(jobz);
  uplo = omp::upper(uplo);
  // Widened once for the plans, the road and the solver; ldx is the leading dimension of b.
  const std::int64_t kind = itype, order = n, ld = lda, ldx = ldb;
  const generalized_driver_plan<T> plan(queue, order);
  // Here true selects divide and conquer. The order is that of the original problem, which the
  // reduction leaves unchanged, and jobz must already be folded.
  const eigen_plan<T> reduced = eigen_plan<T>::standard(queue, true, jobz, order);
  const eigen::generalized_road road = eigen::dc_road<T>(queue, plan, reduced, true, kind, jobz, uplo, order, ld, ldx);
  omp::sizes s;
  s.work = road.sizes.lwork;
  s.rwork = road.sizes.lrwork;
  s.iwork = road.sizes.liwork;
  s.host = road.host_len;
  // As the outer plan settles where the work is done, reduced is not consulted for either flag.
  s.scratch = runs_on_device(plan.way);
  s.host_task = runs_in_host_task(plan.way);
  // Positions of lwork, lrwork and liwork. The leading itype and the pair b, ldb shift each by
  // three from the standard driver: 8, 10, 12 become 11, 13, 15, and for the real case 8, 10
  // become 11, 13. The 0 marks the absent lrwork.
  const omp::dc_positions at = is_complex_v<T> ? omp::dc_positions{11, 13, 15} : omp::dc_positions{11, 0, 13};
  return omp::info_in_iwork(
      queue, is_complex_v<T> ? "hegvd_omp_offload" : "sygvd_omp_offload", at, s, false, work, lwork, rwork, lrwork,
      iwork, liwork, info, order == 0, deps,
      [&](std::int64_t lw, std::int64_t lrw, long* iw, std::int64_t liw, long* slot, T* host,
          const std::vector<sycl::event>& after) {
        // Only the complex solver takes rwork and lrw, so the real branch leaves them unused. The
        // caller's iwork is reached through iw, whose elements are long.
        if constexpr (is_complex_v<T>)
          return hegvd<T, long, R>(plan, reduced, queue, kind, jobz, uplo, order, a, ld, b, ldx, w, work, lw, rwork,
                                   lrw, iw, liw, slot, host, s.host, after);
        else
          return sygvd<T, long, R>(plan, reduced, queue, kind, jobz, uplo, order, a, ld, b, ldx, w, work, lw, iw, liw,
                                   slot, host, s.host, after);
      });
}

}  // namespace

// The real form has no rwork, so it passes a null pointer and a length of 0; both need the
// explicit template arguments to convert to R* and I.
template <typename T, typename I, typename R>
sycl::event sygvd_omp_offload(sycl::queue& queue, I itype, char jobz, char uplo, I n, T* a, I lda, T* b, I ldb, R* w,
                              T* work, I lwork, I* iwork, I liwork, I* info, const std::vector<sycl::event>& deps) {
  return generalized_dc<T, I, R>(queue, itype, jobz, uplo, n, a, lda, b, ldb, w, work, lwork, nullptr, 0, iwork,
                                 liwork, info, deps);
}
template <typename T, typename I, typename R>
sycl::event hegvd_omp_offload(sycl::queue& queue, I itype, char jobz, char uplo, I n, T* a, I lda, T* b, I ldb, R* w,
                              T* work, I lwork, R* rwork, I lrwork, I* iwork, I liwork, I* info,
                              const std::vector<sycl::event>& deps) {
  return generalized_dc<T, I, R>(queue, itype, jobz, uplo, n, a, lda, b, ldb, w, work, lwork, rwork, lrwork, iwork,
                                 liwork, info, deps);
}

// The parameter list has to stay identical to the definition, or the explicit instantiation finds
// no matching template.
#define QORV_OMP_REAL(T, I, R)                                                                                         \
  template sycl::event sygvd_omp_offload<T, I, R>(sycl::queue& queue, I itype, char jobz, char uplo, I n, T* a, I lda, \
                                                  T* b, I ldb, R* w, T* work, I lwork, I* iwork, I liwork, I* info,    \
                                                  const std::vector<sycl::event>& deps);
#define QORV_OMP_COMPLEX(T, I, R)                                                                                      \
  template sycl::event hegvd_omp_offload<T, I, R>(sycl::queue& queue, I itype, char jobz, char uplo, I n, T* a, I lda, \
                                                  T* b, I ldb, R* w, T* work, I lwork, R* rwork, I lrwork, I* iwork,   \
                                                  I liwork, I* info, const std::vector<sycl::event>& deps);
QORV_OMP_REAL_INSTANCES(QORV_OMP_REAL)
QORV_OMP_COMPLEX_INSTANCES(QORV_OMP_COMPLEX)
#undef QORV_OMP_REAL
#undef QORV_OMP_COMPLEX

}  // namespace tavrin::qorv::lapack::internal::usm
