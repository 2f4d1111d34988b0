// The double instance of usm::getrf.
#include "lu/getrf.hpp"

namespace tavrin::qorv::lapack::internal {
QORV_INSTANTIATE_D(QORV_GETRF_USM_INT)
}  // namespace tavrin::qorv::lapack::internal
