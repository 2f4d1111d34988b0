// The ILP64 complex double entry qorv_lapack_zgetrf_omp_offload_ilp64.
#include "../entries.hpp"
QORV_OMP_GETRF_ENTRY(z, std::complex<double>, double, long, ilp64)
