// Batched QR instances for complex_float: the grouped and strided fronts, the public overloads and the queries.
#include "../geqrf_batch.hpp"

QORV_INSTANTIATE_C(QORV_GEQRF_BATCH)
