// The blocked triangle-times-adjoint stage of potri (USM and buffers) for double.
#include "../lauum.hpp"
QORV_GPU_INTERNAL_INSTANCE(D, QORV_LAUUM_BLOCKED)
