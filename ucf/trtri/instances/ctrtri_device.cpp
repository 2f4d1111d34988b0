// The GPU triangular inverse of std::complex<float> on USM pointers and on buffers.
#include "../device.hpp"
QORV_GPU_INTERNAL_INSTANCE(C, QORV_TRTRI_DEVICE_ALL)
