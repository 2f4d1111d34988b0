// Cholesky factorization instances for std::complex<float> on USM: front, dispatcher, driver and portable leaf launcher.
#include "../front.hpp"
QORV_INSTANTIATE_C(QORV_POTRF_USM)
