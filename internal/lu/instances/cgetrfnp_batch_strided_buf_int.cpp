// Strided batched LU without pivoting on buffers, std::complex<float>: dispatcher.
#include "../getrf_batch.hpp"
QORV_INSTANTIATE_C(QORV_GETRFNP_BATCH_STRIDED_BUF_INT)
