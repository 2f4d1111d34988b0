// The LP64 complex double entry qorv_lapack_zgesvda_batch_omp_offload_lp64.
#include "../entries.hpp"
QORV_OMP_GESVDA_BATCH_STRIDED_ENTRY(z, std::complex<double>, double, int, lp64)
