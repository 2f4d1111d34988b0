// The double instance of usm::getrs.
#include "../getrs.hpp"
QORV_INTERNAL_INSTANCE(D, QORV_GETRS_USM_INT)
