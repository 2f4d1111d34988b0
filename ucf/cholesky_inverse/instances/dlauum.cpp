// The blocked triangle-times-adjoint stage of potri (USM and buffers) for double.
#include "../lauum.hpp"
QORV_INSTANTIATE_D(QORV_LAUUM_BLOCKED)
