// The LP64 complex float entry qorv_lapack_cgesvda_batch_omp_offload_lp64.
#include "../entries.hpp"
QORV_OMP_GESVDA_BATCH_STRIDED_ENTRY(c, std::complex<float>, float, int, lp64)
