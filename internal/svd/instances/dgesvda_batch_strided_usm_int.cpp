// The double instance of usm::gesvda_batch_strided.
#include "../svd.hpp"

namespace tavrin::qorv::lapack::internal {
QORV_INSTANTIATE_D(QORV_GESVDA_USM_INT)
}  // namespace tavrin::qorv::lapack::internal
