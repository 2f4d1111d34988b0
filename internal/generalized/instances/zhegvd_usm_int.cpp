// The std::complex<double> USM generalized divide-and-conquer driver (hegvd).
#include "../bodies.hpp"

namespace tavrin::qorv::lapack::internal {
QORV_INSTANTIATE_Z(QORV_GENERALIZED_USM_hegvd)
}  // namespace tavrin::qorv::lapack::internal
