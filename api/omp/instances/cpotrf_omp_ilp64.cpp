// The ILP64 complex float entry qorv_lapack_cpotrf_omp_offload_ilp64.
#include "../solver_entries.hpp"
QORV_OMP_POTRF_ENTRY(c, std::complex<float>, float, long, ilp64)
