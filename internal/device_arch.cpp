// The one architecture query of the library, asked afresh on every call (running_arch keeps its
// answer per device).
#include <qorv_sycl_blas.hpp>
#include <sycl/sycl.hpp>

#include <qorv/plan.hpp>

namespace tavrin::qorv::lapack::internal {

int device_arch(sycl::queue& queue) {
  int status = 0;
  return gpu::get_architecture(&status, &queue);
}

}  // namespace tavrin::qorv::lapack::internal
