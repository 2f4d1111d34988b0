// The ILP64 complex double entry qorv_lapack_zgebrd_omp_offload_ilp64.
#include "../entries.hpp"
QORV_OMP_GEBRD_ENTRY(z, std::complex<double>, double, long, ilp64)
