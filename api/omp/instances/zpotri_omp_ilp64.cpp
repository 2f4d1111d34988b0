// The ILP64 complex double entry qorv_lapack_zpotri_omp_offload_ilp64.
#include "../solver_entries.hpp"
QORV_OMP_POTRI_ENTRY(z, std::complex<double>, double, long, ilp64)
