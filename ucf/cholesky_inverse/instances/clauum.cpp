// The blocked triangle-times-adjoint stage of potri (USM and buffers) for std::complex<float>.
#include "../lauum.hpp"
QORV_GPU_INTERNAL_INSTANCE(C, QORV_LAUUM_BLOCKED)
