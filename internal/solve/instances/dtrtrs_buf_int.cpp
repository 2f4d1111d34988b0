// The double instance of buf::trtrs.
#include "../trtrs.hpp"
QORV_INTERNAL_INSTANCE(D, QORV_TRTRS_BUF_INT)
