// The public sytrd, USM form, for float and double.
#include "../tridiagonal.hpp"

QORV_INSTANTIATE_REAL(QORV_SYTRD_USM)
