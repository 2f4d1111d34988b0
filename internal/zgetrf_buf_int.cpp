// The std::complex<double> instance of buf::getrf and buf::getrf_ro.
#include "lu/getrf.hpp"

namespace tavrin::qorv::lapack::internal {
QORV_INSTANTIATE_Z(QORV_GETRF_BUF_INT)
}  // namespace tavrin::qorv::lapack::internal
