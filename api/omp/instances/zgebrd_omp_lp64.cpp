// The LP64 complex double entry qorv_lapack_zgebrd_omp_offload_lp64.
#include "../entries.hpp"
QORV_OMP_GEBRD_ENTRY(z, std::complex<double>, double, int, lp64)
