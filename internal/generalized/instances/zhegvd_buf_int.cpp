// The std::complex<double> buffer generalized divide-and-conquer driver (hegvd).
#include "../bodies.hpp"

namespace tavrin::qorv::lapack::internal {
QORV_INSTANTIATE_Z(QORV_GENERALIZED_BUF_hegvd)
}  // namespace tavrin::qorv::lapack::internal
