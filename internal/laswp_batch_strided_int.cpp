// laswp_batch_sycl over strided batches, on USM and on buffers: one reference kernel per call.
#include <complex>
#include <cstdint>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/laswp.hpp>
#include <qorv/types.hpp>

#include "lu/batch.hpp"

namespace tavrin::qorv::lapack::internal {
namespace ref {

// APtr is T* or sycl::buffer<T, 1>, PPtr const long* or sycl::buffer<long, 1>. Work-item (b, j)
// applies the interchanges to column j of matrix b. The buffer form takes read-write accessors on
// both buffers, so it is ordered against every other user of the pivots as well.
template <typename APtr, typename PPtr>
sycl::event laswp_batch_sycl(sycl::queue& queue, long n, APtr a, long lda, long stride_a, long k1, long k2, PPtr ipiv,
                             long stride_ipiv, long incx, long batch_size, const std::vector<sycl::event>& deps,
                             long a_off, long ipiv_off) {
  return queue.submit([&](sycl::handler& h) {
    lu::depend(h, a, deps);
    auto base_a = bind(h, a);
    auto base_p = bind(h, ipiv);
    const sycl::nd_range<2> range({lu::launch_extent(batch_size), lu::launch_extent(n)}, {1, 1});
    lu::launch_interchanges(h, range, incx > 0, [=](auto direction, sycl::nd_item<2> it) {
      const std::int64_t b = it.get_global_id(0);
      const std::int64_t j = it.get_global_id(1);
      lu::interchange_column<decltype(direction)::value>(base_a, a_off + b * stride_a + j * lda, base_p,
                                                         ipiv_off + b * stride_ipiv, k1, k2);
    });
  });
}

}  // namespace ref

// Architecture code 6 has an explicit-SIMD form for incx = 1 on USM, which this library does not
// carry yet: every call takes the reference kernel.
#define QORV_LASWP_BATCH_STRIDED(T, R, p)                                                                          \
  sycl::event laswp_batch_sycl(sycl::queue& queue, long n, T* a, long lda, long stride_a, long k1, long k2,       \
                               const long* ipiv, long stride_ipiv, long incx, long batch_size, long* info,        \
                               const std::vector<sycl::event>& deps, long a_off, long ipiv_off, long info_off) {  \
    return ref::laswp_batch_sycl(queue, n, a, lda, stride_a, k1, k2, ipiv, stride_ipiv, incx, batch_size, deps,   \
                                 a_off, ipiv_off);                                                                \
  }                                                                                                               \
  sycl::event laswp_batch_sycl(sycl::queue& queue, long n, sycl::buffer<T, 1>& a, long lda, long stride_a,        \
                               long k1, long k2, const sycl::buffer<long, 1>& ipiv, long stride_ipiv, long incx,  \
                               long batch_size, sycl::buffer<long, 1>& info, const std::vector<sycl::event>& deps, \
                               long a_off, long ipiv_off, long info_off) {                                        \
    return ref::laswp_batch_sycl(queue, n, a, lda, stride_a, k1, k2, sycl::buffer<long, 1>(ipiv), stride_ipiv,    \
                                 incx, batch_size, deps, a_off, ipiv_off);                                        \
  }
QORV_INSTANTIATE(QORV_LASWP_BATCH_STRIDED)
#undef QORV_LASWP_BATCH_STRIDED

}  // namespace tavrin::qorv::lapack::internal
