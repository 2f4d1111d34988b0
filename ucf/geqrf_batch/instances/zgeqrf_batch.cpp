// Batched QR instances for complex_double: the grouped and strided fronts, the public overloads and the queries.
#include "../geqrf_batch.hpp"

QORV_INSTANTIATE_Z(QORV_GEQRF_BATCH)
