// The LP64 double entry qorv_lapack_dgetri_oop_batch_omp_offload_lp64.
#include "../batch_entries.hpp"
QORV_OMP_GETRI_OOP_BATCH_ENTRY(d, double, double, int, lp64)
