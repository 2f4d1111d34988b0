// QR factorization instances for double: public geqrf, front, dispatcher, hybrid and host panel operations.
#include "../geqrf.hpp"

QORV_INSTANTIATE_D(QORV_GEQRF)
