// The LP64 complex double entry qorv_lapack_zhegvx_omp_offload_lp64.
#include "../eigen_entries.hpp"
QORV_OMP_HEGVX_ENTRY(z, std::complex<double>, double, int, lp64)
