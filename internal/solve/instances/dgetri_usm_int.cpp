// The double instance of usm::getri.
#include "../getri.hpp"
QORV_INTERNAL_INSTANCE(D, QORV_GETRI_USM_INT)
