// The ILP64 complex double entry qorv_lapack_ztrtrs_omp_offload_ilp64.
#include "../eigen_entries.hpp"
QORV_OMP_TRTRS_ENTRY(z, std::complex<double>, double, long, ilp64)
