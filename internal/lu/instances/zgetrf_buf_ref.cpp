// The std::complex<double> instance of buf::ref::getrf.
#include "../getrf.hpp"
QORV_INTERNAL_INSTANCE(Z, QORV_GETRF_BUF_REF)
