// The ILP64 float entry qorv_lapack_strtri_omp_offload_ilp64.
#include "../solver_entries.hpp"
QORV_OMP_TRTRI_ENTRY(s, float, float, long, ilp64)
