// geinv_batch instances for complex_double: the front, the dispatch, the public overload and the query.
#include "../geinv_batch.hpp"

QORV_INSTANTIATE_Z(QORV_GEINV_BATCH)
