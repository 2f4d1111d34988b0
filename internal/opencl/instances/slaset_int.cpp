// Exported entry qorv_lapack_internal_slaset, the matrix fill on OpenCL buffers, single precision.
#include "../entries.hpp"
QORV_CL_ENTRY(s, float, laset)
