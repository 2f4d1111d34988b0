// The std::complex<double> instance of buf::ref::laswp.
#include "lu/laswp.hpp"

namespace tavrin::qorv::lapack::internal {
QORV_INSTANTIATE_Z(QORV_LASWP_BUF_REF)
}  // namespace tavrin::qorv::lapack::internal
