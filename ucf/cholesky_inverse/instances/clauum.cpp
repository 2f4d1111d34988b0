// The blocked triangle-times-adjoint stage of potri (USM and buffers) for std::complex<float>.
#include "../lauum.hpp"
QORV_INSTANTIATE_C(QORV_LAUUM_BLOCKED)
