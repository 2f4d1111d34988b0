// The OpenMP back ends of the LU factorizations, with pivots (getrf) and without (getrfnp): the
// dispatcher's scratchpad and host workspace sized by its own plan (what the road it takes will
// use), and for LP64 the 64-bit pivots and info in a device block of their own.
#include "backend.hpp"
#include "backends.hpp"

#include <algorithm>
#include <type_traits>
#include <vector>

namespace tavrin::qorv::lapack::internal::usm {

namespace {

// Both factorizations, written once: with pivots (getrf) the LP64 block starts with the pivots, then
// the info slot; without them it holds the info slot alone.
template <bool Pivoting, typename T, typename I, typename R>
sycl::event lu_omp_offload(const char* name, sycl::queue& queue, I m, I n, T* a, I lda, I* ipiv, I* info,
                           const std::vector<sycl::event>& deps) {
  const std::int64_t rows = m, cols = n, ld = lda;
  if (rows <= 0 || cols <= 0) return set<I>(queue, 0, info, deps);
  const std::conditional_t<Pivoting, getrf_plan<T>, getrfnp_plan<T>> plan(queue, rows, cols, ld, memory::usm);
  omp::temporaries tmp(queue, name);
  T* host_work = tmp.host<T>(plan.host_len);
  const auto factor = [&](long* pivots, T* scratch, long* status) {
    if constexpr (Pivoting)
      return getrf<T, long, R>(queue, rows, cols, a, ld, pivots, scratch, plan.work, status, host_work,
                               plan.host_len, deps);
    else
      return getrfnp<T, long, R>(queue, rows, cols, a, ld, scratch, plan.work, status, host_work, plan.host_len,
                                 deps);
  };
  if constexpr (!omp::lp64<I>) {
    T* scratch = tmp.device<T>(plan.work);
    return tmp.finish(factor(ipiv, scratch, info));
  } else {
    // Pivots, then the info slot, then the scratchpad from the next whole element of T.
    const std::int64_t h = Pivoting ? std::min(rows, cols) : 0;
    const std::int64_t head = omp::slots<T>(h + 1);
    T* block = tmp.device<T>(utility::checked_sum(head, plan.work));
    long* wide = reinterpret_cast<long*>(block);
    const sycl::event e = factor(wide, block + head, wide + h);
    std::vector<sycl::event> narrowed;
    if constexpr (Pivoting) narrowed.push_back(ilp64_to_lp64(queue, wide, ipiv, h, {e}));
    narrowed.push_back(ilp64_to_lp64(queue, wide + h, info, 1L, {e}));
    return tmp.finish(coalesce(queue, narrowed));
  }
}

}  // namespace

template <typename T, typename I, typename R>
sycl::event getrf_omp_offload(sycl::queue& queue, I m, I n, T* a, I lda, I* ipiv, I* info,
                              const std::vector<sycl::event>& deps) {
  return lu_omp_offload<true, T, I, R>("getrf_omp_offload", queue, m, n, a, lda, ipiv, info, deps);
}

template <typename T, typename I, typename R>
sycl::event getrfnp_omp_offload(sycl::queue& queue, I m, I n, T* a, I lda, I* info,
                                const std::vector<sycl::event>& deps) {
  return lu_omp_offload<false, T, I, R>("getrfnp_omp_offload", queue, m, n, a, lda, nullptr, info, deps);
}

#define QORV_OMP_GETRF_INSTANCE(T, I, R)                                                                       \
  template sycl::event getrf_omp_offload<T, I, R>(sycl::queue& queue, I m, I n, T* a, I lda, I* ipiv, I* info, \
                                                  const std::vector<sycl::event>& deps);                       \
  template sycl::event getrfnp_omp_offload<T, I, R>(sycl::queue& queue, I m, I n, T* a, I lda, I* info,        \
                                                    const std::vector<sycl::event>& deps);
QORV_OMP_INSTANCES(QORV_OMP_GETRF_INSTANCE)
#undef QORV_OMP_GETRF_INSTANCE

}  // namespace tavrin::qorv::lapack::internal::usm
