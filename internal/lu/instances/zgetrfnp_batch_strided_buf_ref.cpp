// Strided batched LU without pivoting on buffers, std::complex<double>: reference kernel.
#include "../../lu_batch_ref.hpp"
QORV_INSTANTIATE_Z(QORV_GETRFNP_BATCH_STRIDED_BUF_REF)
