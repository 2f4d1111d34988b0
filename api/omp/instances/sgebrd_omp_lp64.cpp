// The LP64 float entry qorv_lapack_sgebrd_omp_offload_lp64.
#include "../entries.hpp"
QORV_OMP_GEBRD_ENTRY(s, float, float, int, lp64)
