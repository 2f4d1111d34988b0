// The LP64 complex double entry qorv_lapack_zgetrfnp_omp_offload_lp64.
#include "../entries.hpp"
QORV_OMP_GETRFNP_ENTRY(z, std::complex<double>, double, int, lp64)
