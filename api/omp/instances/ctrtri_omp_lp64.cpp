// The LP64 complex float entry qorv_lapack_ctrtri_omp_offload_lp64.
#include "../solver_entries.hpp"
QORV_OMP_TRTRI_ENTRY(c, std::complex<float>, float, int, lp64)
