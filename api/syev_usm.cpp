// The public syev, USM form, for float and double.
#include "eigen/standard.hpp"

QORV_INSTANTIATE_REAL(QORV_SYEV_USM)
