// The double instance of usm::getri.
#include "solve/getri.hpp"
QORV_INTERNAL_INSTANCE(D, QORV_GETRI_USM_INT)
