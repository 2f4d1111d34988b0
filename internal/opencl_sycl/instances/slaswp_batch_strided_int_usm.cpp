// Exported launchers slaswp_batch_strided and slaswp_batch_strided_dvec, the batched row interchanges, on USM, single precision.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_USM(s, float, laswp_batch_strided)
QORV_LAUNCH_DVEC_ENTRY(s, float)
