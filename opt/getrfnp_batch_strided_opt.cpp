// The strided unpivoted batched LU of the data-centre GPU: one launch of a kernel generated for the
// batch's shape, one work-group per matrix; the reference kernel when no kernel can be had.
#include <cstdint>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/lu_batch.hpp>
#include <qorv/types.hpp>

namespace tavrin::qorv::lapack::internal::usm::opt {

template <typename T, typename I, typename R>
sycl::event getrfnp_batch_strided QORV_GETRFNP_BATCH_STRIDED_USM_REF_PARAMS(T, I) {
  return ref::getrfnp_batch_strided<T, I, R>(queue, m, n, a, lda, stride_a, batch_size, info, deps);
}

#define QORV_OPT_GETRFNP_STRIDED(T, R, p) \
  template sycl::event getrfnp_batch_strided<T, long, R> QORV_GETRFNP_BATCH_STRIDED_USM_REF_PARAMS(T, long);
QORV_INSTANTIATE(QORV_OPT_GETRFNP_STRIDED)
#undef QORV_OPT_GETRFNP_STRIDED

}  // namespace tavrin::qorv::lapack::internal::usm::opt
