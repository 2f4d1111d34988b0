// The OpenMP back ends of the standard eigen-solvers: QR iteration (syev, heev) and divide and
// conquer (syevd, heevd). Sized by the road the USM dispatcher takes (the host LAPACK's figures and
// the host copy laid out for them).
#include "eigen_backends.hpp"
#include "eigen_pattern.hpp"

#include <qorv/eigen.hpp>
#include <qorv/eigen_host.hpp>

namespace tavrin::qorv::lapack::internal::usm {
namespace {

// Turns a LAPACK-style call on USM pointers into a call of a solver instantiated with long, and
// returns that solver's event. The exported templates forward to standard_qr or standard_dc, which
// widen the integers, build an eigen_plan and have standard_sizes_of ask for the lengths that plan
// needs. An omp helper then receives the caller's workspace, the sizes and a callback. The
// callback gets lengths, integer pointers and dependencies back from the helper and starts the
// solver. One plan serves both sizing and solving, so it is built first.
template <typename T>
omp::sizes standard_sizes_of(sycl::queue& queue, const eigen_plan<T>& plan, bool divide_and_conquer, char jobz,
                             char uplo, std::int64_t n, std::int64_t lda) {
  const eigen::standard_road road =
      eigen::standard_usm_road<T>(queue, plan, divide_and_conquer, jobz, uplo, n, lda);
  omp::sizes s;
  s.work = road.sizes.lwork;
  s.rwork = road.sizes.lrwork;
  s.iwork = road.sizes.liwork;
  // This same figure is passed to the solver as the length of host, so the size requested and the
  // size the solver is told cannot differ.
  s.host = road.host_len;
  s.scratch = runs_on_device(plan.way);  // the two-stage road of code 6 works in work
  // Both flags come from the way of the plan that the callback later gives the solver. Take them
  // from no other plan, or the helper would prepare memory for a way the solver does not follow.
  s.host_task = runs_in_host_task(plan.way);
  return s;
}

// syev and heev (rwork null for syev; the dispatcher's heev uses the caller's on a CPU device).
template <typename T, typename I, typename R>
sycl::event standard_qr(sycl::queue& queue, char jobz, char uplo, I n, T* a, I lda, R* w, T* work, I lwork,
                        R* rwork, I* info, const std::vector<sycl::event>& deps) {
  // The letters are folded before anything reads them, because the plan, the sizes and the solver
  // all depend on jobz and must see the same character.
  jobz = omp::upper(jobz);
  uplo = omp::upper(uplo);
  const std::int64_t order = n, ld = lda;
  // The second argument is false for QR iteration and has to agree with the false given to
  // standard_sizes_of on the next line; standard_dc passes true in both places.
  const eigen_plan<T> plan = eigen_plan<T>::standard(queue, false, jobz, order);
  const omp::sizes s = standard_sizes_of<T>(queue, plan, false, jobz, uplo, order, ld);
  // The 8 is the position of lwork with the queue left out: jobz 1, uplo 2, n 3, a 4, lda 5, w 6,
  // work 7, lwork 8.
  return omp::info_in_work(
      queue, is_complex_v<T> ? "heev_omp_offload" : "syev_omp_offload", 8, s, omp::slots<T>(1), work, lwork, info,
      order == 0, deps,
      [&](T* area, std::int64_t length, long* slot, T* host, const std::vector<sycl::event>& after) {
        // The two solvers differ in their parameter lists, so the choice is made at compile time
        // and the other call is not instantiated. The solver gets area and length rather than work
        // and lwork, since LP64 may keep info in front. Everything else is captured by reference,
        // so the callback must run before standard_qr returns.
        if constexpr (is_complex_v<T>)
          return heev<T, long, R>(plan, queue, jobz, uplo, order, a, ld, w, area, length, rwork, slot, host, s.host,
                                  after);
        else
          return syev<T, long, R>(plan, queue, jobz, uplo, order, a, ld, w, area, length, slot, host, s.host, after);
      });
}

// syevd and heevd (rwork null and lrwork 0 for syevd).
template <typename T, typename I, typename R>
sycl::event standard_dc(sycl::queue& queue, char jobz, char uplo, I n, T* a, I lda, R* w, T* work, I lwork, R* rwork,
                        I lrwork, I* iwork, I liwork, I* info, const std::vector<sycl::event>& deps) {
  jobz = omp::upper(jobz);
  uplo = omp::upper(uplo);
  const std::int64_t order = n, ld = lda;
  const eigen_plan<T> plan = eigen_plan<T>::standard(queue, true, jobz, order);
  const omp::sizes s = standard_sizes_of<T>(queue, plan, true, jobz, uplo, order, ld);
  // Positions of lwork, lrwork and liwork, again without the queue. With rwork and lrwork at 9 and
  // 10, liwork of heevd is argument 12; syevd lacks both, so its liwork is 10 and the middle entry
  // is 0.
  const omp::dc_positions at = is_complex_v<T> ? omp::dc_positions{8, 10, 12} : omp::dc_positions{8, 0, 10};
  return omp::info_in_iwork(
      queue, is_complex_v<T> ? "heevd_omp_offload" : "syevd_omp_offload", at, s, !is_complex_v<T>, work, lwork, rwork,
      lrwork, iwork, liwork, info, order == 0, deps,
      [&](std::int64_t lw, std::int64_t lrw, long* iw, std::int64_t liw, long* slot, T* host,
          const std::vector<sycl::event>& after) {
        if constexpr (is_complex_v<T>)
          return heevd<T, long, R>(plan, queue, jobz, uplo, order, a, ld, w, work, lw, rwork, lrw, iw, liw, slot, host,
                                   s.host, after);
        else
          return syevd<T, long, R>(plan, queue, jobz, uplo, order, a, ld, w, work, lw, iw, liw, slot, host, s.host, after);
      });
}

}  // namespace

// The template arguments are spelled out because R cannot be deduced from the nullptr passed for
// rwork. The solver is selected by is_complex_v<T>, not by the name of this function.
template <typename T, typename I, typename R>
sycl::event syev_omp_offload(sycl::queue& queue, char jobz, char uplo, I n, T* a, I lda, R* w, T* work, I lwork,
                             I* info, const std::vector<sycl::event>& deps) {
  return standard_qr<T, I, R>(queue, jobz, uplo, n, a, lda, w, work, lwork, nullptr, info, deps);
}
template <typename T, typename I, typename R>
sycl::event heev_omp_offload(sycl::queue& queue, char jobz, char uplo, I n, T* a, I lda, R* w, T* work, I lwork,
                             R* rwork, I* info, const std::vector<sycl::event>& deps) {
  return standard_qr<T, I, R>(queue, jobz, uplo, n, a, lda, w, work, lwork, rwork, info, deps);
}
// The literal 0 for lrwork also relies on the explicit arguments: deduced, it would be an int and
// clash with a 64-bit I.
template <typename T, typename I, typename R>
sycl::event syevd_omp_offload(sycl::queue& queue, char jobz, char uplo, I n, T* a, I lda, R* w, T* work, I lwork,
                              I* iwork, I liwork, I* info, const std::vector<sycl::event>& deps) {
  return standard_dc<T, I, R>(queue, jobz, uplo, n, a, lda, w, work, lwork, nullptr, 0, iwork, liwork, info, deps);
}
template <typename T, typename I, typename R>
sycl::event heevd_omp_offload(sycl::queue& queue, char jobz, char uplo, I n, T* a, I lda, R* w, T* work, I lwork,
                              R* rwork, I lrwork, I* iwork, I liwork, I* info, const std::vector<sycl::event>& deps) {
  return standard_dc<T, I, R>(queue, jobz, uplo, n, a, lda, w, work, lwork, rwork, lrwork, iwork, liwork, info, deps);
}

// The templates are defined in a source file, so other translation units can link only to the
// combinations instantiated here. A change to a signature above must be repeated in the macro,
// otherwise the instantiation matches no template.
#define QORV_OMP_REAL(T, I, R)                                                                                      \
  template sycl::event syev_omp_offload<T, I, R>(sycl::queue& queue, char jobz, char uplo, I n, T* a, I lda, R* w,  \
                                                 T* work, I lwork, I* info, const std::vector<sycl::event>& deps);  \
  template sycl::event syevd_omp_offload<T, I, R>(sycl::queue& queue, char jobz, char uplo, I n, T* a, I lda, R* w, \
                                                  T* work, I lwork, I* iwork, I liwork, I* info,                    \
                                                  const std::vector<sycl::event>& deps);
#define QORV_OMP_COMPLEX(T, I, R)                                                                                    \
  template sycl::event heev_omp_offload<T, I, R>(sycl::queue& queue, char jobz, char uplo, I n, T* a, I lda, R* w,   \
                                                 T* work, I lwork, R* rwork, I* info,                                \
                                                 const std::vector<sycl::event>& deps);                              \
  template sycl::event heevd_omp_offload<T, I, R>(sycl::queue& queue, char jobz, char uplo, I n, T* a, I lda, R* w,  \
                                                  T* work, I lwork, R* rwork, I lrwork, I* iwork, I liwork, I* info, \
                                                  const std::vector<sycl::event>& deps);
QORV_OMP_REAL_INSTANCES(QORV_OMP_REAL)
QORV_OMP_COMPLEX_INSTANCES(QORV_OMP_COMPLEX)
#undef QORV_OMP_REAL
#undef QORV_OMP_COMPLEX

}  // namespace tavrin::qorv::lapack::internal::usm
