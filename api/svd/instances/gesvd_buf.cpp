// The public gesvd, buffer form, for the four types.
#include "../gesvd.hpp"

QORV_INSTANTIATE(QORV_GESVD_BUF)
