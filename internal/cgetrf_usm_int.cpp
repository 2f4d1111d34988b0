// The std::complex<float> instance of usm::getrf.
#include "lu/getrf.hpp"

namespace tavrin::qorv::lapack::internal {
QORV_INSTANTIATE_C(QORV_GETRF_USM_INT)
}  // namespace tavrin::qorv::lapack::internal
