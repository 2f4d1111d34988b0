// The OpenMP back ends of the LU factorizations, with pivots (getrf) and without (getrfnp): the
// dispatcher's scratchpad and host workspace sized by its own plan (what the road it takes will
// use), and for LP64 the 64-bit pivots and info in a device block of their own.
#include "backend.hpp"
#include "backends.hpp"

#include <algorithm>

namespace tavrin::qorv::lapack::internal::usm {

template <typename T, typename I, typename R>
sycl::event getrf_omp_offload(sycl::queue& queue, I m, I n, T* a, I lda, I* ipiv, I* info,
                              const std::vector<sycl::event>& deps) {
  const std::int64_t rows = m, cols = n, ld = lda;
  if (rows <= 0 || cols <= 0) return set<I>(queue, 0, info, deps);
  const getrf_plan<T> plan(queue, rows, cols, ld, memory::usm);
  omp::temporaries tmp(queue, "getrf_omp_offload");
  T* host_work = tmp.host<T>(plan.host_len);
  if constexpr (!omp::lp64<I>) {
    T* scratch = tmp.device<T>(plan.work);
    return tmp.finish(getrf<T, long, R>(plan, queue, rows, cols, a, ld, ipiv, scratch, plan.work, info, host_work,
                                        plan.host_len, deps));
  } else {
    // Pivots, then the info slot, then the scratchpad from the next whole element of T.
    const std::int64_t h = std::min(rows, cols);
    const std::int64_t head = omp::slots<T>(h + 1);
    T* block = tmp.device<T>(utility::checked_sum(head, plan.work));
    long* wide = reinterpret_cast<long*>(block);
    const sycl::event e = getrf<T, long, R>(plan, queue, rows, cols, a, ld, wide, block + head, plan.work, wide + h,
                                            host_work, plan.host_len, deps);
    const sycl::event pivots = ilp64_to_lp64(queue, wide, ipiv, h, {e});
    const sycl::event status = ilp64_to_lp64(queue, wide + h, info, 1L, {e});
    return tmp.finish(coalesce(queue, {pivots, status}));
  }
}

template <typename T, typename I, typename R>
sycl::event getrfnp_omp_offload(sycl::queue& queue, I m, I n, T* a, I lda, I* info,
                                const std::vector<sycl::event>& deps) {
  const std::int64_t rows = m, cols = n, ld = lda;
  if (rows <= 0 || cols <= 0) return set<I>(queue, 0, info, deps);
  const getrfnp_plan<T> plan(queue, rows, cols, ld, memory::usm);
  omp::temporaries tmp(queue, "getrfnp_omp_offload");
  T* host_work = tmp.host<T>(plan.host_len);
  if constexpr (!omp::lp64<I>) {
    T* scratch = tmp.device<T>(plan.work);
    return tmp.finish(getrfnp<T, long, R>(plan, queue, rows, cols, a, ld, scratch, plan.work, info, host_work,
                                          plan.host_len, deps));
  } else {
    const std::int64_t head = omp::slots<T>(1);
    T* block = tmp.device<T>(utility::checked_sum(head, plan.work));
    long* slot = reinterpret_cast<long*>(block);
    const sycl::event e =
        getrfnp<T, long, R>(plan, queue, rows, cols, a, ld, block + head, plan.work, slot, host_work, plan.host_len, deps);
    return tmp.finish(coalesce(queue, {ilp64_to_lp64(queue, slot, info, 1L, {e})}));
  }
}

#define QORV_OMP_GETRF_INSTANCE(T, I, R)                                                                       \
  template sycl::event getrf_omp_offload<T, I, R>(sycl::queue& queue, I m, I n, T* a, I lda, I* ipiv, I* info, \
                                                  const std::vector<sycl::event>& deps);                       \
  template sycl::event getrfnp_omp_offload<T, I, R>(sycl::queue& queue, I m, I n, T* a, I lda, I* info,        \
                                                    const std::vector<sycl::event>& deps);
QORV_OMP_INSTANCES(QORV_OMP_GETRF_INSTANCE)
#undef QORV_OMP_GETRF_INSTANCE

}  // namespace tavrin::qorv::lapack::internal::usm
