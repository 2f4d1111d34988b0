// The std::complex<float> USM dispatcher of heev.
#include "../bodies.hpp"

namespace tavrin::qorv::lapack::internal {
QORV_INSTANTIATE_C(QORV_EIGEN_USM_INT_heev)
}  // namespace tavrin::qorv::lapack::internal
