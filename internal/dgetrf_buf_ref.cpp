// The double instance of buf::ref::getrf.
#include "lu/getrf.hpp"

namespace tavrin::qorv::lapack::internal {
QORV_INSTANTIATE_D(QORV_GETRF_BUF_REF)
}  // namespace tavrin::qorv::lapack::internal
