// The public sygvx, buffer form, for float and double.
#include "../generalized.hpp"

QORV_INSTANTIATE_REAL(QORV_SYGVX_BUF)
