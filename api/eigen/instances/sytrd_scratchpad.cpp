// The public sytrd, scratchpad query, for float and double.
#include "../tridiagonal.hpp"

QORV_TRIDIAGONAL_SCRATCHPAD_DEFINE(sytrd)
QORV_INSTANTIATE_REAL(QORV_SYTRD_SCRATCHPAD)
