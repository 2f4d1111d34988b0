// The double instance of usm::ref::laswp.
#include "../laswp.hpp"
QORV_INTERNAL_INSTANCE(D, QORV_LASWP_USM_REF)
