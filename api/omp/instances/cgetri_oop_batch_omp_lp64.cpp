// The LP64 complex float entry qorv_lapack_cgetri_oop_batch_omp_offload_lp64.
#include "../batch_entries.hpp"
QORV_OMP_GETRI_OOP_BATCH_ENTRY(c, std::complex<float>, float, int, lp64)
