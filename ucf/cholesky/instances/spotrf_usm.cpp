// Cholesky factorization instances for float on USM: front, dispatcher, driver and portable leaf launcher.
#include "../front.hpp"
QORV_INSTANTIATE_S(QORV_POTRF_USM)
