// The float instance of buf::getrf and buf::getrf_ro.
#include "../getrf.hpp"
QORV_INTERNAL_INSTANCE(S, QORV_GETRF_BUF_INT)
