// The GPU triangular inverse of std::complex<double> on USM pointers and on buffers.
#include "../device.hpp"
QORV_GPU_INTERNAL_INSTANCE(Z, QORV_TRTRI_DEVICE_ALL)
