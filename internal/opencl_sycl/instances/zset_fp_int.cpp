// Exported launcher zset_fp, the scalar store, on buffers, double complex.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_BUF(z, std::complex<double>, set_fp)
