// The std::complex<double> instance of buf::gebrd.
#include "../svd.hpp"

namespace tavrin::qorv::lapack::internal {
QORV_INSTANTIATE_Z(QORV_GEBRD_BUF_INT)
}  // namespace tavrin::qorv::lapack::internal
