// The public hetrd, USM form, for std::complex<float> and std::complex<double>.
#include "../tridiagonal.hpp"

QORV_INSTANTIATE_COMPLEX(QORV_HETRD_USM)
