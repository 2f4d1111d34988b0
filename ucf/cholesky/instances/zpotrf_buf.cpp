// Cholesky factorization instances for std::complex<double> on buffers: front, dispatcher, driver and portable leaf launcher.
#include "../front.hpp"
QORV_INSTANTIATE_Z(QORV_POTRF_BUF)
