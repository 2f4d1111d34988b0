// gesv instances for complex_float: the fronts of both memory models, the public overloads and the query.
#include "../gesv.hpp"

QORV_INSTANTIATE_C(QORV_GESV)
