// The double instance of usm::getrf.
#include "../getrf.hpp"
QORV_INTERNAL_INSTANCE(D, QORV_GETRF_USM_INT)
