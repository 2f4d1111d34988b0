// The public syevd, USM form, for float and double.
#include "../standard.hpp"

QORV_INSTANTIATE_REAL(QORV_SYEVD_USM)
