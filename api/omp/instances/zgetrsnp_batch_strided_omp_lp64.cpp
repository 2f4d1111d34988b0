// The LP64 complex double entry qorv_lapack_zgetrsnp_batch_strided_omp_offload_lp64.
#include "../batch_entries.hpp"
QORV_OMP_GETRSNP_BATCH_STRIDED_ENTRY(z, std::complex<double>, double, int, lp64)
