// The double instance of usm::laswp.
#include "../laswp.hpp"
QORV_INTERNAL_INSTANCE(D, QORV_LASWP_USM_INT)
