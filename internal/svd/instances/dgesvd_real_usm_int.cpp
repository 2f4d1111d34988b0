// The double instance of usm::gesvd_real.
#include "../svd.hpp"

namespace tavrin::qorv::lapack::internal {
QORV_INSTANTIATE_D(QORV_GESVD_USM_INT)
}  // namespace tavrin::qorv::lapack::internal
