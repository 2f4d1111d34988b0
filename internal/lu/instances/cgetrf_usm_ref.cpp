// The std::complex<float> instance of usm::ref::getrf.
#include "../getrf.hpp"
QORV_INTERNAL_INSTANCE(C, QORV_GETRF_USM_REF)
