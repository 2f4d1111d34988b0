// gebrd_scratchpad_size and its buffer and USM rules, for the four types.
#include "svd/gebrd.hpp"

QORV_INSTANTIATE(QORV_GEBRD_SCRATCHPAD)
