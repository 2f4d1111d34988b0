// The float instance of usm::ref::laswp.
#include "lu/laswp.hpp"
QORV_INTERNAL_INSTANCE(S, QORV_LASWP_USM_REF)
