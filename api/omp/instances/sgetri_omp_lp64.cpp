// The LP64 float entry qorv_lapack_sgetri_omp_offload_lp64.
#include "../entries.hpp"
QORV_OMP_GETRI_ENTRY(s, float, float, int, lp64)
