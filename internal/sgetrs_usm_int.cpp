// The float instance of usm::getrs.
#include "solve/getrs.hpp"

namespace tavrin::qorv::lapack::internal {
QORV_INSTANTIATE_S(QORV_GETRS_USM_INT)
}  // namespace tavrin::qorv::lapack::internal
