// The LP64 complex float entry qorv_lapack_cpotrf_omp_offload_lp64.
#include "../solver_entries.hpp"
QORV_OMP_POTRF_ENTRY(c, std::complex<float>, float, int, lp64)
