// The hybrid QR's block copy and triangle fill, shared with the Q generation and application.
#include "../../common/qr_device.hpp"

namespace tavrin::qorv::lapack::ucf::qr {
QORV_INSTANTIATE(QORV_UCF_QR_KERNELS_INSTANCE)
}  // namespace tavrin::qorv::lapack::ucf::qr
