// The std::complex<float> USM dispatcher of hetrd.
#include "../bodies.hpp"

namespace tavrin::qorv::lapack::internal {
QORV_INSTANTIATE_C(QORV_EIGEN_USM_INT_hetrd)
}  // namespace tavrin::qorv::lapack::internal
