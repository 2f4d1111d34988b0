// The double instance of usm::trtrs.
#include "../trtrs.hpp"
QORV_INTERNAL_INSTANCE(D, QORV_TRTRS_USM_INT)
