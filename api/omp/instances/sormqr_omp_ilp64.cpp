// The ILP64 float entry qorv_lapack_sormqr_omp_offload_ilp64.
#include "../eigen_entries.hpp"
QORV_OMP_ORMQR_ENTRY(s, float, float, long, ilp64)
