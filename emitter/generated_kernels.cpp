// The kernel objects of generated machine code: the device's code kept in a bounded table, the objects asked of the
// sibling library's binary-kernel service.
#include <qorv/emitter/generated_kernels.hpp>

#include <algorithm>
#include <mutex>

#include <qorv_sycl_blas.hpp>

namespace tavrin::qorv::lapack::internal {
namespace {

struct kept_image {
  sycl::device device;
  std::string name;
  std::string key;
  std::vector<unsigned char> image;
};

// The machine code of the latest distinct kernels, most recently used first. Bounded, so the search stays short.
struct image_table {
  std::mutex lock;
  std::vector<kept_image> images;
};
image_table& images() {
  static auto* kept = new image_table();  // lives past every static destructor
  return *kept;
}

gpu::qorv_gpu_kernel_struct_t* cached(sycl::queue& queue, const std::string& name, const std::string& key) {
  int status = 0;
  return gpu::qorv_gpu_get_cached_kernel(&status, &queue, 5, name.c_str(), key.data(), int(key.size()), nullptr,
                                         nullptr);
}

}  // namespace

sycl::kernel* generated_kernel(sycl::queue& queue, const std::string& name, const void* key, int key_length,
                               const std::function<std::vector<unsigned char>()>& generate) {
  const std::string k(static_cast<const char*>(key), std::size_t(key_length > 0 ? key_length : 0));
  gpu::qorv_gpu_kernel_struct_t* record = cached(queue, name, k);
  if (record == nullptr) {
    const sycl::device device = queue.get_device();
    image_table& table = images();
    // Held while the code is generated: concurrent first requests of one kernel generate it once.
    std::lock_guard<std::mutex> hold(table.lock);
    record = cached(queue, name, k);
    if (record == nullptr) {
      auto at = std::find_if(table.images.begin(), table.images.end(), [&](const kept_image& i) {
        return i.device == device && i.name == name && i.key == k;
      });
      if (at == table.images.end()) {
        kept_image made{device, name, k, generate()};
        if (table.images.size() == std::size_t(kept_generated_images)) table.images.pop_back();
        at = table.images.insert(table.images.begin(), std::move(made));
      } else {
        std::rotate(table.images.begin(), at, at + 1);
        at = table.images.begin();
      }
      const std::vector<unsigned char>& image = at->image;
      gpu::qorv_gpu_binary_kernel_t descriptor{image.size(), image.data(), 0, ""};
      int status = 0;
      record = gpu::qorv_gpu_get_binary_kernel_ext(&status, &queue, 5, &descriptor, name.c_str(), k.data(),
                                                   int(k.size()), nullptr, 0);
      if (status != 0) record = nullptr;
    }
  }
  return record == nullptr ? nullptr : static_cast<sycl::kernel*>(record->kernel);
}

}  // namespace tavrin::qorv::lapack::internal
