// The double instance of buf::ref::getrf.
#include "../getrf.hpp"
QORV_INTERNAL_INSTANCE(D, QORV_GETRF_BUF_REF)
