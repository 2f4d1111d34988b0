// geinv_batch instances for double: the front, the dispatch, the public overload and the query.
#include "../geinv_batch.hpp"

QORV_INSTANTIATE_D(QORV_GEINV_BATCH)
