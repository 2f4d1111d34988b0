// The factories of the generated eigen-solver kernels: generate on the first request of a device, package the
// code as a GPU ELF image, and have the sibling library build a kernel object from it for the queue's context
// (the shared table of generated kernels keeps the code, the sibling library the objects).
#include <qorv/opt/eigen_kernels.hpp>

#include <atomic>
#include <cstring>
#include <vector>

#include <qorv/emitter/eigen_generator.hpp>
#include <qorv/emitter/generated_kernels.hpp>
#include <tavrin/qorv/exceptions.hpp>
#include <qorv/plans/data_centre.hpp>

namespace tavrin::qorv::lapack::internal::usm::opt {

namespace {

std::atomic<uint64_t> generated{0};

// The factory's kernel for the queue under name and key; a miss that generates counts one.
template <typename Generate>
sycl::kernel* find_or_build(sycl::queue& queue, std::string const& name, void const* key, int key_length,
                            Generate const& generate) {
  return generated_kernel(queue, name, key, key_length, [&] {
    std::vector<unsigned char> image = generate();
    generated.fetch_add(1, std::memory_order_relaxed);
    return image;
  });
}

template <typename Generator>
std::vector<unsigned char> package(Generator& g) {
  return g.vemit::ELFCodeGenerator::getBinary(g.getCode());
}

}  // namespace

template <>
sycl::kernel* get_stevx<double>(const data_centre_plan& device, sycl::queue& queue, const std::string& name,
                                const stevx_param& param) {
  stevx_param key;
  std::memcpy(&key, &param, sizeof key);
  if (!device.runs) throw tavrin::qorv::exception("lapack", "stevx", name);
  sycl::kernel* kernel = find_or_build(queue, name, &key, int(sizeof key), [&] {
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
  if (!device.runs) return nullptr;
  sytrd_sb2st_param key;
  std::memcpy(&key, &param, sizeof key);
  const std::string name = band_kernel_name<T>(key);
  return find_or_build(queue, name, &key, int(sizeof key), [&] {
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
