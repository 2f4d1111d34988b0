// The double instance of usm::gebrd.
#include "../svd.hpp"

namespace tavrin::qorv::lapack::internal {
QORV_INSTANTIATE_D(QORV_GEBRD_USM_INT)
}  // namespace tavrin::qorv::lapack::internal
