// The std::complex<float> USM dispatcher of heevd.
#include "../bodies.hpp"

namespace tavrin::qorv::lapack::internal {
QORV_INSTANTIATE_C(QORV_EIGEN_USM_INT_heevd)
}  // namespace tavrin::qorv::lapack::internal
