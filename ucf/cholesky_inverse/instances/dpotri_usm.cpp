// potri on USM for double: front end and dispatcher.
#include "../potri.hpp"
QORV_INSTANTIATE_D(QORV_POTRI_USM)
