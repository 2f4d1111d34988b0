// The ILP64 double entry qorv_lapack_dsygvd_omp_offload_ilp64.
#include "../eigen_entries.hpp"
QORV_OMP_SYGVD_ENTRY(d, double, double, long, ilp64)
