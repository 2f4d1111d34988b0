// The LP64 complex float entry qorv_lapack_cgels_batch_strided_omp_offload_lp64.
#include "../solver_entries.hpp"
QORV_OMP_GELS_BATCH_STRIDED_ENTRY(c, std::complex<float>, float, int, lp64)
