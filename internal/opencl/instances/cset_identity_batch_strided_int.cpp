// Exported entry qorv_lapack_internal_cset_identity_batch_strided, the batched identity fill on OpenCL buffers, single-precision complex.
#include "../entries.hpp"
QORV_CL_ENTRY(c, std::complex<float>, set_identity_batch_strided)
