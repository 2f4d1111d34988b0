// The ILP64 float entry qorv_lapack_sgetrs_omp_offload_ilp64.
#include "../entries.hpp"
QORV_OMP_GETRS_ENTRY(s, float, float, long, ilp64)
