// The LP64 double entry qorv_lapack_dgetrs_omp_offload_lp64.
#include "../entries.hpp"
QORV_OMP_GETRS_ENTRY(d, double, double, int, lp64)
