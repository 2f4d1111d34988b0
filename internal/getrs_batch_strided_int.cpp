// Strided batched LU solve, on USM and on buffers: the four element types.
#include "batch_inverse/getrs_batch.hpp"

namespace tavrin::qorv::lapack::internal {
QORV_INSTANTIATE(QORV_GETRS_BATCH_STRIDED_INT)
}  // namespace tavrin::qorv::lapack::internal
