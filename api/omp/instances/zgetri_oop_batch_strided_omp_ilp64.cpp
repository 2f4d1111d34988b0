// The ILP64 complex double entry qorv_lapack_zgetri_oop_batch_strided_omp_offload_ilp64.
#include "../batch_entries.hpp"
QORV_OMP_GETRI_OOP_BATCH_STRIDED_ENTRY(z, std::complex<double>, double, long, ilp64)
