// The std::complex<double> USM dispatcher of heevd.
#include "../bodies.hpp"

namespace tavrin::qorv::lapack::internal {
QORV_INSTANTIATE_Z(QORV_EIGEN_USM_INT_heevd)
}  // namespace tavrin::qorv::lapack::internal
