// The std::complex<float> instance of usm::ref::getrfnp.
#include "lu/getrfnp.hpp"

namespace tavrin::qorv::lapack::internal {
QORV_INSTANTIATE_C(QORV_GETRFNP_USM_REF)
}  // namespace tavrin::qorv::lapack::internal
