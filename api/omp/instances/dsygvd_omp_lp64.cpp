// The LP64 double entry qorv_lapack_dsygvd_omp_offload_lp64.
#include "../eigen_entries.hpp"
QORV_OMP_SYGVD_ENTRY(d, double, double, int, lp64)
