// Q generation and Q application for one element type: public overloads, queries, fronts and internals.
#include "../front.hpp"

QORV_INSTANTIATE_D(QORV_ORTHOGONAL)
