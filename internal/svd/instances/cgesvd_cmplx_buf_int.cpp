// The std::complex<float> instance of buf::gesvd_cmplx.
#include "../svd.hpp"

namespace tavrin::qorv::lapack::internal {
QORV_INSTANTIATE_C(QORV_GESVD_CMPLX_BUF_INT)
}  // namespace tavrin::qorv::lapack::internal
