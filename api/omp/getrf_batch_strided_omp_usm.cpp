// The OpenMP back ends of the strided batched LU factorizations, with pivots and without. LP64:
// the 64-bit pivots and info values in a device block, narrowed back after the dispatcher.
#include "backend.hpp"
#include "backends.hpp"

#include <algorithm>

#include <qorv/lu_batch.hpp>

namespace tavrin::qorv::lapack::internal::usm {
namespace {

// dst[j*stride + i] = low 32 bits of src[j*k + i] for the k pivots of each of the count matrices:
// the caller's entries between one matrix's pivots and the next stay as they are.
sycl::event narrow_strided(sycl::queue& queue, const long* src, int* dst, std::int64_t k, std::int64_t stride,
                           std::int64_t count, const std::vector<sycl::event>& deps) {
  return queue.submit([&](sycl::handler& h) {
    h.depends_on(deps);
    h.parallel_for(launch_2d(count, k), [=](sycl::nd_item<2> it) {
      const std::int64_t j = it.get_global_id(0);
      const std::int64_t i = it.get_global_id(1);
      if (below(i, k)) dst[j * stride + i] = static_cast<int>(src[j * k + i]);
    });
  });
}

}  // namespace

template <typename T, typename I, typename R>
sycl::event getrf_batch_strided_omp_offload(sycl::queue& queue, I m, I n, T* a, I lda, I stride_a, I* ipiv,
                                            I stride_ipiv, I batch_size, I* info,
                                            const std::vector<sycl::event>& deps) {
  const std::int64_t rows = m, cols = n, ld = lda, sa = stride_a, sp = stride_ipiv, count = batch_size;
  if (count <= 0) return coalesce(queue, deps);
  if constexpr (!omp::lp64<I>) {
    return getrf_batch_strided<T, long, R>(lu_batch_plan(queue, memory::usm), queue, rows, cols, a, ld, sa, ipiv, sp,
                                           count, info, nullptr, 0, deps);
  } else {
    omp::temporaries tmp(queue, "getrf_batch_strided_omp_offload");
    // Each matrix's min(m, n) pivots packed (the caller's stride may leave far more between them),
    // then one info value per matrix; sized in 64 bits.
    const std::int64_t k = std::min(rows, cols), packed = std::max<std::int64_t>(k, 1);
    const std::int64_t pivots = utility::checked_product(packed, count);
    long* block = tmp.device<long>(utility::checked_sum(pivots, count));
    const sycl::event e = getrf_batch_strided<T, long, R>(lu_batch_plan(queue, memory::usm), queue, rows, cols, a, ld,
                                                          sa, block, packed, count, block + pivots, nullptr, 0, deps);
    const sycl::event narrowed = narrow_strided(queue, block, ipiv, k, sp, count, {e});
    const sycl::event status = ilp64_to_lp64(queue, block + pivots, info, count, {e});
    return tmp.finish(coalesce(queue, {narrowed, status}));
  }
}

template <typename T, typename I, typename R>
sycl::event getrfnp_batch_strided_omp_offload(sycl::queue& queue, I m, I n, T* a, I lda, I stride_a, I batch_size,
                                              I* info, const std::vector<sycl::event>& deps) {
  const std::int64_t rows = m, cols = n, ld = lda, sa = stride_a, count = batch_size;
  if (count <= 0) return coalesce(queue, deps);
  if constexpr (!omp::lp64<I>) {
    return getrfnp_batch_strided<T, long, R>(lu_batch_plan(queue, memory::usm), queue, rows, cols, a, ld, sa, count,
                                             info, nullptr, 0, deps);
  } else {
    omp::temporaries tmp(queue, "getrfnp_batch_strided_omp_offload");
    long* block = tmp.device<long>(count);
    const sycl::event e =
        getrfnp_batch_strided<T, long, R>(lu_batch_plan(queue, memory::usm), queue, rows, cols, a, ld, sa, count,
                                          block, nullptr, 0, {coalesce(queue, deps)});
    return tmp.finish(coalesce(queue, {ilp64_to_lp64(queue, block, info, count, {e})}));
  }
}

#define QORV_OMP_STRIDED_INSTANCE(T, I, R)                                                                             \
  template sycl::event getrf_batch_strided_omp_offload<T, I, R>(sycl::queue& queue, I m, I n, T* a, I lda, I stride_a, \
                                                                I* ipiv, I stride_ipiv, I batch_size, I* info,         \
                                                                const std::vector<sycl::event>& deps);                 \
  template sycl::event getrfnp_batch_strided_omp_offload<T, I, R>(                                                     \
      sycl::queue& queue, I m, I n, T* a, I lda, I stride_a, I batch_size, I* info,                                    \
      const std::vector<sycl::event>& deps);
QORV_OMP_INSTANCES(QORV_OMP_STRIDED_INSTANCE)
#undef QORV_OMP_STRIDED_INSTANCE

}  // namespace tavrin::qorv::lapack::internal::usm
