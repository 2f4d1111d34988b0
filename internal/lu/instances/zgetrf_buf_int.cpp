// The std::complex<double> instance of buf::getrf and buf::getrf_ro.
#include "../getrf.hpp"
QORV_INTERNAL_INSTANCE(Z, QORV_GETRF_BUF_INT)
