// The std::complex<double> buffer dispatcher and its twin of heevx.
#include "../bodies.hpp"

namespace tavrin::qorv::lapack::internal {
QORV_INSTANTIATE_Z(QORV_EIGEN_BUF_INT_heevx)
}  // namespace tavrin::qorv::lapack::internal
