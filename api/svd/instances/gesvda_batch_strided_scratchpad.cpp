// gesvda_batch_scratchpad_size and its buffer and USM rules, for the four types.
#include "../gesvda_batch.hpp"

QORV_INSTANTIATE(QORV_GESVDA_BATCH_SCRATCHPAD)
