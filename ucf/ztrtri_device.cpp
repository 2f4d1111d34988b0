// The GPU triangular inverse of std::complex<double> on USM pointers and on buffers: the ladder, its levels
// and the small-block kernels.
#include "trtri/device.hpp"

namespace tavrin::qorv::gpu::internal {
QORV_INSTANTIATE_Z(QORV_TRTRI_DEVICE_USM)
QORV_INSTANTIATE_Z(QORV_TRTRI_DEVICE_BUF)
}  // namespace tavrin::qorv::gpu::internal
