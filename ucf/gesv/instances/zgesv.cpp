// gesv instances for complex_double: the fronts of both memory models, the public overloads and the query.
#include "../gesv.hpp"

QORV_INSTANTIATE_Z(QORV_GESV)
