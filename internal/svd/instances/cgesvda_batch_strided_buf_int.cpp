// The std::complex<float> instance of buf::gesvda_batch_strided.
#include "../svd.hpp"

namespace tavrin::qorv::lapack::internal {
QORV_INSTANTIATE_C(QORV_GESVDA_BUF_INT)
}  // namespace tavrin::qorv::lapack::internal
