// Exported launcher cset_fp, the scalar store, on buffers, single complex.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_BUF(c, std::complex<float>, set_fp)
