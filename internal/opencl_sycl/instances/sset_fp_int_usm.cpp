// Exported launcher sset_fp, the scalar store, on USM, single precision.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_USM(s, float, set_fp)
