// The std::complex<float> buffer generalized expert driver (hegvx).
#include "../bodies.hpp"

namespace tavrin::qorv::lapack::internal {
QORV_INSTANTIATE_C(QORV_GENERALIZED_BUF_hegvx)
}  // namespace tavrin::qorv::lapack::internal
