// The float instance of usm::ref::laswp.
#include "../laswp.hpp"
QORV_INTERNAL_INSTANCE(S, QORV_LASWP_USM_REF)
