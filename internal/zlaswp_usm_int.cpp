// The std::complex<double> instance of usm::laswp.
#include "lu/laswp.hpp"

namespace tavrin::qorv::lapack::internal {
QORV_INSTANTIATE_Z(QORV_LASWP_USM_INT)
}  // namespace tavrin::qorv::lapack::internal
