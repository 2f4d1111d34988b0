// The double instance of buf::getri.
#include "../getri.hpp"
QORV_INTERNAL_INSTANCE(D, QORV_GETRI_BUF_INT)
