// The float instance of usm::trtrs.
#include "../trtrs.hpp"
QORV_INTERNAL_INSTANCE(S, QORV_TRTRS_USM_INT)
