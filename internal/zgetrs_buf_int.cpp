// The std::complex<double> instance of buf::getrs.
#include "solve/getrs.hpp"

namespace tavrin::qorv::lapack::internal {
QORV_INSTANTIATE_Z(QORV_GETRS_BUF_INT)
}  // namespace tavrin::qorv::lapack::internal
