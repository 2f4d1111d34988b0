// Strided batched inverse in place, on USM and on buffers: the four element types.
#include "batch_inverse/getri_batch.hpp"

namespace tavrin::qorv::lapack::internal {
QORV_INSTANTIATE(QORV_GETRI_BATCH_STRIDED_INT)
}  // namespace tavrin::qorv::lapack::internal
