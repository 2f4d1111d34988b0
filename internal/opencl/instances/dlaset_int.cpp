// Exported entry qorv_lapack_internal_dlaset, the matrix fill on OpenCL buffers, double precision.
#include "../entries.hpp"
QORV_CL_ENTRY(d, double, laset)
