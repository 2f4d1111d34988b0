// The std::complex<float> instance of buf::ref::getrfnp.
#include "lu/getrfnp.hpp"

namespace tavrin::qorv::lapack::internal {
QORV_INSTANTIATE_C(QORV_GETRFNP_BUF_REF)
}  // namespace tavrin::qorv::lapack::internal
