// Exported launchers zlaswp_batch_strided and zlaswp_batch_strided_dvec, the batched row interchanges, on USM, double complex.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_USM(z, std::complex<double>, laswp_batch_strided)
QORV_LAUNCH_DVEC_ENTRY(z, std::complex<double>)
