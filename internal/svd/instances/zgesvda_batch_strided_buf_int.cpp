// The std::complex<double> instance of buf::gesvda_batch_strided.
#include "../svd.hpp"

namespace tavrin::qorv::lapack::internal {
QORV_INSTANTIATE_Z(QORV_GESVDA_BUF_INT)
}  // namespace tavrin::qorv::lapack::internal
