// Strided batched LU without pivoting on buffers, std::complex<double>: dispatcher.
#include "../getrf_batch.hpp"
QORV_INSTANTIATE_Z(QORV_GETRFNP_BATCH_STRIDED_BUF_INT)
