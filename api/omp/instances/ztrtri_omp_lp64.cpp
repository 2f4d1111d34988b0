// The LP64 complex double entry qorv_lapack_ztrtri_omp_offload_lp64.
#include "../solver_entries.hpp"
QORV_OMP_TRTRI_ENTRY(z, std::complex<double>, double, int, lp64)
