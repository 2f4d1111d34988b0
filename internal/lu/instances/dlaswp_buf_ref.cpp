// The double instance of buf::ref::laswp.
#include "../laswp.hpp"
QORV_INTERNAL_INSTANCE(D, QORV_LASWP_BUF_REF)
