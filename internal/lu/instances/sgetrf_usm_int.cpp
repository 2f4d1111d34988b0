// The float instance of usm::getrf.
#include "../getrf.hpp"
QORV_INTERNAL_INSTANCE(S, QORV_GETRF_USM_INT)
