// Strided batched unpivoted solve, on USM and on buffers: the four element types.
#include "batch_inverse/getrs_batch.hpp"

namespace tavrin::qorv::lapack::internal {
QORV_INSTANTIATE(QORV_GETRSNP_BATCH_STRIDED_INT)
}  // namespace tavrin::qorv::lapack::internal
