// The ILP64 float entry qorv_lapack_sgetri_oop_batch_omp_offload_ilp64.
#include "../batch_entries.hpp"
QORV_OMP_GETRI_OOP_BATCH_ENTRY(s, float, float, long, ilp64)
