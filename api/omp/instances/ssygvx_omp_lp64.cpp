// The LP64 float entry qorv_lapack_ssygvx_omp_offload_lp64.
#include "../eigen_entries.hpp"
QORV_OMP_SYGVX_ENTRY(s, float, float, int, lp64)
