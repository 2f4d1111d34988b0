// The float instance of usm::gebrd.
#include "../svd.hpp"

namespace tavrin::qorv::lapack::internal {
QORV_INSTANTIATE_S(QORV_GEBRD_USM_INT)
}  // namespace tavrin::qorv::lapack::internal
