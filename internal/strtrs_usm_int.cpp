// The float instance of usm::trtrs.
#include "solve/trtrs.hpp"
QORV_INTERNAL_INSTANCE(S, QORV_TRTRS_USM_INT)
