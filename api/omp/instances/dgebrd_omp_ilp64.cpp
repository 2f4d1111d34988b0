// The ILP64 double entry qorv_lapack_dgebrd_omp_offload_ilp64.
#include "../entries.hpp"
QORV_OMP_GEBRD_ENTRY(d, double, double, long, ilp64)
