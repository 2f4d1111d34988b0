// potri on USM for std::complex<float>: front end and dispatcher.
#include "cholesky_inverse/potri.hpp"
QORV_INSTANTIATE_C(QORV_POTRI_USM)
