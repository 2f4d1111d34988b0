// The std::complex<float> buffer dispatcher and its twin of hetrd.
#include "../bodies.hpp"

namespace tavrin::qorv::lapack::internal {
QORV_INSTANTIATE_C(QORV_EIGEN_BUF_INT_hetrd)
}  // namespace tavrin::qorv::lapack::internal
