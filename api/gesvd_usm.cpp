// The public gesvd, USM form, for the four types.
#include "svd/gesvd.hpp"

QORV_INSTANTIATE(QORV_GESVD_USM)
