// The OpenMP back ends of the reduction to tridiagonal form (sytrd, hetrd) and of the tridiagonal QR
// iteration (steqr): the host LAPACK on the caller's memory on a CPU device, on a host copy in the
// call's host block elsewhere.
#include "eigen_backends.hpp"
#include "eigen_pattern.hpp"

#include <qorv/eigen.hpp>
#include <qorv/eigen_host.hpp>

namespace tavrin::qorv::lapack::internal::usm {
namespace {

// sytrd and hetrd. LP64 answers two elements more than the host LAPACK, the first 8 bytes of work
// holding info.
template <typename T, typename I, typename R>
sycl::event tridiagonal(sycl::queue& queue, char uplo, I n, T* a, I lda, R* d, R* e, T* tau, T* work, I lwork,
                        I* info, const std::vector<sycl::event>& deps) {
  uplo = omp::upper(uplo);
  const std::int64_t order = n, ld = lda;
  T a0{}, tau0{}, w0{};
  R d0{}, e0{};
  std::int64_t status = 0;
  eigen::host_tridiagonal<T, std::int64_t, R>(uplo, order, &a0, ld, &d0, &e0, &tau0, &w0, -1, &status);
  omp::sizes s;
  s.work = std::max<std::int64_t>(omp::host_answer(w0), 1);
  const eigen_plan<T> plan = eigen_plan<T>::host_only(queue, order);
  s.host_task = runs_in_host_task(plan.way);
  if (!s.host_task && order > 0) s.host = tridiagonal_host_copy_layout<T, R>(order, ld, s.work).size;
  return omp::info_in_work(
      queue, is_complex_v<T> ? "hetrd_omp_offload" : "sytrd_omp_offload", 9, s, 2, work, lwork, info, order == 0, deps,
      [&](T* area, std::int64_t length, long* slot, T* host, const std::vector<sycl::event>& after) {
        if constexpr (is_complex_v<T>)
          return hetrd<T, long, R>(plan, queue, uplo, order, a, ld, d, e, tau, area, length, slot, host, s.host, after);
        else
          return sytrd<T, long, R>(plan, queue, uplo, order, a, ld, d, e, tau, area, length, slot, host, s.host, after);
      });
}

}  // namespace

template <typename T, typename I, typename R>
sycl::event sytrd_omp_offload(sycl::queue& queue, char uplo, I n, T* a, I lda, R* d, R* e, T* tau, T* work, I lwork,
                              I* info, const std::vector<sycl::event>& deps) {
  return tridiagonal<T, I, R>(queue, uplo, n, a, lda, d, e, tau, work, lwork, info, deps);
}
template <typename T, typename I, typename R>
sycl::event hetrd_omp_offload(sycl::queue& queue, char uplo, I n, T* a, I lda, R* d, R* e, T* tau, T* work, I lwork,
                              I* info, const std::vector<sycl::event>& deps) {
  return tridiagonal<T, I, R>(queue, uplo, n, a, lda, d, e, tau, work, lwork, info, deps);
}

// steqr has no workspace argument: the host copy carries its real work (none on a CPU device,
// where the host LAPACK uses the caller's).
template <typename T, typename I, typename R>
sycl::event steqr_omp_offload(sycl::queue& queue, char compz, I n, R* d, R* e, T* z, I ldz, R* work, I* info,
                              const std::vector<sycl::event>& deps) {
  const char job = omp::upper(compz);
  const std::int64_t order = n, ldx = ldz;
  if (order == 0) return set<I>(queue, 0, info, deps);
  omp::temporaries tmp(queue, "steqr_omp_offload");
  const eigen_plan<T> plan = eigen_plan<T>::host_only(queue, order);
  const std::int64_t host_len = runs_in_host_task(plan.way) ? 0 : steqr_host_copy_layout<T, R>(job, order, ldx).size;
  T* host = tmp.host<T>(host_len);
  return omp::with_info_slot(queue, tmp, info, deps, [&](long* slot, const std::vector<sycl::event>& after) {
    return steqr<T, long, R>(plan, queue, job, order, d, e, z, ldx, work, slot, host, host_len, after);
  });
}

#define QORV_OMP_REAL(T, I, R) template sycl::event sytrd_omp_offload<T, I, R>(                     \
    sycl::queue& queue, char uplo, I n, T* a, I lda, R* d, R* e, T* tau, T* work, I lwork, I* info, \
    const std::vector<sycl::event>& deps);
#define QORV_OMP_COMPLEX(T, I, R) template sycl::event hetrd_omp_offload<T, I, R>(                  \
    sycl::queue& queue, char uplo, I n, T* a, I lda, R* d, R* e, T* tau, T* work, I lwork, I* info, \
    const std::vector<sycl::event>& deps);
#define QORV_OMP_STEQR(T, I, R) template sycl::event steqr_omp_offload<T, I, R>(    \
    sycl::queue& queue, char compz, I n, R* d, R* e, T* z, I ldz, R* work, I* info, \
    const std::vector<sycl::event>& deps);
QORV_OMP_REAL_INSTANCES(QORV_OMP_REAL)
QORV_OMP_COMPLEX_INSTANCES(QORV_OMP_COMPLEX)
QORV_OMP_REAL_INSTANCES(QORV_OMP_STEQR)
QORV_OMP_COMPLEX_INSTANCES(QORV_OMP_STEQR)
#undef QORV_OMP_REAL
#undef QORV_OMP_COMPLEX
#undef QORV_OMP_STEQR

}  // namespace tavrin::qorv::lapack::internal::usm
