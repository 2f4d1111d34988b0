// The LP64 double entry qorv_lapack_dgebrd_omp_offload_lp64.
#include "../entries.hpp"
QORV_OMP_GEBRD_ENTRY(d, double, double, int, lp64)
