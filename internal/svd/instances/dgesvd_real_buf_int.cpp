// The double instance of buf::gesvd_real.
#include "../svd.hpp"

namespace tavrin::qorv::lapack::internal {
QORV_INSTANTIATE_D(QORV_GESVD_BUF_INT)
}  // namespace tavrin::qorv::lapack::internal
