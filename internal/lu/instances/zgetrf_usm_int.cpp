// The std::complex<double> instance of usm::getrf.
#include "../getrf.hpp"
QORV_INTERNAL_INSTANCE(Z, QORV_GETRF_USM_INT)
