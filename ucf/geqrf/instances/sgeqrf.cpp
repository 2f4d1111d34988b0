// QR factorization instances for float: public geqrf, front, dispatcher, hybrid and host panel operations.
#include "../geqrf.hpp"

QORV_INSTANTIATE_S(QORV_GEQRF)
