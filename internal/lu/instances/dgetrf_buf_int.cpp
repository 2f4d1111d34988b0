// The double instance of buf::getrf and buf::getrf_ro.
#include "../getrf.hpp"
QORV_INTERNAL_INSTANCE(D, QORV_GETRF_BUF_INT)
