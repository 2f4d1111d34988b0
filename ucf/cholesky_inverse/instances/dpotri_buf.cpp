// potri on buffers for double: front end, dispatcher and GPU algorithm.
#include "../potri.hpp"
QORV_INSTANTIATE_D(QORV_POTRI_BUF)
