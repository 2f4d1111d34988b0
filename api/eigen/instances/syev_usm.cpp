// The public syev, USM form, for float and double.
#include "../standard.hpp"

QORV_INSTANTIATE_REAL(QORV_SYEV_USM)
