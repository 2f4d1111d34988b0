// The ILP64 complex double entry qorv_lapack_zgetrs_batch_strided_omp_offload_ilp64.
#include "../batch_entries.hpp"
QORV_OMP_GETRS_BATCH_STRIDED_ENTRY(z, std::complex<double>, double, long, ilp64)
