// The double instance of usm::getri.
#include "solve/getri.hpp"

namespace tavrin::qorv::lapack::internal {
QORV_INSTANTIATE_D(QORV_GETRI_USM_INT)
}  // namespace tavrin::qorv::lapack::internal
