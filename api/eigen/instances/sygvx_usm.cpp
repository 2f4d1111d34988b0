// The public sygvx, USM form, for float and double.
#include "../generalized.hpp"

QORV_INSTANTIATE_REAL(QORV_SYGVX_USM)
