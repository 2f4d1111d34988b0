// The std::complex<double> instance of buf::getri.
#include "../getri.hpp"
QORV_INTERNAL_INSTANCE(Z, QORV_GETRI_BUF_INT)
