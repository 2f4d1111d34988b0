// potri on USM for std::complex<float>: front end and dispatcher.
#include "../potri.hpp"
QORV_INSTANTIATE_C(QORV_POTRI_USM)
