// The GPU triangular inverse of float on USM pointers and on buffers.
#include "../device.hpp"
QORV_GPU_INTERNAL_INSTANCE(S, QORV_TRTRI_DEVICE_ALL)
