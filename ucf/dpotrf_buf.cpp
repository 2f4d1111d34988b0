// Cholesky factorization instances for double on buffers: front, dispatcher, driver and leaf launchers.
#include "cholesky/potrf.hpp"
QORV_INSTANTIATE_D(QORV_POTRF_BUF_REAL)
