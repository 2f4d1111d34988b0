// Strided batched LU without pivoting on buffers, float: dispatcher.
#include "../getrf_batch.hpp"
QORV_INSTANTIATE_S(QORV_GETRFNP_BATCH_STRIDED_BUF_INT)
