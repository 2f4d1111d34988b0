// The std::complex<float> instance of usm::getrf.
#include "../getrf.hpp"
QORV_INTERNAL_INSTANCE(C, QORV_GETRF_USM_INT)
