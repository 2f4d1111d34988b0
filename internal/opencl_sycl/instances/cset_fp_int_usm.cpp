// Exported launcher cset_fp, the scalar store, on USM, single complex.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_USM(c, std::complex<float>, set_fp)
