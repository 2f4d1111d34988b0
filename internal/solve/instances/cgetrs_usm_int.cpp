// The std::complex<float> instance of usm::getrs.
#include "../getrs.hpp"
QORV_INTERNAL_INSTANCE(C, QORV_GETRS_USM_INT)
