// The binary-kernel service: GPU ELF images of the code-6 generation become kernel objects of the
// emulated GPU that run on its instruction-set simulator, kept per context while the context lives, over the
// programs decoded once per device.
#include <qorv_sycl_blas.hpp>

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <vector>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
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
  // Decoded once per device, before: the launches only execute.
  simulated_kernel(std::string name, std::shared_ptr<const qorv_gpu_isa::program> program)
      : name_(std::move(name)), program_(std::move(program)) {}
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

// What the service keeps, in two tables under one lock:
// - per device and (name, key), the simulator's decoded program of the latest `kept_programs` distinct images:
//   decoding is the costly part of making a kernel object and depends on the device alone, so a new context
//   takes the device's program;
// - per (context, device, name, key), the kernel object built for the context and its record, which callers hold
//   while they launch. A kernel object belongs to the context and device it was built for, so that a queue of
//   another context or device never receives it; the entry does not hold its context, and goes once the context
//   is gone (the next build sweeps such entries away).
constexpr std::size_t kept_programs = 32;

struct prepared {
  sycl::device device;
  std::string name;
  std::string key;
  std::string image_name;  // the name the image gives its kernel, which the launches count
  std::shared_ptr<const qorv_gpu_isa::program> program;
};

struct kernel_key {
  const void* context;  // the identity of a live context: `alive` of the entry tells it from a later one
  sycl::device device;
  std::string name;
  std::string key;
  bool operator==(const kernel_key& o) const {
    return context == o.context && device == o.device && name == o.name && key == o.key;
  }
};
struct kernel_key_hash {
  std::size_t operator()(const kernel_key& k) const noexcept {
    std::size_t h = std::hash<const void*>()(k.context);
    for (std::size_t part : {std::hash<sycl::device>()(k.device), std::hash<std::string>()(k.name),
                             std::hash<std::string>()(k.key)})
      h ^= part + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    return h;
  }
};

struct entry {
  std::weak_ptr<const void> alive;  // expired once the context is gone
  std::string name;                 // the record's text
  std::unique_ptr<sycl::kernel> kernel;
  qorv_gpu_kernel_struct_t record;
};

struct service_cache {
  std::mutex lock;
  std::vector<prepared> programs;  // most recently used first, at most kept_programs
  std::unordered_map<kernel_key, std::unique_ptr<entry>, kernel_key_hash> kernels;
};
service_cache& cache() {
  static auto* kept = new service_cache();  // lives past every static destructor
  return *kept;
}

std::string key_of(const char* key, int length) {
  return key && length > 0 ? std::string(key, std::size_t(length)) : std::string();
}

// The key of the queue's context and device under (name, key), and the context's reference.
kernel_key key_for(sycl::queue const& queue, std::weak_ptr<const void>& alive, const char* name, std::string key) {
  alive = sycl::detail::weak_reference(queue.get_context());
  return {alive.lock().get(), queue.get_device(), name, std::move(key)};
}

// The entry kept under k, or null; an entry whose context is gone (its address now another context's) leaves.
entry* find(service_cache& c, kernel_key const& k) {
  const auto at = c.kernels.find(k);
  if (at == c.kernels.end()) return nullptr;
  if (!at->second->alive.expired()) return at->second.get();
  c.kernels.erase(at);
  return nullptr;
}

// The device's decoded program of the image under (name, key), decoding it when the device has none kept.
const prepared& program_for(service_cache& c, kernel_key const& k, const qorv_gpu_binary_kernel_t& binary) {
  auto at = std::find_if(c.programs.begin(), c.programs.end(), [&](const prepared& p) {
    return p.device == k.device && p.name == k.name && p.key == k.key;
  });
  if (at == c.programs.end()) {
    auto image = qorv_gpu_isa::read_image(binary.data, std::size_t(binary.size));
    std::string image_name = image.name;
    prepared made{k.device, k.name, k.key, std::move(image_name), qorv_gpu_isa::decode(std::move(image))};
    if (c.programs.size() == kept_programs) c.programs.pop_back();
    c.programs.insert(c.programs.begin(), std::move(made));
  } else {
    std::rotate(c.programs.begin(), at, at + 1);
  }
  return c.programs.front();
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
  std::weak_ptr<const void> alive;
  kernel_key k = key_for(*queue, alive, name, key_of(key, key_length));
  service_cache& c = cache();
  std::lock_guard<std::mutex> lock(c.lock);
  entry* slot = find(c, k);
  if (!slot) {
    try {
      auto made = std::make_unique<entry>(entry{alive, name, nullptr, {}});
      const prepared& p = program_for(c, k, *binary);
      made->kernel = std::make_unique<sycl::kernel>(
          sycl::make_native_kernel(std::make_shared<simulated_kernel>(p.image_name, p.program)));
      made->record = {made->name.c_str(), std::uint64_t(key_length > 0 ? key_length : 0), made->kernel.get()};
      // The entries of contexts that are gone leave before one is added: the table holds the live contexts'.
      for (auto at = c.kernels.begin(); at != c.kernels.end();)
        at = at->second->alive.expired() ? c.kernels.erase(at) : std::next(at);
      slot = c.kernels.emplace(std::move(k), std::move(made)).first->second.get();
    } catch (const qorv_gpu_isa::fault&) {
      return nullptr;
    }
  }
  st = 0;
  return &slot->record;
}

qorv_gpu_kernel_struct_t* qorv_gpu_get_cached_kernel(int* status, sycl::queue* queue, int, const char* name,
                                                     const char* key, int key_length, void*, void*) {
  if (status) *status = -1;
  if (queue == nullptr || name == nullptr) return nullptr;
  std::weak_ptr<const void> alive;
  const kernel_key k = key_for(*queue, alive, name, key_of(key, key_length));
  service_cache& c = cache();
  std::lock_guard<std::mutex> lock(c.lock);
  entry* e = find(c, k);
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
