// The LP64 complex float entry qorv_lapack_chegvx_omp_offload_lp64.
#include "../eigen_entries.hpp"
QORV_OMP_HEGVX_ENTRY(c, std::complex<float>, float, int, lp64)
