// The std::complex<double> instance of buf::ref::getrf.
#include "lu/getrf.hpp"

namespace tavrin::qorv::lapack::internal {
QORV_INSTANTIATE_Z(QORV_GETRF_BUF_REF)
}  // namespace tavrin::qorv::lapack::internal
