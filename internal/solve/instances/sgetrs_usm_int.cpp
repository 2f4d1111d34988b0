// The float instance of usm::getrs.
#include "../getrs.hpp"
QORV_INTERNAL_INSTANCE(S, QORV_GETRS_USM_INT)
