// The public steqr, USM form, for the four types.
#include "../tridiagonal.hpp"

QORV_INSTANTIATE(QORV_STEQR_USM)
