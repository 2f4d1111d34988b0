// The std::complex<double> instance of usm::getri.
#include "solve/getri.hpp"

namespace tavrin::qorv::lapack::internal {
QORV_INSTANTIATE_Z(QORV_GETRI_USM_INT)
}  // namespace tavrin::qorv::lapack::internal
