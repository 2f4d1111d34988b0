// The public sygvd, USM form, for float and double.
#include "../generalized.hpp"

QORV_INSTANTIATE_REAL(QORV_SYGVD_USM)
