// Cholesky factorization instances for float on USM: front, dispatcher, driver and portable leaf launcher.
#include "../potrf.hpp"
QORV_INSTANTIATE_S(QORV_POTRF_USM)
