// The public hegvd, scratchpad query, for std::complex<float> and std::complex<double>.
#include "../generalized.hpp"

QORV_GENERALIZED_DC_SCRATCHPAD_DEFINE(hegvd)
QORV_INSTANTIATE_COMPLEX(QORV_HEGVD_SCRATCHPAD)
