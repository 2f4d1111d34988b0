// The float instance of usm::ref::laswp.
#include "lu/laswp.hpp"

namespace tavrin::qorv::lapack::internal {
QORV_INSTANTIATE_S(QORV_LASWP_USM_REF)
}  // namespace tavrin::qorv::lapack::internal
