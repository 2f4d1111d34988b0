// The float instance of buf::ref::getrf.
#include "../getrf.hpp"
QORV_INTERNAL_INSTANCE(S, QORV_GETRF_BUF_REF)
