// The LP64 complex double entry qorv_lapack_zhegvd_omp_offload_lp64.
#include "../eigen_entries.hpp"
QORV_OMP_HEGVD_ENTRY(z, std::complex<double>, double, int, lp64)
