// The public hetrd, buffer form, for std::complex<float> and std::complex<double>.
#include "../tridiagonal.hpp"

QORV_INSTANTIATE_COMPLEX(QORV_HETRD_BUF)
