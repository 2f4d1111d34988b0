// The public heevx, buffer form, for std::complex<float> and std::complex<double>.
#include "../expert.hpp"

QORV_INSTANTIATE_COMPLEX(QORV_HEEVX_BUF)
