// The public syevx, USM form, for float and double.
#include "../expert.hpp"

QORV_INSTANTIATE_REAL(QORV_SYEVX_USM)
