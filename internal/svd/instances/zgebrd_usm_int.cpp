// The std::complex<double> instance of usm::gebrd.
#include "../svd.hpp"

namespace tavrin::qorv::lapack::internal {
QORV_INSTANTIATE_Z(QORV_GEBRD_USM_INT)
}  // namespace tavrin::qorv::lapack::internal
