// geinv_batch instances for float: the front, the dispatch, the public overload and the query.
#include "../geinv_batch.hpp"

QORV_INSTANTIATE_S(QORV_GEINV_BATCH)
