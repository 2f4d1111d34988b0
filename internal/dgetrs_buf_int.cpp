// The double instance of buf::getrs.
#include "solve/getrs.hpp"
QORV_INTERNAL_INSTANCE(D, QORV_GETRS_BUF_INT)
