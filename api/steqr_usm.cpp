// The public steqr, USM form, for the four types.
#include "eigen/tridiagonal.hpp"

QORV_INSTANTIATE(QORV_STEQR_USM)
