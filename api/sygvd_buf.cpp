// The public sygvd, buffer form, for float and double.
#include "eigen/generalized.hpp"

QORV_INSTANTIATE_REAL(QORV_SYGVD_BUF)
