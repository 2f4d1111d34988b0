// Exported launchers dlaswp_batch_strided and dlaswp_batch_strided_dvec, the batched row interchanges, on USM, double precision.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_USM(d, double, laswp_batch_strided)
QORV_LAUNCH_DVEC_ENTRY(d, double)
