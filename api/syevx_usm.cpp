// The public syevx, USM form, for float and double.
#include "eigen/expert.hpp"

QORV_INSTANTIATE_REAL(QORV_SYEVX_USM)
