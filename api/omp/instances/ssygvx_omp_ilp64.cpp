// The ILP64 float entry qorv_lapack_ssygvx_omp_offload_ilp64.
#include "../eigen_entries.hpp"
QORV_OMP_SYGVX_ENTRY(s, float, float, long, ilp64)
