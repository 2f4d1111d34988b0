// Generated kernels run on the instruction-set simulator: payload registers built from the kernel
// interface, stateless loads and stores, shared local memory and the work-group barrier, and the
// hazard checker silent on the emitter's output but loud when a scoreboard field is taken away.
#include <qorv/emitter/allocator.hpp>
#include <qorv/emitter/generator.hpp>
#include <qorv_gpu_isa.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace vemit = tavrin::qorv::vemit;
using vemit::DataType;
using vemit::ELFCodeGenerator;
using vemit::ExternalArgumentType;
using vemit::GRF;
using vemit::Immediate;
using vemit::Opcode;

namespace {

vemit::InstructionModifier one() { return vemit::InstructionModifier::exec(1); }

template <typename T>
std::vector<unsigned char> bytes_of(T v) {
  std::vector<unsigned char> b(sizeof v);
  std::memcpy(b.data(), &v, sizeof v);
  return b;
}

// A kernel under construction: interface, prologue, and registers past the payload.
struct kernel : ELFCodeGenerator {
  vemit::RegisterAllocator regs;

  void begin() {
    interface.finalize();
    prologue();
    int last = interface.firstArgumentRegister() + interface.crossThreadRegisters - 1;
    for (int r = 0; r <= last; ++r) regs.claim(GRF(r));
  }
  // The work-item's global index along x, as ud in element 0 of the returned register.
  GRF global_index() {
    GRF t = regs.alloc();
    opX(Opcode::mul, DataType::ud, one(), t.ud(0), r0.ud(1), interface.getLocalSize(0));
    opX(Opcode::add, DataType::ud, one(), t.ud(0), t.ud(0), interface.getSIMD1LocalID(0));
    return t;
  }
  // An address register holding base + index * 8 in its first qword.
  GRF element_address(vemit::RegData base, GRF index) {
    GRF a = regs.alloc_range(2);
    opX(Opcode::mov, DataType::uq, one(), a.uq(0), index.ud(0));
    opX(Opcode::shl, DataType::uq, one(), a.uq(0), a.uq(0), Immediate(3));
    opX(Opcode::add, DataType::uq, one(), a.uq(0), a.uq(0), base);
    return a;
  }
  void load64(GRF dst, GRF address) {
    uint32_t desc = 0, exdesc = 0;
    vemit::encodeLoadDescriptors(hw, desc, exdesc, one(), dst, vemit::D64, vemit::AddressBase::A64(),
                                 vemit::GRFDisp{address, 0});
    opSend(Opcode::send, one(), static_cast<vemit::SharedFunction>(exdesc & 0x1F), dst, address, null, -1,
           exdesc, desc);
  }
  void store64(GRF address, GRF data) {
    uint32_t desc = 0, exdesc = 0;
    vemit::encodeStoreDescriptors(hw, desc, exdesc, one(), vemit::D64, vemit::AddressBase::A64(),
                                  vemit::GRFDisp{address, 0});
    opSend(Opcode::send, one(), static_cast<vemit::SharedFunction>(exdesc & 0x1F), null, address, data, -1,
           exdesc, desc);
  }
  std::vector<unsigned char> image() {
    endThread(regs.alloc());
    return getBinary(getCode());
  }
};

// y[i] = a * x[i] + y[i] in double, one work-item per element.
std::vector<unsigned char> daxpy_image() {
  kernel k;
  auto& in = k.interface;
  in.kernelName = "daxpy";
  in.simd = 1;
  in.localIDDimensions = 1;
  in.needsLocalSize = true;
  in.newArgument("x", DataType::uq, ExternalArgumentType::GlobalPointer);
  in.newArgument("y", DataType::uq, ExternalArgumentType::GlobalPointer);
  in.newArgument("a", DataType::df);
  k.begin();
  GRF i = k.global_index();
  GRF ax = k.element_address(in.getArgument("x"), i), ay = k.element_address(in.getArgument("y"), i);
  // A 64-bit load answers in two registers.
  GRF vx = k.regs.alloc_range(2), vy = k.regs.alloc_range(2);
  k.load64(vx, ax);
  k.load64(vy, ay);
  k.mad(one(), vy.df(0), vy.df(0), vx.df(0), in.getArgument("a"));
  k.store64(ay, vy);
  return k.image();
}

struct daxpy_run {
  std::vector<double> x, y;
  qorv_gpu_isa::launch_report report;
};

daxpy_run run_daxpy(std::vector<unsigned char> const& image, size_t n, size_t local) {
  daxpy_run r;
  for (size_t k = 0; k < n; ++k) r.x.push_back(0.5 + double(k)), r.y.push_back(1.0 / double(k + 3));
  const double a = -1.75;
  const auto kernel = qorv_gpu_isa::read_image(image.data(), image.size());
  r.report = qorv_gpu_isa::launch(kernel, {n, 1, 1}, {local, 1, 1},
                                  {bytes_of(r.x.data()), bytes_of(r.y.data()), bytes_of(a)});
  return r;
}

TEST(GpuSimulator, GeneratedDaxpyMatchesTheHost) {
  const auto image = daxpy_image();
  for (size_t n : {4, 12}) {
    auto r = run_daxpy(image, n, 4);
    for (size_t k = 0; k < n; ++k) EXPECT_EQ(r.y[k], std::fma(r.x[k], -1.75, 1.0 / double(k + 3))) << k;
    EXPECT_EQ(r.report.threads, n);
    EXPECT_GT(r.report.instructions, 20 * n);  // the generated code ran, every thread of it
    EXPECT_TRUE(r.report.hazards.empty()) << r.report.hazards.front();
  }
}

// Offset of the .text section's code within an image.
size_t code_offset(std::vector<unsigned char> const& image) {
  uint64_t shoff;
  std::memcpy(&shoff, image.data() + 40, 8);
  uint64_t at;
  std::memcpy(&at, image.data() + shoff + 3 * 64 + 24, 8);
  return at;
}

TEST(GpuSimulator, HazardCheckerReportsARemovedWait) {
  auto image = daxpy_image();
  const size_t code = code_offset(image);
  // The body's mad waits for the loads' completion in its scoreboard field; take that away.
  size_t mad = 0;
  for (size_t at = code; at + 16 <= image.size(); at += 16)
    if ((image[at] & 0x7F) == 0x5B) mad = at;
  uint64_t q0;
  std::memcpy(&q0, &image[mad], 8);
  ASSERT_NE(q0 >> 8 & 0x3FF, 0u);
  q0 &= ~(uint64_t(0x3FF) << 8);
  std::memcpy(&image[mad], &q0, 8);
  const auto r = run_daxpy(image, 4, 4);
  const std::string expected = "instruction at byte " + std::to_string(mad - code) + " reads r";
  bool reported = false;
  for (auto const& h : r.report.hazards) reported |= h.rfind(expected, 0) == 0;
  EXPECT_TRUE(reported) << r.report.hazards.size();
}

// Each work-item writes its local ID to shared local memory, waits at the barrier, and stores its
// neighbour's: the threads of a work-group must really meet at the barrier.
TEST(GpuSimulator, SharedLocalMemoryAndBarrier) {
  kernel k;
  auto& in = k.interface;
  in.kernelName = "rotate";
  in.simd = 1;
  in.localIDDimensions = 1;
  in.needsLocalSize = true;
  in.barrierCount = 1;
  in.slmSize = 256;
  in.newArgument("out", DataType::uq, ExternalArgumentType::GlobalPointer);
  k.begin();
  auto slm_message = [&](bool store, GRF address, GRF data) {
    uint32_t desc = 0, exdesc = 0;
    if (store)
      vemit::encodeStoreDescriptors(k.hw, desc, exdesc, one(), vemit::D32, vemit::AddressBase::SLM(),
                                    vemit::GRFDisp{address, 0});
    else
      vemit::encodeLoadDescriptors(k.hw, desc, exdesc, one(), data, vemit::D32, vemit::AddressBase::SLM(),
                                   vemit::GRFDisp{address, 0});
    k.opSend(Opcode::send, one(), static_cast<vemit::SharedFunction>(exdesc & 0x1F),
             store ? vemit::RegData(k.null) : vemit::RegData(data), address,
             store ? vemit::RegData(data) : vemit::RegData(k.null), -1, exdesc, desc);
  };
  GRF id = k.regs.alloc(), addr = k.regs.alloc(), value = k.regs.alloc(), temp = k.regs.alloc();
  k.opX(Opcode::mov, DataType::ud, one(), id.ud(0), in.getSIMD1LocalID(0));
  k.opX(Opcode::shl, DataType::ud, one(), addr.ud(0), id.ud(0), Immediate(2));
  k.opX(Opcode::mul, DataType::ud, one(), value.ud(0), id.ud(0), Immediate(10));
  slm_message(true, addr, value);
  k.barriersignal(vemit::InstructionModifier(), temp, k.r0);
  // Neighbour (id + 1) mod local size, by a compare and a predicated subtraction.
  k.opX(Opcode::add, DataType::ud, one(), id.ud(0), id.ud(0), Immediate(1));
  k.opX(Opcode::cmp, DataType::ud,
        one() | vemit::InstructionModifier::cond(vemit::isa::cond_ge) | vemit::FlagRegister(0, 0), k.null,
        id.ud(0), in.getLocalSize(0));
  k.opX(Opcode::add, DataType::d, one() | vemit::FlagRegister(0, 0), id.d(0), id.d(0),
        -in.getLocalSize(0).retype(DataType::d));
  k.opX(Opcode::shl, DataType::ud, one(), addr.ud(0), id.ud(0), Immediate(2));
  slm_message(false, addr, value);
  GRF i = k.global_index();
  GRF out = k.element_address(in.getArgument("out"), i);
  GRF wide = k.regs.alloc();
  k.opX(Opcode::mov, DataType::uq, one(), wide.uq(0), value.ud(0));
  k.store64(out, wide);
  const auto image = k.image();
  const auto info = qorv_gpu_isa::read_image(image.data(), image.size());
  EXPECT_EQ(info.barrier_count, 1);
  EXPECT_EQ(info.slm_size, 256u);
  std::vector<uint64_t> result(16, 99);
  const auto report = qorv_gpu_isa::launch(info, {16, 1, 1}, {8, 1, 1}, {bytes_of(result.data())});
  for (size_t g = 0; g < 16; ++g) EXPECT_EQ(result[g], 10 * ((g % 8 + 1) % 8)) << g;
  EXPECT_TRUE(report.hazards.empty()) << report.hazards.front();
}

// z[i] = fc(x[i], y[i]) in double, one work-item per element: a math instruction alone.
std::vector<unsigned char> dmath_image(unsigned fc) {
  kernel k;
  auto& in = k.interface;
  in.kernelName = "dmath";
  in.simd = 1;
  in.localIDDimensions = 1;
  in.needsLocalSize = true;
  in.newArgument("x", DataType::uq, ExternalArgumentType::GlobalPointer);
  in.newArgument("y", DataType::uq, ExternalArgumentType::GlobalPointer);
  in.newArgument("z", DataType::uq, ExternalArgumentType::GlobalPointer);
  k.begin();
  GRF i = k.global_index();
  GRF ax = k.element_address(in.getArgument("x"), i), ay = k.element_address(in.getArgument("y"), i),
      az = k.element_address(in.getArgument("z"), i);
  GRF vx = k.regs.alloc_range(2), vy = k.regs.alloc_range(2), vz = k.regs.alloc_range(2);
  k.load64(vx, ax);
  k.load64(vy, ay);
  k.opMath(Opcode::math, DataType::df, one(), static_cast<vemit::MathFunction>(fc), {vz.df(0)}, {vx.df(0)},
           {fc == 0xC ? vemit::RegData(vy.df(0)) : vemit::RegData(k.null.retype(DataType::df))});
  k.store64(az, vz);
  return k.image();
}

// The macro functions are correctly rounded in double: each answer is the host's IEEE operation, also for
// operands whose exact result lies so close to a midpoint between two doubles that a wider intermediate rounded
// once more lands on the other side (a reciprocal of a pivot 1 ulp off made a generated LU differ from the host).
TEST(GpuSimulator, MathIsCorrectlyRoundedInDouble) {
  struct math_case {
    const char* what;
    unsigned fc;
    std::vector<double> x, y;
    double (*host)(double, double);
  };
  const math_case cases[] = {
      {"inv", 1, {4.542154877550333, 6.6026834889290082, 5.174359297722539, 5.4879002362451121, 3.0},
       {0, 0, 0, 0, 0}, [](double x, double) { return 1.0 / x; }},
      {"sqrt", 4, {5.8783756879217162, 4.9883371265577567, 7.7673427772941332, 2.0, 0.25}, {0, 0, 0, 0, 0},
       [](double x, double) { return std::sqrt(x); }},
      {"fdiv", 0xC, {6.721382622614926, 4.3854380757093185, 6.1024287684075036, 1.0, -7.5},
       {5.522877962935989, 5.9366128842390307, 6.2468962998057131, 3.0, 0.1}, [](double x, double y) { return x / y; }},
  };
  for (const math_case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto image = dmath_image(c.fc);
    const auto kernel = qorv_gpu_isa::read_image(image.data(), image.size());
    std::vector<double> x = c.x, y = c.y, z(x.size(), -1.0);
    const auto report = qorv_gpu_isa::launch(kernel, {x.size(), 1, 1}, {1, 1, 1},
                                             {bytes_of(x.data()), bytes_of(y.data()), bytes_of(z.data())});
    EXPECT_TRUE(report.hazards.empty()) << report.hazards.front();
    for (std::size_t k = 0; k < x.size(); ++k) EXPECT_EQ(z[k], c.host(x[k], y[k])) << x[k] << " " << y[k];
  }
}

TEST(GpuSimulator, Refusals) {
  const auto image = daxpy_image();
  std::vector<unsigned char> broken(image.begin(), image.begin() + 40);
  EXPECT_THROW(qorv_gpu_isa::read_image(broken.data(), broken.size()), qorv_gpu_isa::fault);
  const auto kernel = qorv_gpu_isa::read_image(image.data(), image.size());
  EXPECT_THROW(qorv_gpu_isa::launch(kernel, {6, 1, 1}, {4, 1, 1}, {}), qorv_gpu_isa::fault);
  double a = 1;
  EXPECT_THROW(qorv_gpu_isa::launch(kernel, {4, 1, 1}, {4, 1, 1}, {bytes_of(&a)}), qorv_gpu_isa::fault);
}

}  // namespace
