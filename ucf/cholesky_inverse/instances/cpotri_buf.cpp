// potri on buffers for std::complex<float>: front end, dispatcher and GPU algorithm.
#include "../potri.hpp"
QORV_INSTANTIATE_C(QORV_POTRI_BUF)
