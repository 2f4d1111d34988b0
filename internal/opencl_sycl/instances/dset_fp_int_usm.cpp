// Exported launcher dset_fp, the scalar store, on USM, double precision.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_USM(d, double, set_fp)
