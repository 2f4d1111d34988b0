// Least-squares instances for one element type: gels and the strided gels_batch.
#include "../batch.hpp"

QORV_INSTANTIATE_D(QORV_GELS)
QORV_INSTANTIATE_D(QORV_GELS_BATCH)
