// The public syevx, buffer form, for float and double.
#include "eigen/expert.hpp"

QORV_INSTANTIATE_REAL(QORV_SYEVX_BUF)
