// The public syevd, buffer form, for float and double.
#include "../standard.hpp"

QORV_INSTANTIATE_REAL(QORV_SYEVD_BUF)
