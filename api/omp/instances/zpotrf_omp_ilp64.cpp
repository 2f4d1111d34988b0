// The ILP64 complex double entry qorv_lapack_zpotrf_omp_offload_ilp64.
#include "../solver_entries.hpp"
QORV_OMP_POTRF_ENTRY(z, std::complex<double>, double, long, ilp64)
