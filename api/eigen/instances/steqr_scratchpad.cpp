// The public steqr, scratchpad query, for the four types.
#include "../tridiagonal.hpp"

QORV_STEQR_SCRATCHPAD_DEFINE
QORV_INSTANTIATE(QORV_STEQR_SCRATCHPAD)
