// The public heevx, scratchpad query, for std::complex<float> and std::complex<double>.
#include "../expert.hpp"

QORV_EXPERT_EIGEN_SCRATCHPAD_DEFINE(heevx)
QORV_INSTANTIATE_COMPLEX(QORV_HEEVX_SCRATCHPAD)
