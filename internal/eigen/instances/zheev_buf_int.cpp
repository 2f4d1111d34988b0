// The std::complex<double> buffer dispatcher and its twin of heev.
#include "../bodies.hpp"

namespace tavrin::qorv::lapack::internal {
QORV_INSTANTIATE_Z(QORV_EIGEN_BUF_INT_heev)
}  // namespace tavrin::qorv::lapack::internal
