// The GPU triangular inverse of double on USM pointers and on buffers.
#include "../device.hpp"
QORV_GPU_INTERNAL_INSTANCE(D, QORV_TRTRI_DEVICE_ALL)
