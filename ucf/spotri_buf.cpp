// potri on buffers for float: front end, dispatcher and GPU algorithm.
#include "cholesky_inverse/potri.hpp"
QORV_INSTANTIATE_S(QORV_POTRI_BUF)
