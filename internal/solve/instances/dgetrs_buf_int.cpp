// The double instance of buf::getrs.
#include "../getrs.hpp"
QORV_INTERNAL_INSTANCE(D, QORV_GETRS_BUF_INT)
