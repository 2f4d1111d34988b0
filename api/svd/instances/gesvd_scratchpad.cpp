// gesvd_scratchpad_size and its buffer and USM rules, for the four types.
#include "../gesvd.hpp"

QORV_INSTANTIATE_REAL(QORV_GESVD_REAL_RULES)
QORV_INSTANTIATE_COMPLEX(QORV_GESVD_CMPLX_RULES)
QORV_INSTANTIATE(QORV_GESVD_SCRATCHPAD)
