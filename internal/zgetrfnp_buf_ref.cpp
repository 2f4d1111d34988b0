// The std::complex<double> instance of buf::ref::getrfnp.
#include "lu/getrfnp.hpp"

namespace tavrin::qorv::lapack::internal {
QORV_INSTANTIATE_Z(QORV_GETRFNP_BUF_REF)
}  // namespace tavrin::qorv::lapack::internal
