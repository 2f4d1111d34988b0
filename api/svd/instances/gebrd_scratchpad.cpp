// gebrd_scratchpad_size and its buffer and USM rules, for the four types.
#include "../gebrd.hpp"

QORV_INSTANTIATE(QORV_GEBRD_SCRATCHPAD)
