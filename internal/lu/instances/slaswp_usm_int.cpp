// The float instance of usm::laswp.
#include "../laswp.hpp"
QORV_INTERNAL_INSTANCE(S, QORV_LASWP_USM_INT)
