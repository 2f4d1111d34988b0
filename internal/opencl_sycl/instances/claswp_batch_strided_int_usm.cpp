// Exported launchers claswp_batch_strided and claswp_batch_strided_dvec, the batched row interchanges, on USM, single complex.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_USM(c, std::complex<float>, laswp_batch_strided)
QORV_LAUNCH_DVEC_ENTRY(c, std::complex<float>)
