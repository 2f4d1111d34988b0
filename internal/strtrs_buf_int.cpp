// The float instance of buf::trtrs.
#include "solve/trtrs.hpp"

namespace tavrin::qorv::lapack::internal {
QORV_INSTANTIATE_S(QORV_TRTRS_BUF_INT)
}  // namespace tavrin::qorv::lapack::internal
