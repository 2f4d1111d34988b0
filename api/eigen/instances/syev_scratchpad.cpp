// The public syev, scratchpad query, for float and double.
#include "../standard.hpp"

QORV_STANDARD_EIGEN_SCRATCHPAD_DEFINE(syev, compz, false)
QORV_INSTANTIATE_REAL(QORV_SYEV_SCRATCHPAD)
