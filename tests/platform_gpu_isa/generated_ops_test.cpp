// The generator base's composed arithmetic, run on the simulator: each operation in a kernel of its
// own over 64-byte blocks of test data, checked against the same arithmetic on the host, for both
// generator instances, with the hazard checker silent.
#include <qorv/emitter/common_generator.hpp>
#include <qorv_gpu_isa.hpp>

#include <gtest/gtest.h>

#include <complex>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace vemit = tavrin::qorv::vemit;
namespace internal = tavrin::qorv::lapack::internal;
using vemit::DataType;
using vemit::GRF;

namespace {

// Three input blocks (x, y, a) and two output blocks (z, y after the operation), 64 bytes each.
struct blocks {
  // The order of the three arrays matters: the struct is copied as raw bytes into the kernel's
  // input, and the kernel loads x at byte 0, y at 64 and a at 128.
  uint64_t x[8], y[8], a[8];
  template <typename V>
  V get(const uint64_t* block, int i) const {
    // Copying bytes allows a block to be read as lanes of any type. The index counts lanes of V,
    // not 64-bit words: lane 3 as uint32_t is bytes 12 to 15, the upper half of word 1.
    V v;
    std::memcpy(&v, reinterpret_cast<const unsigned char*>(block) + i * sizeof(V), sizeof(V));
    return v;
  }
};

struct registers {
  GRF X, Y, A, Z;
};

template <typename T>
using generator = internal::commonGenerator<vemit::Core::Gen7, T>;

// One row of the table. A std::function has a fixed signature, so an operation needs one emitter
// for each generator type, and OP_CASE fills both from the same text.
struct op_case {
  const char* label;
  // Emits the operation; the generator is either instance, so the operations are reached through it.
  std::function<void(generator<double>&, registers const&)> emit;
  std::function<void(generator<std::complex<double>>&, registers const&)> emitComplex;
  // Fills the expected z block (and y block) from the inputs.
  std::function<void(blocks const&, unsigned char* z, unsigned char* y)> expect;
};

// Moves one 64-byte block, eight 64-bit elements, between a register and memory at address plus
// disp. A load names data as the destination; a store names it as the second source and sends the
// destination to null.
template <typename G>
void transfer(G& g, bool store, GRF data, GRF address, int32_t disp) {
  uint32_t desc = 0, exdesc = 0;
  const auto one = vemit::InstructionModifier::exec(1);
  if (store)
    vemit::encodeStoreDescriptors(g.hw, desc, exdesc, one, vemit::D64(8), vemit::AddressBase::A64(),
                                  vemit::GRFDisp{address, disp});
  else
    vemit::encodeLoadDescriptors(g.hw, desc, exdesc, one, data, vemit::D64(8), vemit::AddressBase::A64(),
                                 vemit::GRFDisp{address, disp});
  // The encoders fill both descriptors for the chosen direction. The low five bits of exdesc name
  // the unit that receives the message.
  g.opSend(vemit::Opcode::send, one, static_cast<vemit::SharedFunction>(exdesc & 0x1F),
           store ? vemit::RegData(g.null) : vemit::RegData(data), address,
           store ? vemit::RegData(data) : vemit::RegData(g.null), -1, exdesc, desc);
}

// Wraps one operation in a complete kernel: load four registers, emit the operation, store two,
// end the thread. The kernel is then packaged as an ELF image, read back and run, so each case
// also passes through the packaging.
template <typename T, typename Emit>
void run_case(const char* label, Emit const& emit, blocks const& in, std::vector<unsigned char>& out,
              qorv_gpu_isa::launch_report& report) {
  generator<T> g("ops");
  const auto args = g.start({{"in", DataType::uq, 1}, {"out", DataType::uq, 1}}, 1, 128, false, true);
  GRF ai = g.alloc(DataType::none), ao = g.alloc(DataType::none);
  const auto one = vemit::InstructionModifier::exec(1);
  // transfer takes its address from a whole register, so each pointer argument is first moved to
  // element 0 of a register of its own.
  g.opX(vemit::Opcode::mov, DataType::uq, one, ai.uq(0), args[0]);
  g.opX(vemit::Opcode::mov, DataType::uq, one, ao.uq(0), args[1]);
  registers r{g.alloc(DataType::none), g.alloc(DataType::none), g.alloc(DataType::none),
              g.alloc(DataType::none)};
  transfer(g, false, r.X, ai, 0);
  transfer(g, false, r.Y, ai, 64);
  transfer(g, false, r.A, ai, 128);
  transfer(g, false, r.Z, ai, 192);  // z starts as a copy of y's block after it, all 0xEE
  emit(g, r);
  // Z and Y are stored whatever the operation did. One that leaves Y alone thus returns its input,
  // which is what check_all expects unless the case says otherwise.
  transfer(g, true, r.Z, ao, 0);
  transfer(g, true, r.Y, ao, 64);
  g.endThread(g.alloc(DataType::none));
  const auto image = g.vemit::ELFCodeGenerator::getBinary(g.getCode());
  const auto kernel = qorv_gpu_isa::read_image(image.data(), image.size());
  // Four blocks: the 192 bytes of in, then 64 bytes left at 0xEE that become the starting value of
  // Z.
  std::vector<unsigned char> input(256, 0xEE);
  std::memcpy(input.data(), &in, sizeof in);
  out.assign(128, 0);
  const unsigned char* inPtr = input.data();
  unsigned char* outPtr = out.data();
  // Arguments are handed over as raw bytes. These eight bytes are the pointers themselves, not the
  // data they point to, so input and out must stay in place until launch returns.
  std::vector<unsigned char> a0(8), a1(8);
  std::memcpy(a0.data(), &inPtr, 8);
  std::memcpy(a1.data(), &outPtr, 8);
  report = qorv_gpu_isa::launch(kernel, {1, 1, 1}, {1, 1, 1}, {a0, a1});
  (void)label;
}

// Both instances run the same emission, written once as a generic lambda.
#define OP_CASE(label, body, expected)                                                                    \
  op_case {                                                                                               \
    label, [](auto& g, registers const& r) { body; }, [](auto& g, registers const& r) { body; }, expected \
  }

template <typename V>
void set(unsigned char* block, int i, V v) {
  std::memcpy(block + i * sizeof(V), &v, sizeof(V));
}

const std::vector<op_case>& cases() {
  static const std::vector<op_case> table = {
      OP_CASE("scal by 8, uq scalar: one shift", g.scal(8, r.X.uq(1), r.Z.uq(0), 1),
              [](blocks const& b, unsigned char* z, unsigned char*) { set<uint64_t>(z, 0, b.x[1] * 8); }),
      OP_CASE("scal by -4, ud vectors: negated shift",
              g.scal(-4, r.X.retype(DataType::ud), GRF(r.Z.retype(DataType::ud)), 8),
              [](blocks const& b, unsigned char* z, unsigned char*) {
                // Multiplying by uint32_t(-4) wraps modulo 2^32, as the negated shift does: 3
                // becomes 0xFFFFFFF4. Eight lanes fill half the block and the other half must keep
                // its 0xEE.
                for (int i = 0; i < 8; ++i) set<uint32_t>(z, i, b.get<uint32_t>(b.x, i) * uint32_t(-4));
              }),
      OP_CASE("scal by 3, w vector into d vector: mul",
              g.scal(3, r.X.retype(DataType::w), GRF(r.Z.retype(DataType::d)), 4),
              [](blocks const& b, unsigned char* z, unsigned char*) {
                for (int i = 0; i < 4; ++i) set<int32_t>(z, i, int32_t(b.get<int16_t>(b.x, i)) * 3);
              }),
      OP_CASE("scal by 100000, ud scalar: emulated", g.scal(100000, r.X.ud(3), r.Z.ud(0), 1),
              [](blocks const& b, unsigned char* z, unsigned char*) {
                // The result is the low 32 bits of the product: an input of 100000 gives 10^10,
                // which wraps to 1410065408.
                set<uint32_t>(z, 0, b.get<uint32_t>(b.x, 3) * 100000u);
              }),
      OP_CASE("scal by 0, uq vector into ud vector",
              g.scal(0, r.X.retype(DataType::uq), GRF(r.Z.retype(DataType::ud)), 8),
              [](blocks const&, unsigned char* z, unsigned char*) {
                for (int i = 0; i < 8; ++i) set<uint32_t>(z, i, 0);
              }),
      OP_CASE("copy, uq vector into ud vector: through scal by 1",
              g.copy(r.X.retype(DataType::uq), GRF(r.Z.retype(DataType::ud)), 8),
              [](blocks const& b, unsigned char* z, unsigned char*) {
                // Narrowing keeps the low half of each lane: 0x1122334455667788 becomes
                // 0x55667788.
                for (int i = 0; i < 8; ++i) set<uint32_t>(z, i, uint32_t(b.x[i]));
              }),
      OP_CASE("copy, ud scalar broadcast into uq vector", g.copy(r.X.ud(5), GRF(r.Z.retype(DataType::uq)), 8),
              [](blocks const& b, unsigned char* z, unsigned char*) {
                for (int i = 0; i < 8; ++i) set<uint64_t>(z, i, b.get<uint32_t>(b.x, 5));
              }),
      OP_CASE(
          "scal, uq scalars: low product and two cross products", g.scal(r.A.uq(0), r.X.uq(2), r.Z.uq(0), 1),
          [](blocks const& b, unsigned char* z, unsigned char*) { set<uint64_t>(z, 0, b.a[0] * b.x[2]); }),
      OP_CASE("scal, d scalar times q vector into GRF",
              g.scal(r.A.d(1), r.X.retype(DataType::q), GRF(r.Z.retype(DataType::q)), 4),
              [](blocks const& b, unsigned char* z, unsigned char*) {
                // The d scalar is sign-extended to 64 bits and multiplied unsigned, which yields
                // the right low bits without signed overflow on the host: -2 times 3 ends as
                // 0xFFFFFFFFFFFFFFFA, that is -6.
                for (int i = 0; i < 4; ++i)
                  set<int64_t>(z, i, int64_t(uint64_t(b.get<int32_t>(b.a, 1)) * b.x[i]));
              }),
      OP_CASE("incr by 5, n = 1 mixing widths", g.incr(5, r.X.uq(0), r.Z.ud(0), 1),
              [](blocks const& b, unsigned char* z, unsigned char*) {
                set<uint32_t>(z, 0, uint32_t(b.x[0] + 5));
              }),
      OP_CASE("incr by a d scalar, uq vectors",
              g.incr(r.A.d(2), r.X.retype(DataType::uq), r.Z.retype(DataType::uq), 8),
              [](blocks const& b, unsigned char* z, unsigned char*) {
                // The scalar is widened with its sign: adding -1 to 10 must give 9, whereas zero
                // extension would add 2^32 - 1.
                for (int i = 0; i < 8; ++i)
                  set<uint64_t>(z, i, b.x[i] + uint64_t(int64_t(b.get<int32_t>(b.a, 2))));
              }),
      OP_CASE("axpy, d scalar and d vectors: emulated product",
              g.axpy(r.A.d(0), r.X.retype(DataType::d), r.Y.retype(DataType::d), 8),
              [](blocks const& b, unsigned char*, unsigned char* y) {
                // The sum is formed in unsigned arithmetic because signed overflow is undefined on
                // the host. The result goes to y in place, so z has to stay at 0xEE.
                for (int i = 0; i < 8; ++i)
                  set<int32_t>(y, i,
                               int32_t(uint32_t(b.get<int32_t>(b.y, i)) +
                                       uint32_t(b.get<int32_t>(b.a, 0)) * uint32_t(b.get<int32_t>(b.x, i))));
              }),
      OP_CASE("axpy by 7, w vectors: mad",
              g.axpy(7, r.X.retype(DataType::w), r.Y.retype(DataType::w), r.Z.retype(DataType::w), 8),
              [](blocks const& b, unsigned char* z, unsigned char*) {
                // The host computes in int and then keeps 16 bits: x = 10000 and y = 0 give 70000,
                // stored as 4464.
                for (int i = 0; i < 8; ++i)
                  set<int16_t>(z, i, int16_t(b.get<int16_t>(b.y, i) + 7 * b.get<int16_t>(b.x, i)));
              }),
      OP_CASE("axpy by 100000, ud x and uq y, z: temporary in the other bank",
              g.axpy(100000, r.X.ud(1), r.Y.uq(2), r.Z.uq(0), 1),
              [](blocks const& b, unsigned char* z, unsigned char*) {
                // x is widened before the multiplication, so the upper half of the product counts:
                // x = 100000 adds the full 10^10 to y, not its low 32 bits.
                set<uint64_t>(z, 0, b.y[2] + uint64_t(b.get<uint32_t>(b.x, 1)) * 100000u);
              }),
      OP_CASE("scal_emulate, ud by a vector: both halves",
              g.scal_emulate(r.A.uw(0), r.A.ud(0), r.X.retype(DataType::ud), GRF(r.Z.retype(DataType::ud)),
                             GRF(r.Y.retype(DataType::ud)), 8),
              [](blocks const& b, unsigned char* z, unsigned char* y) {
                for (int i = 0; i < 8; ++i) {
                  // The full 64-bit product is split, low half to z and high half to y. Two
                  // factors of 0x80000000 give 2^62, so z gets 0 and y gets 0x40000000.
                  uint64_t p = uint64_t(b.get<uint32_t>(b.a, 0)) * b.get<uint32_t>(b.x, i);
                  set<uint32_t>(z, i, uint32_t(p));
                  set<uint32_t>(y, i, uint32_t(p >> 32));
                }
              }),
  };
  return table;
}

// A linear congruential sequence modulo 2^64 from a fixed seed fills all 24 words, so every run
// sees the same full-width values and a failure can be repeated.
blocks test_data() {
  blocks b;
  uint64_t s = 0x9E3779B97F4A7C15ull;
  for (auto* block : {b.x, b.y, b.a})
    for (int i = 0; i < 8; ++i) block[i] = (s = s * 6364136223846793005ull + 1442695040888963407ull);
  return b;
}

template <typename T>
void check_all() {
  const blocks in = test_data();
  for (auto const& c : cases()) {
    std::vector<unsigned char> out;
    qorv_gpu_isa::launch_report report;
    // The choice has to be made at compile time: the two emitters accept different generator
    // types, so the branch not taken would not compile for this T.
    if constexpr (std::is_same_v<T, double>)
      run_case<T>(c.label, c.emit, in, out, report);
    else
      run_case<T>(c.label, c.emitComplex, in, out, report);
    // The expected blocks start as what an idle operation would leave, z all 0xEE and y as given.
    // expect then overwrites just the lanes that should change, so a stray write to another lane
    // also fails the comparison.
    std::vector<unsigned char> z(64, 0xEE), y(64);
    std::memcpy(y.data(), in.y, 64);
    c.expect(in, z.data(), y.data());
    EXPECT_EQ(std::vector<unsigned char>(out.begin(), out.begin() + 64), z) << c.label;
    EXPECT_EQ(std::vector<unsigned char>(out.begin() + 64, out.end()), y) << c.label;
    EXPECT_GT(report.instructions, 0u) << c.label;
    // GoogleTest evaluates the streamed message only when the check fails, so front() is not
    // called on an empty list.
    EXPECT_TRUE(report.hazards.empty()) << c.label << ": " << report.hazards.front();
  }
}

TEST(GeneratedOperations, DoubleGenerator) { check_all<double>(); }
TEST(GeneratedOperations, ComplexGenerator) { check_all<std::complex<double>>(); }

TEST(GeneratedOperations, Refusals) {
  generator<double> g("refusals");
  g.start({{"n", DataType::ud, 0}}, 1, 128, false, true);
  GRF X = g.alloc(DataType::none), Z = g.alloc(DataType::none);
  // A refused call must not leave part of its code behind, so the program's size is compared
  // before and after.
  const size_t before = g.program().size();
  EXPECT_THROW(g.incr(5, X.retype(DataType::uq), Z.retype(DataType::ud), 8), std::invalid_argument);
  EXPECT_THROW(g.incr(X.retype(DataType::d), X.retype(DataType::uq), Z.retype(DataType::uq), 8),
               std::invalid_argument);
  // The d operand is accepted as the single element X.d(0); as a whole vector or as a GRF it is
  // refused.
  EXPECT_NO_THROW(g.incr(X.d(0), X.retype(DataType::uq), Z.retype(DataType::uq), 8));
  EXPECT_THROW(g.incr(GRF(X.retype(DataType::d)), X.retype(DataType::uq), Z.retype(DataType::uq), 8),
               std::invalid_argument);
  // One instruction more than before: the accepted incr added it and the three refused ones added
  // nothing.
  const size_t afterIncr = g.program().size();
  EXPECT_EQ(afterIncr, before + 1);
  try {
    // The low part of the scalar must be a 16-bit element, and X.ud(0) has four bytes. The next
    // attempt corrects this and fails on the 8-byte b instead.
    g.scal_emulate(X.ud(0), X.ud(0), X.ud(1), Z, Z, 8);
    ADD_FAILURE();
  } catch (std::invalid_argument const& e) {
    EXPECT_STREQ(e.what(), "scal_emulate: sizeof(a_lo) != 2");
  }
  try {
    g.scal_emulate(X.uw(0), X.ud(0), X.uq(1), Z, Z, 8);
    ADD_FAILURE();
  } catch (std::invalid_argument const& e) {
    EXPECT_STREQ(e.what(), "scal_emulate: sizeof(b) != 4");
  }
  EXPECT_EQ(g.program().size(), afterIncr);
}

TEST(GeneratorBase, StartAndBudget) {
  generator<double> g("k");
  EXPECT_TRUE(g.start({}, 1, 128, false, true).empty());
  // start has already taken r0 to r2, which is why the loops below claim registers from r3 on.
  for (int r = 0; r < 3; ++r) EXPECT_FALSE(g.allocator.isFree(r)) << r;
  // The requested ud is not kept: this generator hands back its register typed df, while none
  // stays none.
  EXPECT_EQ(g.alloc(DataType::ud).getType(), DataType::df);
  EXPECT_EQ(g.alloc(DataType::none).getType(), DataType::none);
  generator<double> p("p");
  const auto regs = p.start({{"A", DataType::f, 1}, {"A", DataType::ud, 0}}, 1, 128, false, false);
  ASSERT_EQ(regs.size(), 2u);
  // An argument of kind 1 arrives as a 64-bit address whatever its element type. The second entry
  // repeats the name A and gets the register of the first.
  EXPECT_EQ(regs[0].getType(), DataType::uq);
  EXPECT_EQ(regs[0], regs[1]);
  // A 128-register kernel: a range ending at r127 is granted, one past it is not.
  generator<double> b("b");
  b.start({}, 1, 128, false, false);
  b.allocator.claim(GRF(3));
  for (int r = 3; r < 120; ++r) b.allocator.claim(GRF(r));
  // With r3 to r119 taken, the eight registers left in the kernel are exactly r120 to r127.
  EXPECT_EQ(b.alloc_range(8).base, 120);
  generator<double> c("c");
  c.start({}, 1, 128, false, false);
  // Claiming r120 as well leaves seven, so a range of eight from r121 would end at r128, outside
  // the kernel.
  for (int r = 3; r < 121; ++r) c.allocator.claim(GRF(r));
  EXPECT_THROW(c.alloc_range(8), internal::grf_out_of_range);
  EXPECT_TRUE(c.alloc_list(2, 0).empty());
  generator<double> d("d");
  d.start({}, 1, 128, false, false);
  // The one register left unclaimed is r128, which a 128-register kernel does not have. The
  // exception therefore shows that the limit is applied even though the allocator still has
  // something free.
  for (int r = 3; r < 256; ++r)
    if (r != 128) d.allocator.claim(GRF(r));
  EXPECT_THROW(d.alloc_sub(DataType::ud), internal::grf_out_of_range);
}

}  // namespace
