// The public steqr, buffer form, for the four types.
#include "../tridiagonal.hpp"

QORV_INSTANTIATE(QORV_STEQR_BUF)
