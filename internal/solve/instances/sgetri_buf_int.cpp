// The float instance of buf::getri.
#include "../getri.hpp"
QORV_INTERNAL_INSTANCE(S, QORV_GETRI_BUF_INT)
