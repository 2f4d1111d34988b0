// The ILP64 double entry qorv_lapack_dsyevx_omp_offload_ilp64.
#include "../eigen_entries.hpp"
QORV_OMP_SYEVX_ENTRY(d, double, double, long, ilp64)
