// The LP64 complex float entry qorv_lapack_cheevx_omp_offload_lp64.
#include "../eigen_entries.hpp"
QORV_OMP_HEEVX_ENTRY(c, std::complex<float>, float, int, lp64)
