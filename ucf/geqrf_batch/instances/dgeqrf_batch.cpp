// Batched QR instances for double: the grouped and strided fronts, the public overloads and the queries.
#include "../geqrf_batch.hpp"

QORV_INSTANTIATE_D(QORV_GEQRF_BATCH)
