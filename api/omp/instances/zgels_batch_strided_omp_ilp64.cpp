// The ILP64 complex double entry qorv_lapack_zgels_batch_strided_omp_offload_ilp64.
#include "../solver_entries.hpp"
QORV_OMP_GELS_BATCH_STRIDED_ENTRY(z, std::complex<double>, double, long, ilp64)
