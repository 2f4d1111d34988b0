// Grouped getrs_batch instances for float: the front, the roads and kernels, the public overload and the query.
#include "../getrs_batch_group.hpp"

QORV_INSTANTIATE_S(QORV_GETRS_BATCH_GROUP)
