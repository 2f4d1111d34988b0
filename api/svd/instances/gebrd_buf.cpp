// The public gebrd, buffer form, for the four types.
#include "../gebrd.hpp"

QORV_INSTANTIATE(QORV_GEBRD_BUF)
