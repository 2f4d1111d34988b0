// The double instance of usm::getrs.
#include "solve/getrs.hpp"
QORV_INTERNAL_INSTANCE(D, QORV_GETRS_USM_INT)
