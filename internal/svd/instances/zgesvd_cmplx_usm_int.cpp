// The std::complex<double> instance of usm::gesvd_cmplx.
#include "../svd.hpp"

namespace tavrin::qorv::lapack::internal {
QORV_INSTANTIATE_Z(QORV_GESVD_CMPLX_USM_INT)
}  // namespace tavrin::qorv::lapack::internal
