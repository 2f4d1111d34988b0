// Exported launcher clacpy_all, the matrix copy, on USM, single complex.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_USM(c, std::complex<float>, lacpy_all)
