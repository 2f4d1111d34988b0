// The double instance of usm::ref::getrf.
#include "../getrf.hpp"
QORV_INTERNAL_INSTANCE(D, QORV_GETRF_USM_REF)
