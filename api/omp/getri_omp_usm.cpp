// The OpenMP back ends of the inverse (getri) and the solve (getrs) from an LU factorization.
#include "backend.hpp"
#include "backends.hpp"

#include <algorithm>

#include <qorv/getri.hpp>
#include <qorv/host_lapack.hpp>

namespace tavrin::qorv::lapack::internal::usm {
namespace {

// getri's work length W and host workspace H: the host LAPACK's answer where the dispatcher runs
// it (a CPU device, or the host copy of a small matrix, whose block holds the copy laid out for a
// work area of W), n*n where it inverts on the device.
template <typename T>
struct getri_sizes {
  std::int64_t work = 0, host = 0;
  getri_sizes(const solve_plan& plan, std::int64_t n, std::int64_t lda) {
    if (runs_on_device(plan.way)) {
      work = utility::checked_product(n, n);
      return;
    }
    T a{}, w{};
    std::int64_t pivot = 0, info = 0, query = -1;
    host::getri(&n, host::host_ptr(&a), &lda, &pivot, host::host_ptr(&w), &query, &info);
    work = std::max<std::int64_t>(omp::host_answer(w), 1);
    if (runs_on_host_copy(plan.way)) host = getri_host_copy_size<T>(n, lda, work);
  }
};

}  // namespace

template <typename T, typename I, typename R>
sycl::event getri_omp_offload(sycl::queue& queue, I n, T* a, I lda, const I* ipiv, T* work, I lwork, I* info,
                              const std::vector<sycl::event>& deps) {
  const std::int64_t order = n, ld = lda;
  // The back end's one plan: the sizes and the dispatcher read it.
  const solve_plan plan(queue, order, memory::usm);
  const getri_sizes<T> size(plan, order, ld);
  const std::int64_t prefix = omp::lp64<I> ? omp::prefix<T>(order + 1) : 0;
  if (lwork == -1) return omp::answer_query(queue, work, size.work + prefix, deps);
  const char* name = "getri_omp_offload";
  omp::temporaries tmp(queue, name);
  if constexpr (!omp::lp64<I>) {
    // Where the work array is device scratch it must hold W; the host copy is laid out for at most W.
    std::int64_t length = lwork;
    if (runs_on_device(plan.way)) omp::check_lwork(name, 6, lwork, size.work);
    if (runs_on_host_copy(plan.way)) length = std::clamp<std::int64_t>(lwork, 0, size.work);
    if (order == 0) {
      // An empty matrix reaches no host routine, which would refuse a work array of no element.
      omp::check_lwork(name, 6, lwork, 1);
      return set<I>(queue, 0, info, deps);
    }
    T* host_ws = tmp.host<T>(size.host);
    return tmp.finish(getri<T, long, R>(plan, queue, order, a, ld, ipiv, work, length, info, host_ws, size.host, deps));
  } else {
    omp::check_lwork(name, 6, lwork, size.work + prefix);
    if (order == 0) return set<I>(queue, 0, info, deps);
    T* host_ws = tmp.host<T>(size.host);
    long* wide = omp::slots_at(work);
    const sycl::event widened = lp64_to_ilp64(queue, ipiv, wide, order, {coalesce(queue, deps)});
    const sycl::event e = getri<T, long, R>(plan, queue, order, a, ld, wide, work + prefix, size.work, wide + order,
                                            host_ws, size.host, {widened});
    return tmp.finish(coalesce(queue, {ilp64_to_lp64(queue, wide + order, info, 1L, {e})}));
  }
}

template <typename T, typename I, typename R>
sycl::event getrs_omp_offload(sycl::queue& queue, char trans, I n, I nrhs, const T* a, I lda, const I* ipiv, T* b,
                              I ldb, I* info, const std::vector<sycl::event>& deps) {
  const std::int64_t order = n, rhs = nrhs, ld = lda, ldx = ldb;
  if (order == 0 || rhs == 0) return set<I>(queue, 0, info, deps);
  const getrs_plan<T> plan(queue, trans, order, rhs, memory::usm);
  omp::temporaries tmp(queue, "getrs_omp_offload");
  const std::int64_t host_len = runs_on_host_copy(plan.way) ? getrs_host_copy_size<T>(order, rhs, ld, ldx) : 0;
  T* host_ws = tmp.host<T>(host_len);
  if constexpr (!omp::lp64<I>) {
    return tmp.finish(
        getrs<T, long, R>(plan, queue, trans, order, rhs, a, ld, ipiv, b, ldx, info, host_ws, host_len, deps));
  } else {
    // The widened pivots, then the info slot.
    long* wide = tmp.device<long>(order + 1);
    const sycl::event widened = lp64_to_ilp64(queue, ipiv, wide, order, {coalesce(queue, deps)});
    const sycl::event e = getrs<T, long, R>(plan, queue, trans, order, rhs, a, ld, wide, b, ldx, wide + order, host_ws,
                                            host_len, {widened});
    return tmp.finish(coalesce(queue, {ilp64_to_lp64(queue, wide + order, info, 1L, {e})}));
  }
}

#define QORV_OMP_GETRI_INSTANCE(T, I, R)                                                                          \
  template sycl::event getri_omp_offload<T, I, R>(sycl::queue& queue, I n, T* a, I lda, const I* ipiv, T* work,   \
                                                  I lwork, I* info, const std::vector<sycl::event>& deps);        \
  template sycl::event getrs_omp_offload<T, I, R>(sycl::queue& queue, char trans, I n, I nrhs, const T* a, I lda, \
                                                  const I* ipiv, T* b, I ldb, I* info,                            \
                                                  const std::vector<sycl::event>& deps);
QORV_OMP_INSTANCES(QORV_OMP_GETRI_INSTANCE)
#undef QORV_OMP_GETRI_INSTANCE

}  // namespace tavrin::qorv::lapack::internal::usm
