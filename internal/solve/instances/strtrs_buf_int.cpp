// The float instance of buf::trtrs.
#include "../trtrs.hpp"
QORV_INTERNAL_INSTANCE(S, QORV_TRTRS_BUF_INT)
