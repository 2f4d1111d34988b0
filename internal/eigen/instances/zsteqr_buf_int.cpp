// The std::complex<double> buffer dispatcher and its twin of steqr.
#include "../bodies.hpp"

namespace tavrin::qorv::lapack::internal {
QORV_INSTANTIATE_Z(QORV_EIGEN_BUF_INT_steqr)
}  // namespace tavrin::qorv::lapack::internal
