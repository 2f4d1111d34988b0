// The public heev, scratchpad query, for std::complex<float> and std::complex<double>.
#include "../standard.hpp"

QORV_STANDARD_EIGEN_SCRATCHPAD_DEFINE(heev, compz, false)
QORV_INSTANTIATE_COMPLEX(QORV_HEEV_SCRATCHPAD)
