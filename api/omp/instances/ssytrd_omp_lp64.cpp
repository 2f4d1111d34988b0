// The LP64 float entry qorv_lapack_ssytrd_omp_offload_lp64.
#include "../eigen_entries.hpp"
QORV_OMP_SYTRD_ENTRY(s, float, float, int, lp64)
