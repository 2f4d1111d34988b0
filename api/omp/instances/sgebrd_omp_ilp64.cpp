// The ILP64 float entry qorv_lapack_sgebrd_omp_offload_ilp64.
#include "../entries.hpp"
QORV_OMP_GEBRD_ENTRY(s, float, float, long, ilp64)
