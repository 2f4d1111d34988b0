// potri on buffers for float: front end, dispatcher and GPU algorithm.
#include "../potri.hpp"
QORV_INSTANTIATE_S(QORV_POTRI_BUF)
