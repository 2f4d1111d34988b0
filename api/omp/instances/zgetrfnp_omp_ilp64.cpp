// The ILP64 complex double entry qorv_lapack_zgetrfnp_omp_offload_ilp64.
#include "../entries.hpp"
QORV_OMP_GETRFNP_ENTRY(z, std::complex<double>, double, long, ilp64)
