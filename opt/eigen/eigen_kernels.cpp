// The factories of the generated eigen-solver kernels: generate on the first request of a queue's
// context and device, package the code as a GPU ELF image, have the sibling library build a kernel
// object from it, and keep that kernel under (context, device, name, record).
#include <qorv/opt/eigen_kernels.hpp>

#include <atomic>
#include <cstring>
#include <vector>

#include <qorv/emitter/eigen_generator.hpp>
#include <qorv_core_service.h>
#include <qorv_sycl_blas.hpp>
#include <tavrin/qorv/exceptions.hpp>
#include <qorv/plans/data_centre.hpp>

namespace tavrin::qorv::lapack::internal::usm::opt {

namespace {

std::atomic<uint64_t> generated{0};

// Holds a service lock word for a scope, also when the scope is left by an exception.
class held_lock {
 public:
  explicit held_lock(int* word) : word_(word) { qorv_serv_lock(word_); }
  ~held_lock() { qorv_serv_unlock(word_); }
  held_lock(held_lock const&) = delete;
  held_lock& operator=(held_lock const&) = delete;

 private:
  int* word_;
};

struct cached {
  sycl::context context;
  sycl::device device;
  std::string name;
  std::vector<unsigned char> key;
  sycl::kernel* kernel;
};

// One factory's kernels and the lock that serializes its building.
struct kernel_cache {
  int lock = 0;
  std::vector<cached> kernels;
};

// The kernel kept for the queue's context and device under name and key, or the one `generate` (which
// returns the finished image) makes now; null when the sibling library refuses it (nothing is kept then,
// so a later call tries again).
template <typename Generate>
sycl::kernel* find_or_build(kernel_cache& cache, sycl::queue& queue, std::string const& name, void const* key,
                            int key_length, Generate const& generate) {
  const sycl::context context = queue.get_context();
  const sycl::device device = queue.get_device();
  const auto* bytes = static_cast<unsigned char const*>(key);
  std::vector<unsigned char> k(bytes, bytes + key_length);
  held_lock hold(&cache.lock);
  for (auto const& c : cache.kernels)
    if (c.context == context && c.device == device && c.name == name && c.key == k) return c.kernel;
  const std::vector<unsigned char> image = generate();
  generated.fetch_add(1, std::memory_order_relaxed);
  gpu::qorv_gpu_binary_kernel_t descriptor{image.size(), image.data(), 0, ""};
  int status = 0;
  auto* record = gpu::qorv_gpu_get_binary_kernel_ext(&status, &queue, 5, &descriptor, name.c_str(),
                                                     reinterpret_cast<char const*>(bytes), key_length, nullptr, 0);
  sycl::kernel* kernel = status == 0 && record ? static_cast<sycl::kernel*>(record->kernel) : nullptr;
  if (kernel) cache.kernels.push_back({context, device, name, std::move(k), kernel});
  return kernel;
}

template <typename Generator>
std::vector<unsigned char> package(Generator& g) {
  return g.vemit::ELFCodeGenerator::getBinary(g.getCode());
}

}  // namespace

template <>
sycl::kernel* get_stevx<double>(const data_centre_plan& device, sycl::queue& queue, const std::string& name,
                                const stevx_param& param) {
  static kernel_cache cache;
  stevx_param key;
  std::memcpy(&key, &param, sizeof key);
  if (!device.runs) throw tavrin::qorv::exception("lapack", "stevx", name);
  sycl::kernel* kernel = find_or_build(cache, queue, name, &key, int(sizeof key), [&] {
    customGenerator<vemit::Core::Gen7, double> g(name, key);
    return package(g);
  });
  if (!kernel) throw tavrin::qorv::exception("lapack", "stevx", name);
  return kernel;
}
template <>
sycl::kernel* get_stevx<double>(sycl::queue& queue, const std::string& name, const stevx_param& param) {
  return get_stevx<double>(data_centre_plan(queue), queue, name, param);
}

namespace {

// The band update kernel of the record's orientation, or null.
template <typename T>
sycl::kernel* band_kernel(const data_centre_plan& device, sycl::queue& queue, sytrd_sb2st_param const& param) {
  static kernel_cache cache;
  if (!device.runs) return nullptr;
  sytrd_sb2st_param key;
  std::memcpy(&key, &param, sizeof key);
  const std::string name = band_kernel_name<T>(key);
  return find_or_build(cache, queue, name, &key, int(sizeof key), [&] {
    customGenerator<vemit::Core::Gen7, T> g(name, key);
    return package(g);
  });
}

}  // namespace

template <>
sycl::kernel* get_sytrd_sb2st_block_mqr<double>(const data_centre_plan& device, sycl::queue& queue,
                                                const sytrd_sb2st_param& param) {
  return band_kernel<double>(device, queue, param);
}
template <>
sycl::kernel* get_sytrd_sb2st_block_mqr<double>(sycl::queue& queue, const sytrd_sb2st_param& param) {
  return band_kernel<double>(data_centre_plan(queue), queue, param);
}

template <>
sycl::kernel* get_hetrd_hb2st_block_mqr<std::complex<double>>(const data_centre_plan& device, sycl::queue& queue,
                                                              const hetrd_hb2st_param& param) {
  return band_kernel<std::complex<double>>(device, queue, param);
}
template <>
sycl::kernel* get_hetrd_hb2st_block_mqr<std::complex<double>>(sycl::queue& queue, const hetrd_hb2st_param& param) {
  return band_kernel<std::complex<double>>(data_centre_plan(queue), queue, param);
}

namespace testing {
uint64_t generated_kernels() { return generated.load(std::memory_order_relaxed); }
}  // namespace testing

}  // namespace tavrin::qorv::lapack::internal::usm::opt
