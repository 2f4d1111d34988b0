// QR factorization instances for std::complex<double>: public geqrf, front, dispatcher, hybrid and host panel operations.
#include "../geqrf.hpp"

QORV_INSTANTIATE_Z(QORV_GEQRF)
