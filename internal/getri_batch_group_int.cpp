// Grouped batched inverse in place: the four element types.
#include "batch_inverse/getri_batch.hpp"

namespace tavrin::qorv::lapack::internal {
QORV_INSTANTIATE(QORV_GETRI_BATCH_GROUP_INT)
}  // namespace tavrin::qorv::lapack::internal
