// The blocked triangle-times-adjoint stage of potri (USM and buffers) for float.
#include "cholesky_inverse/lauum.hpp"
QORV_INSTANTIATE_S(QORV_LAUUM_BLOCKED)
