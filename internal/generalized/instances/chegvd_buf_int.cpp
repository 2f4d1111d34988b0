// The std::complex<float> buffer generalized divide-and-conquer driver (hegvd).
#include "../bodies.hpp"

namespace tavrin::qorv::lapack::internal {
QORV_INSTANTIATE_C(QORV_GENERALIZED_BUF_hegvd)
}  // namespace tavrin::qorv::lapack::internal
