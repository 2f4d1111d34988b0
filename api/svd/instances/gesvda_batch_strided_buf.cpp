// The public strided gesvda_batch, buffer form, for the four types.
#include "../gesvda_batch.hpp"

QORV_INSTANTIATE(QORV_GESVDA_BATCH_BUF)
