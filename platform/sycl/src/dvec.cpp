// The dvec launch checks and the record of dvec launches that tests read.
#include <sycl/ext/dvec.hpp>
#include <sycl/ext/standin/testing.hpp>

#include <atomic>
#include <cstdio>
#include <mutex>

namespace sycl::ext {
namespace {
// Off unless a test records: a program's launches leave nothing behind.
std::atomic<bool> recording{false};
std::mutex launches_lock;
// Callers must hold launches_lock while they use the returned reference.
std::vector<dvec::launch_record>& launches() {
  static std::vector<dvec::launch_record> log;
  return log;
}
}  // namespace

namespace dvec::detail {

// Always throws. snprintf cuts a message that would not fit in the buffer instead of writing past
// it.
void misaligned(const char* what, const void* p, std::size_t alignment) {
  char text[128];
  std::snprintf(text, sizeof text, "dvec %s at %p: the address is not %zu-byte aligned", what, p, alignment);
  throw sycl::exception(sycl::make_error_code(sycl::errc::kernel), text);
}

void check_range(const char* name, const std::size_t* global, const std::size_t* local, int dims) {
  constexpr std::size_t limit = 2147483647u;
  std::size_t product = 1;
  for (int d = 0; d < dims; ++d) {
    // A zero extent counts as 1 so that it cannot hide the others: {0, 65536, 65536} reaches
    // 4294967296 and is refused. The product cannot wrap unnoticed, since an extent above the
    // limit is refused in the same pass.
    product *= global[d] == 0 ? 1 : global[d];
    if (global[d] > limit || product > limit || local[d] == 0 || (global[d] % local[d]) != 0)
      throw sycl::exception(sycl::make_error_code(sycl::errc::nd_range),
                            std::string("dvec kernel ") + name + ": the nd-range is out of the device's limits");
  }
}

void record_launch(const char* name, const kernel_properties& properties, const std::size_t* global,
                   const std::size_t* local, int dims) {
  // Cheap way out without the lock for the usual case of no recording.
  if (!recording.load(std::memory_order_relaxed)) return;
  launch_record record{name, properties, std::vector<std::size_t>(global, global + dims),
                       std::vector<std::size_t>(local, local + dims)};
  std::lock_guard<std::mutex> hold(launches_lock);
  // Tested again under the lock, because recording may have been switched off while the record was
  // being built.
  if (recording.load(std::memory_order_relaxed)) launches().push_back(std::move(record));
}

}  // namespace dvec::detail

namespace standin {
void record_dvec_launches(bool on) {
  std::lock_guard<std::mutex> hold(launches_lock);
  // Changed under the lock, so no launch can slip a record in between the switch and the clearing.
  // Switching on also starts from an empty log.
  recording.store(on, std::memory_order_relaxed);
  launches().clear();
  if (!on) launches().shrink_to_fit();
}
std::vector<dvec::launch_record> dvec_launches() {
  std::lock_guard<std::mutex> hold(launches_lock);
  return launches();
}
void clear_dvec_launches() {
  std::lock_guard<std::mutex> hold(launches_lock);
  launches().clear();
}
}  // namespace standin
}  // namespace sycl::ext
