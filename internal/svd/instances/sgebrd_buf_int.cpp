// The float instance of buf::gebrd.
#include "../svd.hpp"

namespace tavrin::qorv::lapack::internal {
QORV_INSTANTIATE_S(QORV_GEBRD_BUF_INT)
}  // namespace tavrin::qorv::lapack::internal
