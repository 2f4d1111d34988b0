// The ILP64 double entry qorv_lapack_dgetri_omp_offload_ilp64.
#include "../entries.hpp"
QORV_OMP_GETRI_ENTRY(d, double, double, long, ilp64)
