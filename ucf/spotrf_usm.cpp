// Cholesky factorization instances for float on USM: front, dispatcher, driver and leaf launchers.
#include "cholesky/potrf.hpp"
QORV_INSTANTIATE_S(QORV_POTRF_USM_REAL)
