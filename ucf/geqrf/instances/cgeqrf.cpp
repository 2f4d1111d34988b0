// QR factorization instances for std::complex<float>: public geqrf, front, dispatcher, hybrid and host panel operations.
#include "../geqrf.hpp"

QORV_INSTANTIATE_C(QORV_GEQRF)
