// The float instance of usm::gesvd_real.
#include "../svd.hpp"

namespace tavrin::qorv::lapack::internal {
QORV_INSTANTIATE_S(QORV_GESVD_USM_INT)
}  // namespace tavrin::qorv::lapack::internal
