// The public syevx, buffer form, for float and double.
#include "../expert.hpp"

QORV_INSTANTIATE_REAL(QORV_SYEVX_BUF)
