// The std::complex<double> instance of usm::getrs.
#include "solve/getrs.hpp"

namespace tavrin::qorv::lapack::internal {
QORV_INSTANTIATE_Z(QORV_GETRS_USM_INT)
}  // namespace tavrin::qorv::lapack::internal
