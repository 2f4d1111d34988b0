// The std::complex<double> instance of usm::ref::getrfnp.
#include "lu/getrfnp.hpp"

namespace tavrin::qorv::lapack::internal {
QORV_INSTANTIATE_Z(QORV_GETRFNP_USM_REF)
}  // namespace tavrin::qorv::lapack::internal
