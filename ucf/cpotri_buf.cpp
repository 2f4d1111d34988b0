// potri on buffers for std::complex<float>: front end, dispatcher and GPU algorithm.
#include "cholesky_inverse/potri.hpp"
QORV_INSTANTIATE_C(QORV_POTRI_BUF)
