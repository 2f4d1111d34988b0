// The public gebrd, USM form, for the four types.
#include "../gebrd.hpp"

QORV_INSTANTIATE(QORV_GEBRD_USM)
