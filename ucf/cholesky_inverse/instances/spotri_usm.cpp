// potri on USM for float: front end and dispatcher.
#include "../potri.hpp"
QORV_INSTANTIATE_S(QORV_POTRI_USM)
