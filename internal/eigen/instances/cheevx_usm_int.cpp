// The std::complex<float> USM dispatcher of heevx.
#include "../bodies.hpp"

namespace tavrin::qorv::lapack::internal {
QORV_INSTANTIATE_C(QORV_EIGEN_USM_INT_heevx)
}  // namespace tavrin::qorv::lapack::internal
