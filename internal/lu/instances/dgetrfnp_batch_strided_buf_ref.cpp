// Strided batched LU without pivoting on buffers, double: reference kernel.
#include "../../lu_batch_ref.hpp"
QORV_INSTANTIATE_D(QORV_GETRFNP_BATCH_STRIDED_BUF_REF)
