// Grouped getrs_batch instances for complex_double: the front, the roads and kernels, the public overload and the query.
#include "../getrs_batch_group.hpp"

QORV_INSTANTIATE_Z(QORV_GETRS_BATCH_GROUP)
