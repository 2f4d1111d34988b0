// Cholesky factorization instances for std::complex<float> on buffers: front, dispatcher, driver and leaf launchers.
#include "cholesky/potrf.hpp"
QORV_INSTANTIATE_C(QORV_POTRF_BUF)
