// The LP64 complex float entry qorv_lapack_cgeqrf_omp_offload_lp64.
#include "../solver_entries.hpp"
QORV_OMP_GEQRF_ENTRY(c, std::complex<float>, float, int, lp64)
