// The public heevd, buffer form, for std::complex<float> and std::complex<double>.
#include "../standard.hpp"

QORV_INSTANTIATE_COMPLEX(QORV_HEEVD_BUF)
