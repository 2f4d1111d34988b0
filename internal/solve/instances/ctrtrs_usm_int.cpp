// The std::complex<float> instance of usm::trtrs.
#include "../trtrs.hpp"
QORV_INTERNAL_INSTANCE(C, QORV_TRTRS_USM_INT)
