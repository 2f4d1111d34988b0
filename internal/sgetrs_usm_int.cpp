// The float instance of usm::getrs.
#include "solve/getrs.hpp"
QORV_INTERNAL_INSTANCE(S, QORV_GETRS_USM_INT)
