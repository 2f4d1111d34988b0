// The double instance of buf::laswp.
#include "lu/laswp.hpp"

namespace tavrin::qorv::lapack::internal {
QORV_INSTANTIATE_D(QORV_LASWP_BUF_INT)
}  // namespace tavrin::qorv::lapack::internal
