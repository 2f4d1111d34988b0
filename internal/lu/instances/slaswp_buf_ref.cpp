// The float instance of buf::ref::laswp.
#include "../laswp.hpp"
QORV_INTERNAL_INSTANCE(S, QORV_LASWP_BUF_REF)
