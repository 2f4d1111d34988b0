// The float instance of usm::getrf.
#include "lu/getrf.hpp"
QORV_INTERNAL_INSTANCE(S, QORV_GETRF_USM_INT)
