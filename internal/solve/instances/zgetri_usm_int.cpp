// The std::complex<double> instance of usm::getri.
#include "../getri.hpp"
QORV_INTERNAL_INSTANCE(Z, QORV_GETRI_USM_INT)
