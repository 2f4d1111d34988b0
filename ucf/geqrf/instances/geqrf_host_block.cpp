// The host block of the hybrid QR, shared by every element type and memory model.
#include <qorv_core_service.h>
#include <tavrin/qorv/exceptions.hpp>

#include <qorv/geqrf.hpp>

namespace tavrin::qorv::lapack::sptr {

host_span<std::byte, 1> host_alloc(std::int64_t bytes, const char* domain, const char* function) {
  void* p = bytes < 0 ? nullptr : qorv_serv_malloc(static_cast<std::size_t>(bytes), 64);
  if (p == nullptr) throw qorv::host_bad_alloc(domain, function);
  return {static_cast<std::byte*>(p), 0, bytes};
}

}  // namespace tavrin::qorv::lapack::sptr
