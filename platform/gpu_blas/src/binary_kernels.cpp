// The binary-kernel service: GPU ELF images of the code-6 generation become kernel objects of the
// emulated GPU that run on its instruction-set simulator, kept in a process-wide cache.
#include <qorv_sycl_blas.hpp>

#include <atomic>
#include <functional>
#include <map>
#include <vector>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include <qorv_gpu_isa.hpp>
#include <sycl/detail/pool.hpp>

#include "qorv_sycl_blas_testing.hpp"

namespace tavrin::qorv::gpu {
namespace {

constexpr int data_centre_generation = 6;

std::atomic<unsigned long long> executed{0};
std::atomic<unsigned long long> simulated_ns{0};
std::mutex launches_lock;
// The names of the images launched, in launch order, while a test records them (off unless one does).
bool recording = false;
std::vector<std::string> launched;
// Launches per image name over the process: as many entries as the program has kernels.
std::map<std::string, unsigned long long>& launches() {
  static auto* kept = new std::map<std::string, unsigned long long>();
  return *kept;
}

// One image, run by the simulator; register accesses the scoreboard fields leave uncovered fail the
// command, as a real device would compute garbage.
class simulated_kernel : public sycl::detail::native_kernel {
 public:
  // Decoded once, here: the launches only execute.
  explicit simulated_kernel(qorv_gpu_isa::kernel_image image)
      : name_(image.name), program_(qorv_gpu_isa::decode(std::move(image))) {}
  std::string name() const override { return name_; }
  void launch(const std::size_t* global, const std::size_t* local, int,
              const std::vector<sycl::detail::kernel_argument>& arguments) const override {
    std::vector<std::vector<unsigned char>> bytes;
    bytes.reserve(arguments.size());
    for (const auto& a : arguments) bytes.push_back(a.bytes);
    const std::uint64_t start = sycl::detail::steady_ns();
    // The device's compute units are the runtime's workers: the work-groups spread over them.
    const auto report = qorv_gpu_isa::launch(
        *program_, {global[0], global[1], global[2]}, {local[0], local[1], local[2]}, bytes,
        [](std::size_t count, std::function<void(std::size_t)> const& body) {
          sycl::detail::parallel_for_each_index(count, body);
        });
    executed.fetch_add(report.instructions, std::memory_order_relaxed);
    simulated_ns.fetch_add(sycl::detail::steady_ns() - start, std::memory_order_relaxed);
    {
      std::lock_guard<std::mutex> lock(launches_lock);
      if (recording) launched.push_back(name_);
      ++launches()[name_];
    }
    if (!report.hazards.empty()) throw qorv_gpu_isa::fault("scoreboard hazard: " + report.hazards.front());
  }

 private:
  std::string name_;
  std::shared_ptr<const qorv_gpu_isa::program> program_;
};

struct entry {
  sycl::context context;
  sycl::device device;
  std::string key;
  std::string name;
  std::unique_ptr<sycl::kernel> kernel;
  qorv_gpu_kernel_struct_t record;
};

// A kernel object belongs to the context and device it was built for: the cache is keyed by both, so
// that a queue of another context or device never receives it.
std::mutex cache_lock;
std::vector<std::unique_ptr<entry>>& cache() {
  static auto* kept = new std::vector<std::unique_ptr<entry>>();
  return *kept;
}

std::string key_of(const char* key, int length) {
  return key && length > 0 ? std::string(key, std::size_t(length)) : std::string();
}

entry* find(sycl::queue const& queue, const char* name, std::string const& key) {
  const auto context = queue.get_context();
  const auto device = queue.get_device();
  for (auto& e : cache())
    if (e->context == context && e->device == device && e->name == name && e->key == key) return e.get();
  return nullptr;
}

}  // namespace

qorv_gpu_kernel_struct_t* qorv_gpu_get_binary_kernel_ext(int* status, sycl::queue* queue, int,
                                                         const qorv_gpu_binary_kernel_t* binary,
                                                         const char* name, const char* key, int key_length,
                                                         void*, int) {
  int dummy = 0;
  int& st = status ? *status : dummy;
  st = -1;
  if (queue == nullptr || binary == nullptr || binary->data == nullptr || name == nullptr) return nullptr;
  int arch_status = 0;
  if (get_architecture(&arch_status, queue) != data_centre_generation || !queue->get_device().is_gpu())
    return nullptr;
  if (!qorv_gpu_isa::is_image(binary->data, std::size_t(binary->size))) return nullptr;
  std::lock_guard<std::mutex> lock(cache_lock);
  entry* slot = find(*queue, name, key_of(key, key_length));
  if (!slot) {
    try {
      auto image = qorv_gpu_isa::read_image(binary->data, std::size_t(binary->size));
      auto made = std::make_unique<entry>(entry{queue->get_context(), queue->get_device(), key_of(key, key_length),
                                                name, nullptr, {}});
      made->kernel = std::make_unique<sycl::kernel>(
          sycl::make_native_kernel(std::make_shared<simulated_kernel>(std::move(image))));
      made->record = {made->name.c_str(), std::uint64_t(key_length > 0 ? key_length : 0), made->kernel.get()};
      slot = made.get();
      cache().push_back(std::move(made));
    } catch (const qorv_gpu_isa::fault&) {
      return nullptr;
    }
  }
  st = 0;
  return &slot->record;
}

qorv_gpu_kernel_struct_t* qorv_gpu_get_cached_kernel(int* status, sycl::queue* queue, int, const char* name,
                                                     const char* key, int key_length, void*, void*) {
  std::lock_guard<std::mutex> lock(cache_lock);
  entry* e = queue && name ? find(*queue, name, key_of(key, key_length)) : nullptr;
  if (status) *status = e ? 0 : -1;
  return e ? &e->record : nullptr;
}

namespace testing {
unsigned long long simulated_instructions() { return executed.load(std::memory_order_relaxed); }
unsigned long long simulated_nanoseconds() { return simulated_ns.load(std::memory_order_relaxed); }
std::vector<std::string> simulated_launches() {
  std::lock_guard<std::mutex> lock(launches_lock);
  return launched;
}
void clear_simulated_launches() {
  std::lock_guard<std::mutex> lock(launches_lock);
  launched.clear();
}
void record_simulated_launches(bool on) {
  std::lock_guard<std::mutex> lock(launches_lock);
  recording = on;
  launched.clear();
  if (!on) launched.shrink_to_fit();
}
unsigned long long simulated_launches(const std::string& name) {
  std::lock_guard<std::mutex> lock(launches_lock);
  const auto at = launches().find(name);
  return at == launches().end() ? 0 : at->second;
}
}  // namespace testing

}  // namespace tavrin::qorv::gpu
