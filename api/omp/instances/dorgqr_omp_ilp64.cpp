// The ILP64 double entry qorv_lapack_dorgqr_omp_offload_ilp64.
#include "../eigen_entries.hpp"
QORV_OMP_ORGQR_ENTRY(d, double, double, long, ilp64)
