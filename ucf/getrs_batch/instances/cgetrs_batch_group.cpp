// Grouped getrs_batch instances for complex_float: the front, the roads and kernels, the public overload and the query.
#include "../getrs_batch_group.hpp"

QORV_INSTANTIATE_C(QORV_GETRS_BATCH_GROUP)
