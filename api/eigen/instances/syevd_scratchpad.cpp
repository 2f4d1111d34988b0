// The public syevd, scratchpad query, for float and double.
#include "../standard.hpp"

QORV_STANDARD_EIGEN_SCRATCHPAD_DEFINE(syevd, job, true)
QORV_INSTANTIATE_REAL(QORV_SYEVD_SCRATCHPAD)
