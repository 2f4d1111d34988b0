// The public hetrd, scratchpad query, for std::complex<float> and std::complex<double>.
#include "../tridiagonal.hpp"

QORV_TRIDIAGONAL_SCRATCHPAD_DEFINE(hetrd)
QORV_INSTANTIATE_COMPLEX(QORV_HETRD_SCRATCHPAD)
