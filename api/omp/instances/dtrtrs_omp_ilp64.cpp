// The ILP64 double entry qorv_lapack_dtrtrs_omp_offload_ilp64.
#include "../eigen_entries.hpp"
QORV_OMP_TRTRS_ENTRY(d, double, double, long, ilp64)
