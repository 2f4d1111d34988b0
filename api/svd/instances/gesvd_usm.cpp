// The public gesvd, USM form, for the four types.
#include "../gesvd.hpp"

QORV_INSTANTIATE(QORV_GESVD_USM)
