// Strided batched LU without pivoting on buffers, double: dispatcher.
#include "../getrf_batch.hpp"
QORV_INSTANTIATE_D(QORV_GETRFNP_BATCH_STRIDED_BUF_INT)
