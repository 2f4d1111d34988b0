// gesv instances for double: the fronts of both memory models, the public overloads and the query.
#include "../gesv.hpp"

QORV_INSTANTIATE_D(QORV_GESV)
