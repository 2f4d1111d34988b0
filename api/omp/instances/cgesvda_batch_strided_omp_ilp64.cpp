// The ILP64 complex float entry qorv_lapack_cgesvda_batch_omp_offload_ilp64.
#include "../entries.hpp"
QORV_OMP_GESVDA_BATCH_STRIDED_ENTRY(c, std::complex<float>, float, long, ilp64)
