// The double instance of buf::ref::laswp.
#include "lu/laswp.hpp"

namespace tavrin::qorv::lapack::internal {
QORV_INSTANTIATE_D(QORV_LASWP_BUF_REF)
}  // namespace tavrin::qorv::lapack::internal
