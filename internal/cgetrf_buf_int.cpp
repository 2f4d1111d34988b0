// The std::complex<float> instance of buf::getrf and buf::getrf_ro.
#include "lu/getrf.hpp"

namespace tavrin::qorv::lapack::internal {
QORV_INSTANTIATE_C(QORV_GETRF_BUF_INT)
}  // namespace tavrin::qorv::lapack::internal
