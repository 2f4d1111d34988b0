// The OpenMP back end of the triangular solve (trtrs): no workspace; a host copy for small systems
// off the CPU device, as the dispatcher's road takes it.
#include "eigen_backends.hpp"
#include "eigen_pattern.hpp"

#include <qorv/trtrs.hpp>

namespace tavrin::qorv::lapack::internal::usm {

template <typename T, typename I, typename R>
sycl::event trtrs_omp_offload(sycl::queue& queue, char uplo, char trans, char diag, I n, I nrhs, const T* a, I lda,
                              T* b, I ldb, I* info, const std::vector<sycl::event>& deps) {
  const char ul = omp::upper(uplo), op = omp::upper(trans), dg = omp::upper(diag);
  const std::int64_t order = n, rhs = nrhs, ld = lda, ldx = ldb;
  // An empty system returns before a plan or temporary exists, yet info still gets its 0 after
  // deps. A zero nrhs is not cut short here.
  if (order == 0) return set<I>(queue, 0, info, deps);
  const solve_plan plan(queue, order, memory::usm);
  omp::temporaries tmp(queue, "trtrs_omp_offload");
  // The length stays 0 unless the plan takes the host copy road, so other roads request no host
  // elements.
  const std::int64_t host_len = runs_on_host_copy(plan.way) ? trtrs_host_copy_size<T>(order, rhs, ld, ldx) : 0;
  T* host = tmp.host<T>(host_len);
  return omp::with_info_slot(queue, tmp, info, deps, [&](long* slot, const std::vector<sycl::event>& after) {
    return trtrs<T, long, R>(plan, queue, ul, op, dg, order, rhs, a, ld, b, ldx, slot, host, host_len, after);
  });
}

#define QORV_OMP_TRTRS(T, I, R) template sycl::event trtrs_omp_offload<T, I, R>(                                \
    sycl::queue& queue, char uplo, char trans, char diag, I n, I nrhs, const T* a, I lda, T* b, I ldb, I* info, \
    const std::vector<sycl::event>& deps);
QORV_OMP_REAL_INSTANCES(QORV_OMP_TRTRS)
QORV_OMP_COMPLEX_INSTANCES(QORV_OMP_TRTRS)
#undef QORV_OMP_TRTRS

}  // namespace tavrin::qorv::lapack::internal::usm
