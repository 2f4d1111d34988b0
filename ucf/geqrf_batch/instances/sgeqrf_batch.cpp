// Batched QR instances for float: the grouped and strided fronts, the public overloads and the queries.
#include "../geqrf_batch.hpp"

QORV_INSTANTIATE_S(QORV_GEQRF_BATCH)
