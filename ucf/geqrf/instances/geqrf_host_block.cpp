// The host block of the hybrid QR, shared by every element type and memory model.
#include <sycl/sycl.hpp>
#include <tavrin/qorv/exceptions.hpp>

#include <qorv/geqrf.hpp>

namespace tavrin::qorv::lapack::sptr {

host_span<std::byte, 1> host_alloc(const sycl::queue& queue, std::int64_t bytes, const char* domain,
                                   const char* function) {
  void* p = bytes < 0 ? nullptr
                      : sycl::aligned_alloc_host(64, static_cast<std::size_t>(bytes > 0 ? bytes : 1),
                                                 queue.get_context());
  if (p == nullptr) throw qorv::host_bad_alloc(domain, function);
  return {static_cast<std::byte*>(p), 0, bytes};
}

}  // namespace tavrin::qorv::lapack::sptr
