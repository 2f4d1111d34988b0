// The float instance of usm::getri.
#include "../getri.hpp"
QORV_INTERNAL_INSTANCE(S, QORV_GETRI_USM_INT)
