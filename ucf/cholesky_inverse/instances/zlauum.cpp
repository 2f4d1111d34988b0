// The blocked triangle-times-adjoint stage of potri (USM and buffers) for std::complex<double>.
#include "../lauum.hpp"
QORV_GPU_INTERNAL_INSTANCE(Z, QORV_LAUUM_BLOCKED)
