// The public gebrd, buffer form, for the four types.
#include "svd/gebrd.hpp"

QORV_INSTANTIATE(QORV_GEBRD_BUF)
