// The OpenMP back ends of Q generation (orgqr, ungqr) and Q application (ormqr, unmqr): the host
// LAPACK's figures, or on a device that is not a CPU with more than 512 reflectors the blocked
// device algorithm's, which uses work as device scratch.
#include "eigen_backends.hpp"
#include "eigen_pattern.hpp"
#include <qorv/orthogonal.hpp>
#include <qorv/orthogonal_host.hpp>
#include <qorv/plans/orthogonal.hpp>

namespace tavrin::qorv::lapack::internal::usm {
namespace {

// The 64-bit slot these back ends hand the dispatchers (the caller's ILP64 info, or the one an LP64
// call keeps in front of work) must be as wide as the info word the host call copies into it.
static_assert(sizeof(long) == sizeof(ucf::orth::info_word), "an OpenMP info slot narrower than the info word");

// orgqr and ungqr. LP64 answers two elements more than the host LAPACK, the first 8 bytes of work
// holding info.
template <typename T, typename I, typename R>
sycl::event generate(sycl::queue& queue, I m, I n, I k, T* a, I lda, const T* tau, T* work, I lwork, I* info,
                     const std::vector<sycl::event>& deps) {
  const std::int64_t rows = m, cols = n, count = k, ld = lda;
  const orthogonal_plan plan(queue);
  T a0{}, tau0{}, w0{};
  ucf::orth::orgqr<T>(rows, cols, count, &a0, ld, &tau0, &w0, -1);
  omp::sizes s;
  s.work = std::max<std::int64_t>(omp::host_answer(w0), 1);
  s.host_task = plan.host_task;
  if (!s.host_task) s.host = ucf::orth::orgqr_host_length<T>(rows, cols, count, ld, s.work);
  return omp::info_in_work(
      queue, is_complex_v<T> ? "ungqr_omp_offload" : "orgqr_omp_offload", 8, s, 2, work, lwork, info, cols == 0, deps,
      [&](T* area, std::int64_t length, long* slot, T* host, const std::vector<sycl::event>& after) {
        return ucf::orth::orgqr<T, T*>(plan, queue, rows, cols, count, operand(a), ld, operand(tau), operand(area),
                                       length, operand(reinterpret_cast<std::byte*>(slot)), host, after);
      });
}

// ormqr and unmqr. The letters are folded to upper case before the road is chosen and sized, so that
// either case takes the same road. LP64 answers one slot's room more.
template <typename T, typename I, typename R>
sycl::event apply(sycl::queue& queue, char side, char trans, I m, I n, I k, const T* a, I lda, const T* tau, T* c,
                  I ldc, T* work, I lwork, I* info, const std::vector<sycl::event>& deps) {
  side = omp::upper(side);
  trans = omp::upper(trans);
  const std::int64_t rows = m, cols = n, count = k, ld = lda, ldx = ldc;
  const orthogonal_plan plan(queue);
  const bool left = side == 'L', cpu = plan.host_task;
  const std::int64_t nq = left ? rows : cols, nw = left ? cols : rows;
  omp::sizes s;
  s.host_task = cpu;
  if (plan.applies_blocked(count)) {
    s.work = ucf::orth::blocked_scratch(nq, nw, count, left != (trans != 'N'));
    s.host = ucf::orth::blocked_host(nq, count);
    s.scratch = true;
  } else {
    T a0{}, tau0{}, c0{}, w0{};
    ucf::orth::ormqr<T>(side, trans, rows, cols, count, &a0, ld, &tau0, &c0, ldx, &w0, -1);
    // The host forms its figure in 64-bit products: one below the least it takes, max(1, nw), has wrapped.
    s.work = utility::unwrapped_workspace(std::max<std::int64_t>(omp::host_answer(w0), 1),
                                          std::max<std::int64_t>(1, nw));
    if (!cpu) s.host = ucf::orth::ormqr_host_length<T>(nq, rows, cols, count, ld, ldx, s.work);
  }
  return omp::info_in_work(
      queue, is_complex_v<T> ? "unmqr_omp_offload" : "ormqr_omp_offload", 12, s, omp::slots<T>(1), work, lwork, info,
      rows == 0 || cols == 0 || count == 0, deps,
      [&](T* area, std::int64_t length, long* slot, T* host, const std::vector<sycl::event>& after) {
        return ucf::orth::ormqr<T, T*>(plan, queue, side, trans, rows, cols, count, operand(a), ld, operand(tau),
                                       operand(c), ldx, operand(area), length,
                                       operand(reinterpret_cast<std::byte*>(slot)), host, after);
      });
}

}  // namespace

template <typename T, typename I, typename R>
sycl::event orgqr_omp_offload(sycl::queue& queue, I m, I n, I k, T* a, I lda, const T* tau, T* work, I lwork, I* info,
                              const std::vector<sycl::event>& deps) {
  return generate<T, I, R>(queue, m, n, k, a, lda, tau, work, lwork, info, deps);
}
template <typename T, typename I, typename R>
sycl::event ungqr_omp_offload(sycl::queue& queue, I m, I n, I k, T* a, I lda, const T* tau, T* work, I lwork, I* info,
                              const std::vector<sycl::event>& deps) {
  return generate<T, I, R>(queue, m, n, k, a, lda, tau, work, lwork, info, deps);
}
template <typename T, typename I, typename R>
sycl::event ormqr_omp_offload(sycl::queue& queue, char side, char trans, I m, I n, I k, const T* a, I lda, const T* tau,
                              T* c, I ldc, T* work, I lwork, I* info, const std::vector<sycl::event>& deps) {
  return apply<T, I, R>(queue, side, trans, m, n, k, a, lda, tau, c, ldc, work, lwork, info, deps);
}
template <typename T, typename I, typename R>
sycl::event unmqr_omp_offload(sycl::queue& queue, char side, char trans, I m, I n, I k, const T* a, I lda, const T* tau,
                              T* c, I ldc, T* work, I lwork, I* info, const std::vector<sycl::event>& deps) {
  return apply<T, I, R>(queue, side, trans, m, n, k, a, lda, tau, c, ldc, work, lwork, info, deps);
}

#define QORV_OMP_REAL(T, I, R)                                                                                      \
  template sycl::event orgqr_omp_offload<T, I, R>(sycl::queue& queue, I m, I n, I k, T* a, I lda, const T* tau,     \
                                                  T* work, I lwork, I* info, const std::vector<sycl::event>& deps); \
  template sycl::event ormqr_omp_offload<T, I, R>(sycl::queue& queue, char side, char trans, I m, I n, I k,         \
                                                  const T* a, I lda, const T* tau, T* c, I ldc, T* work, I lwork,   \
                                                  I* info, const std::vector<sycl::event>& deps);
#define QORV_OMP_COMPLEX(T, I, R)                                                                                   \
  template sycl::event ungqr_omp_offload<T, I, R>(sycl::queue& queue, I m, I n, I k, T* a, I lda, const T* tau,     \
                                                  T* work, I lwork, I* info, const std::vector<sycl::event>& deps); \
  template sycl::event unmqr_omp_offload<T, I, R>(sycl::queue& queue, char side, char trans, I m, I n, I k,         \
                                                  const T* a, I lda, const T* tau, T* c, I ldc, T* work, I lwork,   \
                                                  I* info, const std::vector<sycl::event>& deps);
QORV_OMP_REAL_INSTANCES(QORV_OMP_REAL)
QORV_OMP_COMPLEX_INSTANCES(QORV_OMP_COMPLEX)
#undef QORV_OMP_REAL
#undef QORV_OMP_COMPLEX

}  // namespace tavrin::qorv::lapack::internal::usm
