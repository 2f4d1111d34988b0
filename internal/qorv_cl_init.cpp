// Runs both run-time loaders: the OpenCL library first, then the OpenMP offload runtime.
#include <qorv/cl_loader.h>
#include <qorv/omp_loader.h>

extern "C" int qorv_cl_init(void) noexcept {
  if (qorv_cl_load_lib() != 0) return -1;
  if (qorv_omp_load_lib() != 0) return -2;
  return 0;
}
