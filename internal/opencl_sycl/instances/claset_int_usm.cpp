// Exported launcher claset, the matrix fill, on USM, single complex.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_USM(c, std::complex<float>, laset)
