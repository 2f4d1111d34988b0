// The public heevd, scratchpad query, for std::complex<float> and std::complex<double>.
#include "../standard.hpp"

QORV_STANDARD_EIGEN_SCRATCHPAD_DEFINE(heevd, job, true)
QORV_INSTANTIATE_COMPLEX(QORV_HEEVD_SCRATCHPAD)
