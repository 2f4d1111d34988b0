// The float instance of usm::ref::getrf.
#include "../getrf.hpp"
QORV_INTERNAL_INSTANCE(S, QORV_GETRF_USM_REF)
