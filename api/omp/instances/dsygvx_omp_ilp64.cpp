// The ILP64 double entry qorv_lapack_dsygvx_omp_offload_ilp64.
#include "../eigen_entries.hpp"
QORV_OMP_SYGVX_ENTRY(d, double, double, long, ilp64)
