// The blocked triangle-times-adjoint stage of potri (USM and buffers) for double.
#include "cholesky_inverse/lauum.hpp"
QORV_INSTANTIATE_D(QORV_LAUUM_BLOCKED)
