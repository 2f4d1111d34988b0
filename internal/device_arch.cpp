// The one architecture query of the library (device_arch), asked afresh on every call, and the code
// kept per device over it (running_arch: the Cholesky factorization and its batched forms).
#include <mutex>
#include <unordered_map>

#include <qorv_sycl_blas.hpp>
#include <sycl/sycl.hpp>

#include <qorv/plan.hpp>

namespace tavrin::qorv::lapack::internal {

int device_arch(sycl::queue& queue) {
  int status = 0;
  return gpu::get_architecture(&status, &queue);
}

}  // namespace tavrin::qorv::lapack::internal

namespace tavrin::qorv::gpu::internal {
namespace {

// One entry per device that has answered a non-zero code; entries are never replaced.
struct arch_cache {
  std::mutex mutex;
  std::unordered_map<sycl::device, int> codes;
};

arch_cache& cache() {
  static arch_cache* c = new arch_cache;  // never destroyed: in use until the process ends
  return *c;
}

}  // namespace

int running_arch(sycl::queue& queue) {
  const sycl::device device = queue.get_device();
  arch_cache& c = cache();
  {
    std::lock_guard<std::mutex> lock(c.mutex);
    const auto found = c.codes.find(device);
    if (found != c.codes.end()) return found->second;
  }
  // Asked outside the lock; concurrent first calls may both ask, and the first answer stays.
  const int code = lapack::internal::device_arch(queue);
  if (code == 0) return code;
  std::lock_guard<std::mutex> lock(c.mutex);
  return c.codes.emplace(device, code).first->second;
}

}  // namespace tavrin::qorv::gpu::internal
