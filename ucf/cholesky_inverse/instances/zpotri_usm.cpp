// potri on USM for std::complex<double>: front end and dispatcher.
#include "../potri.hpp"
QORV_INSTANTIATE_Z(QORV_POTRI_USM)
