// The ILP64 complex float entry qorv_lapack_cgetrfnp_batch_strided_omp_offload_ilp64.
#include "../entries.hpp"
QORV_OMP_GETRFNP_BATCH_STRIDED_ENTRY(c, std::complex<float>, float, long, ilp64)
