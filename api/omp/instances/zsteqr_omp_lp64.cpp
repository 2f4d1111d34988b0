// The LP64 complex double entry qorv_lapack_zsteqr_omp_offload_lp64.
#include "../eigen_entries.hpp"
QORV_OMP_STEQR_ENTRY(z, std::complex<double>, double, int, lp64)
