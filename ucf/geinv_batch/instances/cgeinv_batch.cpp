// geinv_batch instances for complex_float: the front, the dispatch, the public overload and the query.
#include "../geinv_batch.hpp"

QORV_INSTANTIATE_C(QORV_GEINV_BATCH)
