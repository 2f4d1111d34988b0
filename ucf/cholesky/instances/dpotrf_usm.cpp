// Cholesky factorization instances for double on USM: front, dispatcher, driver and portable leaf launcher.
#include "../front.hpp"
QORV_INSTANTIATE_D(QORV_POTRF_USM)
