// The ILP64 double entry qorv_lapack_dsteqr_omp_offload_ilp64.
#include "../eigen_entries.hpp"
QORV_OMP_STEQR_ENTRY(d, double, double, long, ilp64)
