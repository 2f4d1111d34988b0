// The OpenMP back ends of the expert eigen-solvers, standard (syevx, heevx) and generalized (sygvx,
// hegvx): sized by the road the USM dispatcher takes; LP64 keeps the 64-bit m, iwork, ifail and
// info in front of work.
#include "eigen_backends.hpp"
#include "eigen_pattern.hpp"

#include <qorv/generalized.hpp>

namespace tavrin::qorv::lapack::internal::usm {
namespace {

template <typename T>
omp::sizes expert_sizes_of(sycl::queue& queue, const eigen_plan<T>& plan, const eigen::expert_args<real_t<T>>& x) {
  const eigen::standard_road road = eigen::expert_usm_road<T>(queue, plan, x);
  omp::sizes s;
  // Only work and host get a length from the road. The expert interface has no lrwork or liwork
  // argument to compare with, so the rwork and iwork members are not assigned.
  s.work = road.sizes.lwork;
  s.host = road.host_len;
  s.scratch = runs_on_device(plan.way);  // the two-stage road of code 6 works in work
  s.host_task = runs_in_host_task(plan.way);
  return s;
}

// Generalized: a CPU device and n <= 1 run the host routine of the whole problem; above, the
// reduction and the standard solver use work as device scratch.
template <typename T>
omp::sizes generalized_expert_sizes_of(sycl::queue& queue, const generalized_plan& plan, const eigen_plan<T>& reduced,
                                       std::int64_t itype, const eigen::expert_args<real_t<T>>& x, std::int64_t ldb) {
  // The road needs both plans: plan decides where the whole problem runs, and reduced describes
  // the standard solver that follows the reduction. Leading dimensions of a and z travel inside x,
  // while ldb has no place there and is passed on its own.
  const eigen::generalized_road road = eigen::expert_road<T>(queue, plan, reduced, true, itype, x, ldb);
  omp::sizes s;
  s.work = road.sizes.lwork;
  s.host = road.host_len;
  // The flags follow plan and not reduced, because the way of the whole problem decides whether
  // work is device scratch or a host task runs.
  s.scratch = runs_on_device(plan.way);
  s.host_task = runs_in_host_task(plan.way);
  return s;
}

// syevx and heevx (rwork null for syevx). C position of lwork: 17.
template <typename T, typename I, typename R>
sycl::event expert(sycl::queue& queue, char jobz, char range, char uplo, I n, T* a, I lda, R vl, R vu, I il, I iu,
                   R abstol, I* m, R* w, T* z, I ldz, T* work, I lwork, R* rwork, I* iwork, I* ifail, I* info,
                   const std::vector<sycl::event>& deps) {
  // The values are positional, so their order has to follow the members of expert_args. Letters
  // are folded here, and n, lda, il, iu and ldz take the member types. R has to be real_t<T>,
  // since expert_sizes_of accepts only that record.
  const eigen::expert_args<R> x{omp::upper(jobz), omp::upper(range), omp::upper(uplo), n, lda, vl, vu, il, iu,
                                abstol, ldz};
  // Unlike the plan of the standard drivers, this one does not depend on jobz: the queue and the
  // order are its only inputs.
  const eigen_plan<T> plan = eigen_plan<T>::expert(queue, x.n);
  const omp::sizes s = expert_sizes_of<T>(queue, plan, x);
  // The position 17 leaves out the queue: abstol is 11, m 12, w 13, z 14, ldz 15, work 16 and
  // lwork 17. The helper also takes jobz and n, since in LAPACK the lengths of iwork and ifail
  // follow from n and ifail is used only when vectors are wanted.
  return omp::expert_slots(
      queue, is_complex_v<T> ? "heevx_omp_offload" : "syevx_omp_offload", 17, s, x.jobz, x.n, work, lwork, m, iwork,
      ifail, info, deps,
      [&](T* area, std::int64_t length, long* m64, long* iw, long* fail, long* slot, T* host,
          const std::vector<sycl::event>& after) {
        if constexpr (is_complex_v<T>)
          return heevx<T, long, R>(plan, queue, x.jobz, x.range, x.uplo, x.n, a, x.lda, vl, vu, x.il, x.iu, abstol, m64,
                                   w, z, x.ldz, area, length, rwork, iw, fail, slot, host, s.host, after);
        else
          return syevx<T, long, R>(plan, queue, x.jobz, x.range, x.uplo, x.n, a, x.lda, vl, vu, x.il, x.iu, abstol, m64,
                                   w, z, x.ldz, area, length, iw, fail, slot, host, s.host, after);
      });
}

// sygvx and hegvx (rwork null for sygvx). C position of lwork: 20.
template <typename T, typename I, typename R>
sycl::event generalized_expert(sycl::queue& queue, I itype, char jobz, char range, char uplo, I n, T* a, I lda, T* b,
                               I ldb, R vl, R vu, I il, I iu, R abstol, I* m, R* w, T* z, I ldz, T* work, I lwork,
                               R* rwork, I* iwork, I* ifail, I* info, const std::vector<sycl::event>& deps) {
  // Built exactly as in expert; itype, b and ldb are not part of the record and are carried beside
  // it.
  const eigen::expert_args<R> x{omp::upper(jobz), omp::upper(range), omp::upper(uplo), n, lda, vl, vu, il, iu,
                                abstol, ldz};
  // Despite its name, ldx is the widened ldb. The leading dimension of z is x.ldz, and confusing
  // the two would still compile.
  const std::int64_t kind = itype, ldx = ldb;
  const generalized_driver_plan<T> plan(queue, x.n);
  // The reduction keeps the order of the matrix, so the standard problem is planned with the same
  // x.n.
  const eigen_plan<T> reduced = eigen_plan<T>::expert(queue, x.n);
  const omp::sizes s = generalized_expert_sizes_of<T>(queue, plan, reduced, kind, x, ldx);
  // Three arguments more than in expert, itype in front and b with ldb after lda, move lwork from
  // position 17 to 20.
  return omp::expert_slots(
      queue, is_complex_v<T> ? "hegvx_omp_offload" : "sygvx_omp_offload", 20, s, x.jobz, x.n, work, lwork, m, iwork,
      ifail, info, deps,
      [&](T* area, std::int64_t length, long* m64, long* iw, long* fail, long* slot, T* host,
          const std::vector<sycl::event>& after) {
        // Both plans that produced the sizes go to the solver, whole problem first. Replacing
        // either one here without sizing again could leave area or host too short for the way
        // taken.
        if constexpr (is_complex_v<T>)
          return hegvx<T, long, R>(plan, reduced, queue, kind, x.jobz, x.range, x.uplo, x.n, a, x.lda, b, ldx, vl, vu,
                                   x.il, x.iu, abstol, m64, w, z, x.ldz, area, length, rwork, iw, fail, slot, host,
                                   s.host, after);
        else
          return sygvx<T, long, R>(plan, reduced, queue, kind, x.jobz, x.range, x.uplo, x.n, a, x.lda, b, ldx, vl, vu,
                                   x.il, x.iu, abstol, m64, w, z, x.ldz, area, length, iw, fail, slot, host, s.host,
                                   after);
      });
}

}  // namespace

// A null rwork marks the real driver. The explicit template arguments are required, as nullptr
// gives the compiler nothing to deduce R from.
template <typename T, typename I, typename R>
sycl::event syevx_omp_offload(sycl::queue& queue, char jobz, char range, char uplo, I n, T* a, I lda, R vl, R vu, I il,
                              I iu, R abstol, I* m, R* w, T* z, I ldz, T* work, I lwork, I* iwork, I* ifail, I* info,
                              const std::vector<sycl::event>& deps) {
  return expert<T, I, R>(queue, jobz, range, uplo, n, a, lda, vl, vu, il, iu, abstol, m, w, z, ldz, work, lwork,
                         nullptr, iwork, ifail, info, deps);
}
template <typename T, typename I, typename R>
sycl::event heevx_omp_offload(sycl::queue& queue, char jobz, char range, char uplo, I n, T* a, I lda, R vl, R vu, I il,
                              I iu, R abstol, I* m, R* w, T* z, I ldz, T* work, I lwork, R* rwork, I* iwork, I* ifail,
                              I* info, const std::vector<sycl::event>& deps) {
  return expert<T, I, R>(queue, jobz, range, uplo, n, a, lda, vl, vu, il, iu, abstol, m, w, z, ldz, work, lwork,
                         rwork, iwork, ifail, info, deps);
}
// For the real driver the null stands between lwork and iwork, where the complex form has rwork.
template <typename T, typename I, typename R>
sycl::event sygvx_omp_offload(sycl::queue& queue, I itype, char jobz, char range, char uplo, I n, T* a, I lda, T* b,
                              I ldb, R vl, R vu, I il, I iu, R abstol, I* m, R* w, T* z, I ldz, T* work, I lwork,
                              I* iwork, I* ifail, I* info, const std::vector<sycl::event>& deps) {
  return generalized_expert<T, I, R>(queue, itype, jobz, range, uplo, n, a, lda, b, ldb, vl, vu, il, iu, abstol, m, w,
                                     z, ldz, work, lwork, nullptr, iwork, ifail, info, deps);
}
template <typename T, typename I, typename R>
sycl::event hegvx_omp_offload(sycl::queue& queue, I itype, char jobz, char range, char uplo, I n, T* a, I lda, T* b,
                              I ldb, R vl, R vu, I il, I iu, R abstol, I* m, R* w, T* z, I ldz, T* work, I lwork,
                              R* rwork, I* iwork, I* ifail, I* info, const std::vector<sycl::event>& deps) {
  return generalized_expert<T, I, R>(queue, itype, jobz, range, uplo, n, a, lda, b, ldb, vl, vu, il, iu, abstol, m, w,
                                     z, ldz, work, lwork, rwork, iwork, ifail, info, deps);
}

// Real and complex drivers need separate macros because the complex signatures have an extra
// rwork. Both bodies must repeat the parameter types of the definitions above exactly.
#define QORV_OMP_REAL(T, I, R)                                                                                        \
  template sycl::event syevx_omp_offload<T, I, R>(sycl::queue& queue, char jobz, char range, char uplo, I n, T* a,    \
                                                  I lda, R vl, R vu, I il, I iu, R abstol, I* m, R* w, T* z, I ldz,   \
                                                  T* work, I lwork, I* iwork, I* ifail, I* info,                      \
                                                  const std::vector<sycl::event>& deps);                              \
  template sycl::event sygvx_omp_offload<T, I, R>(sycl::queue& queue, I itype, char jobz, char range, char uplo, I n, \
                                                  T* a, I lda, T* b, I ldb, R vl, R vu, I il, I iu, R abstol, I* m,   \
                                                  R* w, T* z, I ldz, T* work, I lwork, I* iwork, I* ifail, I* info,   \
                                                  const std::vector<sycl::event>& deps);
#define QORV_OMP_COMPLEX(T, I, R)                                                                                     \
  template sycl::event heevx_omp_offload<T, I, R>(sycl::queue& queue, char jobz, char range, char uplo, I n, T* a,    \
                                                  I lda, R vl, R vu, I il, I iu, R abstol, I* m, R* w, T* z, I ldz,   \
                                                  T* work, I lwork, R* rwork, I* iwork, I* ifail, I* info,            \
                                                  const std::vector<sycl::event>& deps);                              \
  template sycl::event hegvx_omp_offload<T, I, R>(sycl::queue& queue, I itype, char jobz, char range, char uplo, I n, \
                                                  T* a, I lda, T* b, I ldb, R vl, R vu, I il, I iu, R abstol, I* m,   \
                                                  R* w, T* z, I ldz, T* work, I lwork, R* rwork, I* iwork, I* ifail,  \
                                                  I* info, const std::vector<sycl::event>& deps);
// Each list macro receives the name of an instantiation macro and applies it to its type
// combinations. Every instantiation already ends in a semicolon, so none follows here.
QORV_OMP_REAL_INSTANCES(QORV_OMP_REAL)
QORV_OMP_COMPLEX_INSTANCES(QORV_OMP_COMPLEX)
#undef QORV_OMP_REAL
#undef QORV_OMP_COMPLEX

}  // namespace tavrin::qorv::lapack::internal::usm
