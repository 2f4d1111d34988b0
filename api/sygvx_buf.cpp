// The public sygvx, buffer form, for float and double.
#include "eigen/generalized.hpp"

QORV_INSTANTIATE_REAL(QORV_SYGVX_BUF)
