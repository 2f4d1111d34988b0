// The float instance of usm::ref::getrf.
#include "lu/getrf.hpp"

namespace tavrin::qorv::lapack::internal {
QORV_INSTANTIATE_S(QORV_GETRF_USM_REF)
}  // namespace tavrin::qorv::lapack::internal
