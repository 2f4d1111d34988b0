// The public getri, USM form, for the four types.
#include "lu/getri.hpp"
QORV_INSTANTIATE(QORV_GETRI_USM)
