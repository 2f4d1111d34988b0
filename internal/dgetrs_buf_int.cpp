// The double instance of buf::getrs.
#include "solve/getrs.hpp"

namespace tavrin::qorv::lapack::internal {
QORV_INSTANTIATE_D(QORV_GETRS_BUF_INT)
}  // namespace tavrin::qorv::lapack::internal
