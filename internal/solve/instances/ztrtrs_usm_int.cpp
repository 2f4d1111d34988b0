// The std::complex<double> instance of usm::trtrs.
#include "../trtrs.hpp"
QORV_INTERNAL_INSTANCE(Z, QORV_TRTRS_USM_INT)
