// The std::complex<double> USM dispatcher of heev.
#include "../bodies.hpp"

namespace tavrin::qorv::lapack::internal {
QORV_INSTANTIATE_Z(QORV_EIGEN_USM_INT_heev)
}  // namespace tavrin::qorv::lapack::internal
