// The blocked triangle-times-adjoint stage of potri (USM and buffers) for float.
#include "../lauum.hpp"
QORV_GPU_INTERNAL_INSTANCE(S, QORV_LAUUM_BLOCKED)
