// The ILP64 complex float entry qorv_lapack_cgetrs_batch_strided_omp_offload_ilp64.
#include "../batch_entries.hpp"
QORV_OMP_GETRS_BATCH_STRIDED_ENTRY(c, std::complex<float>, float, long, ilp64)
