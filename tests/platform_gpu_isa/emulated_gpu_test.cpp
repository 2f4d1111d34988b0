// A generated kernel through the emulated GPU: packaged as a GPU ELF image, built by the sibling
// library's binary-kernel service into a kernel object, launched on a queue with its arguments set,
// and run by the instruction-set simulator. Only when the emulated GPU answers architecture code 6
// (the _code6 run) does the service build it; otherwise it refuses and nothing runs in its place.
#include <qorv/emitter/common_generator.hpp>
#include <qorv_sycl_blas.hpp>
#include <qorv_sycl_blas_testing.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <exception>
#include <string>
#include <sycl/sycl.hpp>
#include <vector>

namespace vemit = tavrin::qorv::vemit;
namespace internal = tavrin::qorv::lapack::internal;
namespace gpu = tavrin::qorv::gpu;
using vemit::DataType;
using vemit::GRF;

namespace {

using generator = internal::commonGenerator<vemit::Core::Gen7, double>;

// One element of type t at the address in addr (transposed block of one) into or from data.
void element(generator& g, bool store, DataType t, GRF data, GRF addr) {
  uint32_t desc = 0, exdesc = 0;
  const auto one = vemit::InstructionModifier::exec(1);
  const vemit::DataSpecLSC spec = vemit::bytes(t) == 8 ? vemit::D64(1) : vemit::D32(1);
  if (store)
    vemit::encodeStoreDescriptors(g.hw, desc, exdesc, one, spec, vemit::AddressBase::A64(),
                                  vemit::GRFDisp{addr, 0});
  else
    vemit::encodeLoadDescriptors(g.hw, desc, exdesc, one, data, spec, vemit::AddressBase::A64(),
                                 vemit::GRFDisp{addr, 0});
  g.opSend(vemit::Opcode::send, one, static_cast<vemit::SharedFunction>(exdesc & 0x1F),
           store ? vemit::RegData(g.null) : vemit::RegData(data), addr,
           store ? vemit::RegData(data) : vemit::RegData(g.null), -1, exdesc, desc);
}

// z[i] = a * x[i] + y[i] over elements of type t, one work-item per element, all index and address
// arithmetic and the product through the generator's composed operations.
std::vector<unsigned char> axpy_kernel(DataType t, std::string const& name) {
  generator g(name);
  const auto args =
      g.start({{"x", DataType::uq, 1}, {"y", DataType::uq, 1}, {"z", DataType::uq, 1}, {"a", DataType::d, 0}},
              1, 128, false, true);
  GRF index = g.alloc(DataType::none);
  g.axpy(g.r0.ud(1), g.interface.getLocalSize(0), g.interface.getSIMD1LocalID(0), index.ud(0), 1);
  g.scal(vemit::bytes(t), index.ud(0), index.uq(1), 1);
  GRF values[3];
  for (int k = 0; k < 3; ++k) {
    GRF address = g.alloc(DataType::none);
    values[k] = g.alloc(DataType::none);
    g.incr(index.uq(1), args[size_t(k)], address.uq(0), 1);
    if (k < 2)
      element(g, false, t, values[k], address);
    else {
      g.axpy(args[3], values[0].sub(0, t), values[1].sub(0, t), values[2].sub(0, t), 1);
      element(g, true, t, values[2], address);
    }
  }
  g.endThread(g.alloc(DataType::none));
  return g.vemit::ELFCodeGenerator::getBinary(g.getCode());
}

template <typename V>
void run_type(sycl::queue& q, DataType t, bool code6) {
  const std::string name = "axpy_" + std::to_string(int(t));
  const auto image = axpy_kernel(t, name);
  gpu::qorv_gpu_binary_kernel_t desc{image.size(), image.data(), 0, ""};
  const char key[4] = {'k', char(t), 0, 1};
  int status = 0;
  auto* record = gpu::qorv_gpu_get_binary_kernel_ext(&status, &q, 5, &desc, name.c_str(), key, 4, nullptr, 0);
  if (!code6) {
    EXPECT_EQ(record, nullptr);
    EXPECT_NE(status, 0);
    return;
  }
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(gpu::qorv_gpu_get_cached_kernel(&status, &q, 5, name.c_str(), key, 4, nullptr, nullptr), record);
  constexpr size_t n = 12;
  V* x = sycl::malloc_shared<V>(n, q);
  V* y = sycl::malloc_shared<V>(n, q);
  V* z = sycl::malloc_shared<V>(n, q);
  for (size_t i = 0; i < n; ++i) x[i] = V(3 * i + 1) * V(0x10001), y[i] = V(100 - i), z[i] = 0;
  const int32_t a = -7;
  const auto before = gpu::testing::simulated_instructions();
  sycl::kernel kernel = *static_cast<sycl::kernel*>(record->kernel);
  q.submit([&](sycl::handler& h) {
     h.set_args(x, y, z, a);
     h.parallel_for(sycl::nd_range<1>(n, 4), kernel);
   }).wait_and_throw();
  EXPECT_GT(gpu::testing::simulated_instructions(), before + 20 * n);  // the generated code ran
  for (size_t i = 0; i < n; ++i) EXPECT_EQ(z[i], V(V(a) * x[i] + y[i])) << name << " " << i;
  sycl::free(x, q);
  sycl::free(y, q);
  sycl::free(z, q);
}

TEST(EmulatedGpu, GeneratedOperationsThroughTheBinaryKernelService) {
  std::vector<std::exception_ptr> errors;
  sycl::queue q([&](sycl::exception_list list) {
    for (auto& e : list) errors.push_back(e);
  });
  int status = 0;
  const bool code6 = gpu::get_architecture(&status, &q) == 6 && q.get_device().is_gpu();
  run_type<uint32_t>(q, DataType::ud, code6);
  run_type<int32_t>(q, DataType::d, code6);
  run_type<uint64_t>(q, DataType::uq, code6);
  run_type<int64_t>(q, DataType::q, code6);
  for (auto const& e : errors) {
    try {
      std::rethrow_exception(e);
    } catch (std::exception const& x) {
      ADD_FAILURE() << x.what();
    }
  }
}

TEST(EmulatedGpu, ServiceRefusesWhatItCannotRun) {
  sycl::queue q;
  const std::vector<unsigned char> text = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
  gpu::qorv_gpu_binary_kernel_t desc{text.size(), text.data(), 0, ""};
  int status = 0;
  EXPECT_EQ(gpu::qorv_gpu_get_binary_kernel_ext(&status, &q, 5, &desc, "text", "k", 1, nullptr, 0), nullptr);
  EXPECT_NE(status, 0);
  EXPECT_EQ(gpu::qorv_gpu_get_cached_kernel(&status, &q, 5, "never", "k", 1, nullptr, nullptr), nullptr);
  EXPECT_NE(status, 0);
}

}  // namespace
