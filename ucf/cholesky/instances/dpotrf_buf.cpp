// Cholesky factorization instances for double on buffers: front, dispatcher, driver and portable leaf launcher.
#include "../front.hpp"
QORV_INSTANTIATE_D(QORV_POTRF_BUF)
