// Exported launcher zlaset, the matrix fill, on USM, double complex.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_USM(z, std::complex<double>, laset)
