// Exported launcher zset_fp, the scalar store, on USM, double complex.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_USM(z, std::complex<double>, set_fp)
