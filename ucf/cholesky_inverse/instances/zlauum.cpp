// The blocked triangle-times-adjoint stage of potri (USM and buffers) for std::complex<double>.
#include "../lauum.hpp"
QORV_INSTANTIATE_Z(QORV_LAUUM_BLOCKED)
