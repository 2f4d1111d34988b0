// The LP64 double entry qorv_lapack_dsyevx_omp_offload_lp64.
#include "../eigen_entries.hpp"
QORV_OMP_SYEVX_ENTRY(d, double, double, int, lp64)
