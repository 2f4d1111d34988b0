// Cholesky factorization instances for float on buffers: front, dispatcher, driver and portable leaf launcher.
#include "../front.hpp"
QORV_INSTANTIATE_S(QORV_POTRF_BUF)
