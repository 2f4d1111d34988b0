// The std::complex<double> instance of buf::gesvd_cmplx.
#include "../svd.hpp"

namespace tavrin::qorv::lapack::internal {
QORV_INSTANTIATE_Z(QORV_GESVD_CMPLX_BUF_INT)
}  // namespace tavrin::qorv::lapack::internal
