// The LP64 float entry qorv_lapack_ssygvd_omp_offload_lp64.
#include "../eigen_entries.hpp"
QORV_OMP_SYGVD_ENTRY(s, float, float, int, lp64)
