// potri on USM for float: front end and dispatcher.
#include "cholesky_inverse/potri.hpp"
QORV_INSTANTIATE_S(QORV_POTRI_USM)
