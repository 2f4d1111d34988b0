// The public hegvx, scratchpad query, for std::complex<float> and std::complex<double>.
#include "../generalized.hpp"

QORV_GENERALIZED_X_SCRATCHPAD_DEFINE(hegvx)
QORV_INSTANTIATE_COMPLEX(QORV_HEGVX_SCRATCHPAD)
