// The ILP64 complex double entry qorv_lapack_ztrtri_omp_offload_ilp64.
#include "../solver_entries.hpp"
QORV_OMP_TRTRI_ENTRY(z, std::complex<double>, double, long, ilp64)
