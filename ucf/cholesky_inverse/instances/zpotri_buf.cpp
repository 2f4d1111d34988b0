// potri on buffers for std::complex<double>: front end, dispatcher and GPU algorithm.
#include "../potri.hpp"
QORV_INSTANTIATE_Z(QORV_POTRI_BUF)
