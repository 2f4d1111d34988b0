// The ILP64 float entry qorv_lapack_ssygvd_omp_offload_ilp64.
#include "../eigen_entries.hpp"
QORV_OMP_SYGVD_ENTRY(s, float, float, long, ilp64)
