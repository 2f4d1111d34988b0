// Cholesky factorization instances for std::complex<float> on buffers: front, dispatcher, driver and portable leaf launcher.
#include "../front.hpp"
QORV_INSTANTIATE_C(QORV_POTRF_BUF)
