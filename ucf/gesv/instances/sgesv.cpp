// gesv instances for float: the fronts of both memory models, the public overloads and the query.
#include "../gesv.hpp"

QORV_INSTANTIATE_S(QORV_GESV)
