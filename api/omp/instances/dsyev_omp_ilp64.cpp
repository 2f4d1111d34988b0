// The ILP64 double entry qorv_lapack_dsyev_omp_offload_ilp64.
#include "../eigen_entries.hpp"
QORV_OMP_SYEV_ENTRY(d, double, double, long, ilp64)
