// The std::complex<float> instance of buf::getrs.
#include "solve/getrs.hpp"

namespace tavrin::qorv::lapack::internal {
QORV_INSTANTIATE_C(QORV_GETRS_BUF_INT)
}  // namespace tavrin::qorv::lapack::internal
