// The public hegvd, USM form, for std::complex<float> and std::complex<double>.
#include "../generalized.hpp"

QORV_INSTANTIATE_COMPLEX(QORV_HEGVD_USM)
