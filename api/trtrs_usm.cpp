// The public trtrs, USM form and its middle level, for the four types.
#include "lu/trtrs.hpp"
QORV_INSTANTIATE(QORV_TRTRS_USM)
