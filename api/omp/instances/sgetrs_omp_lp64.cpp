// The LP64 float entry qorv_lapack_sgetrs_omp_offload_lp64.
#include "../entries.hpp"
QORV_OMP_GETRS_ENTRY(s, float, float, int, lp64)
