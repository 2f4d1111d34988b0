// The std::complex<float> instance of usm::getri.
#include "../getri.hpp"
QORV_INTERNAL_INSTANCE(C, QORV_GETRI_USM_INT)
