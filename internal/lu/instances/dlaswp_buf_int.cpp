// The double instance of buf::laswp.
#include "../laswp.hpp"
QORV_INTERNAL_INSTANCE(D, QORV_LASWP_BUF_INT)
