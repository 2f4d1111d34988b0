// The public syevx, scratchpad query, for float and double.
#include "../expert.hpp"

QORV_EXPERT_EIGEN_SCRATCHPAD_DEFINE(syevx)
QORV_INSTANTIATE_REAL(QORV_SYEVX_SCRATCHPAD)
