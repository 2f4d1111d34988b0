// The LP64 double entry qorv_lapack_dgetri_omp_offload_lp64.
#include "../entries.hpp"
QORV_OMP_GETRI_ENTRY(d, double, double, int, lp64)
