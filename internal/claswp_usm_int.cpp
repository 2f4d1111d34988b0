// The std::complex<float> instance of usm::laswp.
#include "lu/laswp.hpp"

namespace tavrin::qorv::lapack::internal {
QORV_INSTANTIATE_C(QORV_LASWP_USM_INT)
}  // namespace tavrin::qorv::lapack::internal
