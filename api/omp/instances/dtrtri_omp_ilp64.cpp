// The ILP64 double entry qorv_lapack_dtrtri_omp_offload_ilp64.
#include "../solver_entries.hpp"
QORV_OMP_TRTRI_ENTRY(d, double, double, long, ilp64)
