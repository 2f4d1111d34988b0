// The ILP64 complex float entry qorv_lapack_cgels_batch_strided_omp_offload_ilp64.
#include "../solver_entries.hpp"
QORV_OMP_GELS_BATCH_STRIDED_ENTRY(c, std::complex<float>, float, long, ilp64)
