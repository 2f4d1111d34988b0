// The ILP64 float entry qorv_lapack_ssteqr_omp_offload_ilp64.
#include "../eigen_entries.hpp"
QORV_OMP_STEQR_ENTRY(s, float, float, long, ilp64)
