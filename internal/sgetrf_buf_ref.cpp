// The float instance of buf::ref::getrf.
#include "lu/getrf.hpp"
QORV_INTERNAL_INSTANCE(S, QORV_GETRF_BUF_REF)
