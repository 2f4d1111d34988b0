// The std::complex<double> USM dispatcher of steqr.
#include "../bodies.hpp"

namespace tavrin::qorv::lapack::internal {
QORV_INSTANTIATE_Z(QORV_EIGEN_USM_INT_steqr)
}  // namespace tavrin::qorv::lapack::internal
