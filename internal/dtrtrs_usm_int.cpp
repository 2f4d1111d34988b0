// The double instance of usm::trtrs.
#include "solve/trtrs.hpp"

namespace tavrin::qorv::lapack::internal {
QORV_INSTANTIATE_D(QORV_TRTRS_USM_INT)
}  // namespace tavrin::qorv::lapack::internal
