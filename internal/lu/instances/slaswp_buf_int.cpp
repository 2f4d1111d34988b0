// The float instance of buf::laswp.
#include "../laswp.hpp"
QORV_INTERNAL_INSTANCE(S, QORV_LASWP_BUF_INT)
