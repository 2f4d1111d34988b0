// The float instance of buf::getri.
#include "solve/getri.hpp"

namespace tavrin::qorv::lapack::internal {
QORV_INSTANTIATE_S(QORV_GETRI_BUF_INT)
}  // namespace tavrin::qorv::lapack::internal
