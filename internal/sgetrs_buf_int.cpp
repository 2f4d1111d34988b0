// The float instance of buf::getrs.
#include "solve/getrs.hpp"
QORV_INTERNAL_INSTANCE(S, QORV_GETRS_BUF_INT)
