// Cholesky factorization instances for float on buffers: front, dispatcher, driver and portable leaf launcher.
#include "cholesky/potrf.hpp"
QORV_INSTANTIATE_S(QORV_POTRF_BUF)
