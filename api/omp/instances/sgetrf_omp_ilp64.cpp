// The ILP64 float entry qorv_lapack_sgetrf_omp_offload_ilp64.
#include "../entries.hpp"
QORV_OMP_GETRF_ENTRY(s, float, float, long, ilp64)
