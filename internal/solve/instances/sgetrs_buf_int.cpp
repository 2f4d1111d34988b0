// The float instance of buf::getrs.
#include "../getrs.hpp"
QORV_INTERNAL_INSTANCE(S, QORV_GETRS_BUF_INT)
