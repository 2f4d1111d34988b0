// The ILP64 complex float entry qorv_lapack_chegvd_omp_offload_ilp64.
#include "../eigen_entries.hpp"
QORV_OMP_HEGVD_ENTRY(c, std::complex<float>, float, long, ilp64)
