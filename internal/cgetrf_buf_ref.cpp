// The std::complex<float> instance of buf::ref::getrf.
#include "lu/getrf.hpp"

namespace tavrin::qorv::lapack::internal {
QORV_INSTANTIATE_C(QORV_GETRF_BUF_REF)
}  // namespace tavrin::qorv::lapack::internal
