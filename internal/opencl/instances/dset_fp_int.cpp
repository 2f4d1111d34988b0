// Exported entry qorv_lapack_internal_dset_fp, the single-element store on OpenCL buffers, double precision.
#include "../entries.hpp"
QORV_CL_ENTRY(d, double, set_fp)
