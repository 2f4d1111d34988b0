// Byte-exact encodings of every instruction format and opcode the emitter produces, operand
// completion, immediates, message descriptors and the emitter's exceptions. The expected words are
// worked out by hand from the instruction layout, field by field, not by the encoder.
#include <qorv/emitter/generator.hpp>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace vemit = tavrin::qorv::vemit;
using vemit::BinaryCodeGenerator;
using vemit::DataType;
using vemit::ExtendedReg;
using vemit::FlagRegister;
using vemit::GRF;
using vemit::Immediate;
using vemit::InstructionModifier;
using vemit::Opcode;
using vemit::RegData;

namespace {

// One 16-byte instruction as two 64-bit words. On a little-endian host the opcode is the lowest
// byte of q0, and the destination register number is the highest.
struct words {
  uint64_t q0, q1;
};

// The stream must be a whole number of 16-byte instructions, because the count is rounded down
// while the copy takes every byte.
std::vector<words> code_of(BinaryCodeGenerator& g) {
  std::vector<unsigned char> bytes = g.getCode();
  std::vector<words> out(bytes.size() / 16);
  std::memcpy(out.data(), bytes.data(), bytes.size());
  return out;
}

InstructionModifier exec(int n) { return InstructionModifier::exec(n); }

// The callback emits into a fresh generator, and expected lists one entry for each instruction it
// appends, so a call that expands into several needs several entries.
struct encoding_case {
  const char* label;
  std::function<void(BinaryCodeGenerator&)> emit;
  std::vector<words> expected;
};

// The two-source register form with a condition into a flag, an element offset and a negated source.
void mul_lt(BinaryCodeGenerator& g, Opcode op) {
  // The opcode is a parameter so that the same operands can be checked under each two-source
  // opcode. The offset counts elements: 2 of type f is 8 bytes, which is why the byte beside
  // register 0x0B reads 0x25 and the one beside 0x0C reads 0x05.
  g.opX(op, DataType::f, (exec(8) | BinaryCodeGenerator::lt) | FlagRegister(1, 1),
        GRF(10).retype(DataType::f), GRF(11).retype(DataType::f).offset(2), -GRF(12).retype(DataType::f));
}
// The execution size is stored as its base-2 logarithm from bit 18, so 8 lanes give 3 << 18 =
// 0x0C0000. The flag follows from bit 21 as register * 2 + half, so f1.1 gives 3 << 21 = 0x600000;
// together they form the 0x6C0000 seen here.
constexpr words mul_lt_words = {0x0A050AA0006C0041, 0x02460C055A460B25};

TEST(EmitterEncoding, EveryFormatByteForByte) {
  const std::vector<encoding_case> cases = {
      {"two sources, flag condition, offset, negate",
       [](auto& g) { mul_lt(g, Opcode::mul); },
       {mul_lt_words}},
      {"two sources, int immediate doubled as w",
       [](auto& g) {
         // The plain int 1 becomes a 16-bit immediate, and its value is repeated in both halves of
         // the upper 32 bits of q1, hence 0x00010001.
         g.opX(Opcode::add, DataType::none, exec(16), GRF(2).retype(DataType::d), GRF(3).retype(DataType::d),
               Immediate(1));
       },
       {{0x0205866000100040, 0x0001000105460305}}},
      {"mov of a 64-bit immediate fills the second word",
       [](auto& g) { g.mov(exec(1), GRF(20).uq(1), Immediate::uq(0x1122334455667788)); },
       {{0x1425433000000061, 0x5566778811223344}}},
      {"mad, three register sources",
       [](auto& g) {
         // The sources run upward through q1: r31 (0x1F) at the bottom, r32 (0x20) in the upper
         // half and r33 (0x21) in the top byte.
         g.mad(exec(8), GRF(30).retype(DataType::f), GRF(31).retype(DataType::f), GRF(32).retype(DataType::f),
               GRF(33).retype(DataType::f));
       },
       {{0x1E040AA8000C005B, 0x210520050A0A1F05}}},
      {"three sources with a 16-bit immediate",
       [](auto& g) {
         // The immediate 64 = 0x0040 takes the top 16 bits of q1, where the register form keeps
         // its third source.
         g.opX(Opcode::mad, DataType::ud, exec(1), GRF(127).ud(0), GRF(127).ud(2), GRF(127).uw(0),
               Immediate::uw(64));
       },
       {{0x7F0482200000005B, 0x00407F0401017F24}}},
      {"madm on extended registers",
       [](auto& g) {
         // The macro register number goes where an ordinary operand has its sub-register offset,
         // from bit 3 of the byte below the register number. Source r11 with number 2 gives (2 <<
         // 3) | 5 = 0x15, and r13 with number 4 gives 0x25.
         g.madm(exec(8), ExtendedReg{GRF(10).retype(DataType::df), 1},
                ExtendedReg{GRF(11).retype(DataType::df), 2}, ExtendedReg{GRF(12).retype(DataType::df), 3},
                ExtendedReg{GRF(13).retype(DataType::df), 4});
       },
       {{0x0A0C0BB0000C005D, 0x0D250C1D0B030B15}}},
      {"rsqtm",
       [](auto& g) {
         // This comes out under the math opcode, 0x38, the same low byte as the invm case below,
         // so the function is told apart by a field in q1.
         g.rsqtm(exec(8), ExtendedReg{GRF(20).retype(DataType::df), 1},
                 ExtendedReg{GRF(21).retype(DataType::df), 2});
       },
       {{0x140D0BB0000C0038, 0x00000000F0101514}}},
      {"math invm with macro registers",
       [](auto& g) {
         g.opMath(Opcode::math, DataType::f, exec(8), vemit::MathFunction::invm,
                  ExtendedReg{GRF(60).retype(DataType::f), 3}, ExtendedReg{GRF(61).retype(DataType::f), 4},
                  ExtendedReg{GRF(62).retype(DataType::f), 5});
       },
       {{0x3C1D0AA0000C0038, 0x00463E2DEA463D25}}},
      {"send: SIMD16 32-bit flat load",
       [](auto& g) {
         // The descriptors are computed here, and the low five bits of exdesc name the shared
         // function the message goes to. The case after this one passes the resulting numbers
         // directly and must reach the same two words.
         uint32_t desc = 0, exdesc = 0;
         vemit::encodeLoadDescriptors(vemit::Core::Gen7, desc, exdesc, exec(16), GRF(40), vemit::D32,
                                      vemit::AddressBase::A64(), vemit::GRFDisp{GRF(50), 0});
         g.opSend(Opcode::send, exec(16), static_cast<vemit::SharedFunction>(exdesc & 0x1F), GRF(40), GRF(50),
                  BinaryCodeGenerator::null, -1, exdesc, desc);
       },
       {{0x280C000000100031, 0x00000000FB003214}}},
      {"sends is emitted as send",
       [](auto& g) {
         g.opSends(Opcode::sends, exec(16), GRF(40), GRF(50), BinaryCodeGenerator::null, 0xF, 0x04100580);
       },
       {{0x280C000000100031, 0x00000000FB003214}}},
      {"barriersignal: two moves and a gateway send",
       [](auto& g) { g.barriersignal(InstructionModifier(), GRF(5), BinaryCodeGenerator::r0); },
       {{0x0525499080000061, 0},
        {0x052D000080040061, 0x000000000080002C},
        {0x0000000080000031, 0x000000003008050C}}},
      {"end of thread: header copy and a message to the thread spawner",
       [](auto& g) { g.endThread(GRF(5)); },
       {{0x05050220800C0061, 0x0000000000460005}, {0x0000000480000031, 0x000000007020050C}}},
      {"jmpi over two instructions",
       [](auto& g) {
         // The label is marked only after the jump has been emitted, so the distance is filled in
         // later. It is held in the upper half of q1 in bytes and counts from the jump itself:
         // three instructions of 16 bytes make 48 = 0x30.
         vemit::Label l;
         g.jmpi(exec(1), l);
         mul_lt(g, Opcode::mul);
         mul_lt(g, Opcode::mul);
         g.mark(l);
       },
       {{0x0000400080000020, 0x0000003000000000}, mul_lt_words, mul_lt_words}},
  };
  for (const auto& c : cases) {
    BinaryCodeGenerator g;
    c.emit(g);
    const auto got = code_of(g);
    // The sizes must agree before the words are compared, since the loop indexes expected by the
    // length of got. A mismatch ends the whole test, so later cases do not run.
    ASSERT_EQ(got.size(), c.expected.size()) << c.label;
    for (size_t k = 0; k < got.size(); ++k) {
      EXPECT_EQ(got[k].q0, c.expected[k].q0)
          << c.label << ", instruction " << k << std::hex << ": " << got[k].q0;
      EXPECT_EQ(got[k].q1, c.expected[k].q1)
          << c.label << ", instruction " << k << std::hex << ": " << got[k].q1;
    }
  }
}

// The one- and two-source opcodes share one layout: only the opcode byte differs.
TEST(EmitterEncoding, EveryAluOpcodeInTheTwoSourceLayout) {
  for (Opcode op : {Opcode::add, Opcode::mul, Opcode::mach, Opcode::mov, Opcode::sel, Opcode::and_,
                    Opcode::or_, Opcode::shr, Opcode::shl, Opcode::cmp}) {
    BinaryCodeGenerator g;
    mul_lt(g, op);
    const auto got = code_of(g);
    ASSERT_EQ(got.size(), 1u);
    // Clearing the low byte of the mul encoding and putting in the new opcode gives the full
    // expected word, so any other changed bit fails.
    EXPECT_EQ(got[0].q0, (mul_lt_words.q0 & ~uint64_t(0xFF)) | static_cast<uint8_t>(op)) << int(op);
    EXPECT_EQ(got[0].q1, mul_lt_words.q1) << int(op);
  }
  // The three-source opcodes likewise in theirs.
  for (Opcode op : {Opcode::mad, Opcode::madm}) {
    // The operands repeat the 16-bit immediate case of the table above, whose first word is the
    // base of the comparison.
    BinaryCodeGenerator g;
    g.opX(op, DataType::ud, exec(1), GRF(127).ud(0), GRF(127).ud(2), GRF(127).uw(0), Immediate::uw(64));
    const auto got = code_of(g);
    EXPECT_EQ(got[0].q0, (0x7F0482200000005Bull & ~uint64_t(0xFF)) | static_cast<uint8_t>(op));
  }
}

TEST(EmitterEncoding, AutomaticScoreboardRequestLandsInBitSeven) {
  // Only the part shared by the instruction formats is encoded, with no operands, so the second
  // word has to stay zero. The mov opcode 0x61 with bit 7 set is 0xE1, f3.1 is 3 * 2 + 1 = 7 in
  // bits 21 to 23, and an execution size of 1 has logarithm 0 and adds nothing.
  vemit::Instruction12 i;
  vemit::encodeCommon12(i, Opcode::mov, exec(1) | vemit::AutoSWSB | FlagRegister(3, 1), GRF(2).ud(0),
                        vemit::EncodingTagVelHPC{});
  // Opcode with bit 7; predicate control 1 on f3.1 (bits 21, 22, 23), NoMask absent.
  EXPECT_EQ(i.qword[0], 0xE1u | (1u << 21) | (1u << 22) | (1u << 23) | (1u << 26));
  EXPECT_EQ(i.qword[1], 0u);
}

TEST(EmitterEncoding, ScoreboardFieldFromItsInformation) {
  using vemit::SWSBInfo;
  // The opcode is an input because the same dependency can encode differently for different
  // instructions, as the last two cases show.
  struct field_case {
    uint16_t info;
    uint8_t op;
    uint32_t field;
  };
  // A distance alone is (first argument << 3) | second, so dist(3, 1) is 0x19. A token alone adds
  // its number to 0xC0, 0xA0 or 0x80, depending on its two flags. Combined, the token stays in the
  // low bits, the distance moves to bit 5 and a mode goes to bit 8: token 4 with distance 3 gives
  // 0x64, then 0x164, 0x264 or 0x364. With token(4, false, true) and dist(2, 3), the mode is 1 for
  // opcode 0x40 but 3 for 0x59.
  const std::vector<field_case> cases = {
      {0, 0x40, 0},
      {SWSBInfo::marker, 0x40, 0xF0},
      {SWSBInfo::token(3, true, true), 0x40, 0xC3},
      {SWSBInfo::token(5, true, false), 0x40, 0xA5},
      {SWSBInfo::token(5, false, true), 0x40, 0x85},
      {SWSBInfo::dist(1, 2), 0x40, 0x0A},
      {SWSBInfo::dist(3, 1), 0x40, 0x19},
      {uint16_t(SWSBInfo::token(4, true, true) | SWSBInfo::dist(3, 3)), 0x40, 0x364},
      {uint16_t(SWSBInfo::token(4, true, true) | SWSBInfo::dist(2, 3)), 0x40, 0x264},
      {uint16_t(SWSBInfo::token(4, true, true) | SWSBInfo::dist(1, 3)), 0x40, 0x164},
      {uint16_t(SWSBInfo::token(4, true, false) | SWSBInfo::dist(1, 3)), 0x40, 0x264},
      {uint16_t(SWSBInfo::token(4, false, true) | SWSBInfo::dist(1, 3)), 0x40, 0x364},
      {uint16_t(SWSBInfo::token(4, false, true) | SWSBInfo::dist(2, 3)), 0x40, 0x164},
      {uint16_t(SWSBInfo::token(4, false, true) | SWSBInfo::dist(2, 3)), 0x59, 0x364},
  };
  for (const auto& c : cases) EXPECT_EQ(vemit::encodeSWSB(c.info, c.op), c.field) << std::hex << c.info;
}

TEST(EmitterEncoding, OperandCompletion) {
  // exec_width is the byte size of the widest type in the instruction, src_n is the source index
  // or -1 for the destination, and arity is the operand form. The last three fields are the region
  // expected afterwards.
  struct fixup_case {
    const char* label;
    RegData operand;
    int exec_size, exec_width, src_n, arity;
    uint32_t vs, width, hs;
  };
  const GRF r{4};
  // A destination without a stride is spread to match the widest type: uw beside ud gets 4 / 2 =
  // 2. A source without a region gets a width of 32 bytes, so 4 for df and 8 for ud. When a given
  // width equals the execution size, the vertical stride becomes width * horizontal stride, 8 * 2
  // = 16.
  const std::vector<fixup_case> cases = {
      {"exec 1 scalar destination beside ud", r.uw(0), 1, 4, -1, 2, 0, 1, 2},
      {"exec 1 destination of the widest type", r.ud(0), 1, 4, -1, 2, 0, 1, 1},
      {"uw destination stride 0 beside ud", r.retype(DataType::uw)(0, 0, 0), 16, 4, -1, 2, 0, 1, 2},
      {"uw destination stride 0 beside uw", r.retype(DataType::uw)(0, 0, 0), 16, 2, -1, 2, 0, 1, 1},
      {"preset destination stride kept", r.retype(DataType::uw)(4), 16, 4, -1, 2, 16, 4, 4},
      {"df source", r.retype(DataType::df), 16, 8, 0, 2, 4, 4, 1},
      {"ud source", r.retype(DataType::ud), 16, 4, 0, 2, 8, 8, 1},
      {"2-wide three-source source 0", r.retype(DataType::f), 2, 4, 0, 3, 1, 2, 0},
      {"2-wide three-source source 1", r.retype(DataType::f), 2, 4, 1, 3, 1, 2, 0},
      {"2-wide three-source destination", r.retype(DataType::f), 2, 4, -1, 3, 1, 2, 1},
      {"2-wide three-source source 2", r.retype(DataType::f), 2, 4, 2, 3, 2, 2, 1},
      {"width equal to the execution size", r.retype(DataType::f)(0, 8, 2), 8, 4, 0, 2, 16, 8, 2},
      {"other preset width kept", r.retype(DataType::f)(3, 2, 1), 8, 4, 0, 2, 3, 2, 1},
  };
  for (auto c : cases) {
    // fixup changes the operand in place, so it works on a copy.
    RegData rd = c.operand;
    rd.fixup(vemit::Core::Gen7, c.exec_size, c.exec_width, DataType::none, c.src_n, c.arity);
    EXPECT_EQ(rd.getVS(), c.vs) << c.label;
    EXPECT_EQ(rd.getWidth(), c.width) << c.label;
    EXPECT_EQ(rd.getHS(), c.hs) << c.label;
  }
  // A missing type is taken from the instruction's default. With no default either, it is an
  // error, and an invalidated register is refused even when a default exists.
  RegData untyped = GRF(3);
  untyped.fixup(vemit::Core::Gen7, 8, 4, DataType::d, 0, 2);
  EXPECT_EQ(untyped.getType(), DataType::d);
  EXPECT_THROW(RegData(GRF(3)).fixup(vemit::Core::Gen7, 8, 4, DataType::none, 0, 2),
               vemit::missing_type_exception);
  EXPECT_THROW(RegData(GRF(3)).invalidate().fixup(vemit::Core::Gen7, 8, 4, DataType::d, 0, 2),
               vemit::invalid_object_exception);
}

TEST(EmitterEncoding, ImmediatesTakeTheSmallestType) {
  struct imm_case {
    int value;
    DataType type;
    uint64_t payload;
  };
  // 40000 is above 32767 but still fits 16 unsigned bits, so it becomes uw and is doubled as
  // 0x9C40. -40000 is below -32768 and needs d, and its payload stops at 32 bits instead of being
  // sign-extended to 64.
  for (const auto& c : std::vector<imm_case>{{1, DataType::w, 0x00010001},
                                             {-1, DataType::w, 0xFFFFFFFF},
                                             {40000, DataType::uw, 0x9C409C40},
                                             {70000, DataType::d, 70000},
                                             {-40000, DataType::d, 0xFFFF63C0}}) {
    Immediate i(c.value);
    EXPECT_EQ(i.type, c.type) << c.value;
    EXPECT_EQ(i.payload, c.payload) << c.value;
  }
  EXPECT_EQ(Immediate::hf(0x3C00).payload, 0x3C003C00u);
}

TEST(EmitterEncoding, RegisterDifferences) {
  // Both ends belong to the run, so r5 to r9 is five registers. An end just before the start means
  // an empty run, while one further back is refused.
  const auto empty = GRF(5) - GRF(4);
  EXPECT_EQ(empty.base, 5);
  EXPECT_EQ(empty.len, 0);
  const auto run = GRF(5) - GRF(9);
  EXPECT_EQ(run.base, 5);
  EXPECT_EQ(run.len, 5);
  EXPECT_THROW(GRF(5) - GRF(3), vemit::invalid_range_exception);
}

// dst is used for loads only; a store has no destination to describe, so its cases pass the null
// register.
struct descriptor_case {
  const char* label;
  bool store;
  int exec_size;
  RegData dst;
  vemit::DataSpecLSC spec;
  vemit::AddressBase base;
  int32_t disp;
  uint32_t desc, exdesc;
};

TEST(EmitterEncoding, MessageDescriptors) {
  using vemit::AddressBase;
  const RegData null = BinaryCodeGenerator::null;
  // Register counts are in units of 64 bytes. For SIMD16 D64, 16 addresses of 8 bytes take 2
  // registers (2 << 25) and 16 values take 2 more (2 << 20), giving the 0x04200000 part. Eight ud
  // are only 32 bytes but still count as one register. A load into null returns none, and a store
  // puts its data length at bit 6 of exdesc, hence 0x4F.
  const std::vector<descriptor_case> cases = {
      {"prologue local-ID load", false, 1, GRF(1), vemit::D32.cache(4)(4), AddressBase::A32(), 0, 0x6218B500,
       0xFF00000F},
      {"into the null register", false, 16, null, vemit::D64, AddressBase::A64(), 0, 0x04000780, 0xF},
      {"transposed 16 df", false, 1, GRF(1), vemit::D64(16), AddressBase::A64(), 0, 0x0220D780, 0xF},
      {"transposed 8 ud", false, 1, GRF(1), vemit::D32(8), AddressBase::A64(), 0, 0x0210C580, 0xF},
      {"SIMD16 D64 flat", false, 16, GRF(1), vemit::D64, AddressBase::A64(), 0, 0x04200780, 0xF},
      {"SIMD32 D32 flat", false, 32, GRF(1), vemit::D32, AddressBase::A64(), 0, 0x08200580, 0xF},
      {"flat displacement", false, 16, GRF(1), vemit::D32, AddressBase::A64(), -16, 0x04100580, 0xFFFF000F},
      {"binding table with displacement", false, 16, GRF(1), vemit::D32, AddressBase::BTS(5), 2047,
       0x62100500, 0x057FF00F},
      {"shared local memory", false, 16, GRF(1), vemit::D32, AddressBase::SLM(), 64, 0x02100500, 0x0004000E},
      {"surface state", false, 16, GRF(1), vemit::D32, AddressBase{0x123, 0x80}, 0, 0x22100500, 0x48CF},
      {"store, SIMD16 D32 flat", true, 16, null, vemit::D32, AddressBase::A64(), 0, 0x04000584, 0x4F},
      {"store, transposed 8 uq", true, 1, null, vemit::D64(8), AddressBase::A32(), 0, 0x6200C704, 0xFF00004F},
  };
  // In exdesc the displacement starts at bit 12: -16 on a flat address gives 0xFFFF0000, and 64 in
  // shared local memory gives 0x40000. A binding table index takes the top byte, so index 5 with
  // 2047 gives 0x057FF000. A surface state offset starts at bit 6 instead: 0x123 << 6 = 0x48C0.
  for (const auto& c : cases) {
    uint32_t desc = 0, exdesc = 0;
    if (c.store)
      vemit::encodeStoreDescriptors(vemit::Core::Gen7, desc, exdesc, exec(c.exec_size), c.spec, c.base,
                                    vemit::GRFDisp{GRF(2), c.disp});
    else
      vemit::encodeLoadDescriptors(vemit::Core::Gen7, desc, exdesc, exec(c.exec_size), c.dst, c.spec, c.base,
                                   vemit::GRFDisp{GRF(2), c.disp});
    EXPECT_EQ(desc, c.desc) << c.label << std::hex << " got " << desc;
    EXPECT_EQ(exdesc, c.exdesc) << c.label << std::hex << " got " << exdesc;
  }
}

TEST(EmitterEncoding, MessageDescriptorRefusals) {
  using vemit::AddressBase;
  uint32_t desc = 0, exdesc = 0;
  // The descriptors it writes are ignored, as only the outcome of the call matters here.
  auto load = [&](AddressBase base, int32_t disp) {
    vemit::encodeLoadDescriptors(vemit::Core::Gen7, desc, exdesc, exec(16), GRF(1), vemit::D32, base,
                                 vemit::GRFDisp{GRF(2), disp});
  };
  // With A32 the top byte of exdesc is taken, which leaves 12 signed bits for the displacement:
  // -2048 to 2047. A flat A64 address has 20 bits, so 2048 passes and 524288 = 2^19 is the first
  // positive value refused.
  EXPECT_THROW(load(AddressBase::A32(), 2048), vemit::invalid_address_modifier_exception);
  EXPECT_THROW(load(AddressBase::A32(), -2049), vemit::invalid_address_modifier_exception);
  EXPECT_NO_THROW(load(AddressBase::A64(), 2048));
  EXPECT_THROW(load(AddressBase::A64(), 524288), vemit::invalid_address_modifier_exception);
  EXPECT_THROW(load(AddressBase{0, 0x40}, 0), vemit::invalid_model_exception);
  // These two models are refused for stores with an error of their own, unlike 0x40 above, which
  // already fails as a load.
  for (uint8_t model : {0x10, 0x20})
    EXPECT_THROW(vemit::encodeStoreDescriptors(vemit::Core::Gen7, desc, exdesc, exec(16), vemit::D32,
                                               AddressBase{0, model}, vemit::GRFDisp{GRF(2), 0}),
                 vemit::read_only_exception);
}

// A refused operation leaves the stream as it was.
TEST(EmitterEncoding, RefusalsAppendNothing) {
  // Each entry breaks one rule of its instruction form. A two-source form has 32 bits for an
  // immediate, so a df does not fit, and a 64-bit mov immediate fills all of q1, leaving no room
  // for a condition.
  const std::vector<std::pair<const char*, std::function<void(BinaryCodeGenerator&)>>> refusals = {
      {"df immediate in a two-source form",
       [](auto& g) { g.opX(Opcode::add, DataType::df, exec(8), GRF(2), GRF(3), Immediate::df(1.0)); }},
      {"64-bit immediate with a condition",
       [](auto& g) { g.mov(exec(1) | BinaryCodeGenerator::lt, GRF(2).q(0), Immediate::q(5)); }},
      {"untyped mad operand",
       [](auto& g) {
         g.mad(exec(8), GRF(2).retype(DataType::f), GRF(3), GRF(4).retype(DataType::f),
               GRF(5).retype(DataType::f));
       }},
      {"mad mixing f and d",
       [](auto& g) {
         g.mad(exec(8), GRF(2).retype(DataType::f), GRF(3).retype(DataType::d), GRF(4).retype(DataType::f),
               GRF(5).retype(DataType::f));
       }},
      {"ud immediate in a three-source form",
       [](auto& g) {
         // The type decides, not the value: 64 would fit 16 bits, but as ud it is refused, while
         // the same number as uw is accepted at the end of this test.
         g.opX(Opcode::mad, DataType::ud, exec(1), GRF(2).ud(0), GRF(3).ud(0), GRF(4).ud(0),
               Immediate::ud(64));
       }},
      {"indirect three-source operand",
       [](auto& g) {
         g.mad(exec(8), GRF(2).retype(DataType::f), GRF(3).retype(DataType::f).setIndirect(true),
               GRF(4).retype(DataType::f), GRF(5).retype(DataType::f));
       }},
      {"failed allocation as operand",
       [](auto& g) { g.opX(Opcode::mov, DataType::d, exec(8), GRF(2), RegData(GRF(3)).invalidate()); }},
      {"three-source vertical stride 2 without horizontal stride",
       [](auto& g) {
         g.mad(exec(8), GRF(2).retype(DataType::f), GRF(3).retype(DataType::f)(2, 1, 0),
               GRF(4).retype(DataType::f), GRF(5).retype(DataType::f));
       }},
  };
  for (const auto& r : refusals) {
    BinaryCodeGenerator g;
    // One valid instruction goes in first, so the comparison covers an existing stream and would
    // also notice if a refusal removed or altered earlier code.
    g.mov(exec(1), GRF(9).ud(0), Immediate::ud(7));
    const auto before = g.getCode();
    EXPECT_ANY_THROW(r.second(g)) << r.first;
    EXPECT_EQ(g.getCode(), before) << r.first;
  }
  // A legal three-source region with a vertical stride the format lacks is encoded as stride 8.
  BinaryCodeGenerator g;
  g.mad(exec(8), GRF(2).retype(DataType::f), GRF(3).retype(DataType::f)(2, 1, 1), GRF(4).retype(DataType::f),
        GRF(5).retype(DataType::f));
  // Bits 35 and 43 together hold the vertical stride of the first source, and both set means 8.
  // The only difference from the refused region above is the horizontal stride, 1 instead of 0.
  EXPECT_EQ(code_of(g)[0].q0 & ((uint64_t(1) << 35) | (uint64_t(1) << 43)),
            (uint64_t(1) << 35) | (uint64_t(1) << 43));
  BinaryCodeGenerator h;
  // The accepted neighbours of two refusals: a condition is fine beside a 32-bit immediate, and a
  // three-source form takes a 16-bit one.
  EXPECT_NO_THROW(h.mov(exec(1) | BinaryCodeGenerator::lt, GRF(2).d(0), Immediate::d(5)));
  EXPECT_NO_THROW(
      h.opX(Opcode::mad, DataType::ud, exec(1), GRF(2).ud(0), GRF(3).ud(0), GRF(4).ud(0), Immediate::uw(64)));
}

// Each entry throws its own exception, so the table fixes both the exact text, final full stop
// included, and the base class: a type not derived from std::runtime_error would escape the
// handler below and fail the test.
TEST(EmitterExceptions, TextsAndStatus) {
  const std::vector<std::pair<std::function<void()>, std::string>> cases = {
      {[] { throw vemit::invalid_operand_exception(); }, "Invalid operand to instruction"},
      {[] { throw vemit::invalid_modifiers_exception(); }, "Invalid or conflicting modifiers"},
      {[] { throw vemit::invalid_object_exception(); }, "Object is invalid"},
      {[] { throw vemit::missing_type_exception(); }, "Operand is missing its type"},
      {[] { throw vemit::invalid_region_exception(); }, "Unsupported register region"},
      {[] { throw vemit::invalid_immediate_exception(); }, "Invalid immediate value"},
      {[] { throw vemit::invalid_type_exception(); },
       "Instruction does not support this type or combination of types"},
      {[] { throw vemit::invalid_address_modifier_exception(); }, "Invalid address offset"},
      {[] { throw vemit::invalid_model_exception(); }, "Invalid addressing model specified"},
      {[] { throw vemit::multiple_label_exception(); }, "Label already has a location"},
      {[] { throw vemit::interface_not_finalized(); }, "Interface has not been finalized"},
      {[] { throw vemit::unknown_argument_exception(); }, "Argument not found"},
      {[] { throw vemit::invalid_range_exception(); }, "Invalid register range"},
      {[] { throw vemit::out_of_registers_exception(); }, "Insufficient registers in requested bundle"},
      {[] { throw vemit::read_only_exception(); }, "Memory model is read-only"},
      {[] { throw vemit::unfinished_stream_exception(); },
       "An unfinished instruction stream is still active"},
      {[] { throw vemit::dangling_label_exception(); },
       "A label was referenced, but its location was not defined"},
      {[] { throw vemit::invalid_directive_exception(); }, "Invalid directive"},
      {[] { throw vemit::unsupported_argument_location_override(); },
       "Argument register location is invalid"},
      {[] { throw vemit::zpack::bad_elf(); },
       "Incompatible OpenCL runtime: program is not in expected ELF format."},
      {[] { throw vemit::zpack::no_binary_section(); },
       "Incompatible OpenCL runtime: no binary section found."},
      {[] { throw vemit::zpack::bad_binary_section(); },
       "Incompatible OpenCL runtime: invalid binary section."},
      {[] { throw vemit::zpack::invalid_checksum(); }, "Incompatible OpenCL runtime: invalid checksum."},
      {[] { throw vemit::use_simd1_local_id_exception(); }, "Use getSIMD1LocalID for SIMD1 kernels"},
      {[] { throw vemit::opencl_error(0); }, "An OpenCL error occurred: 0"},
      {[] { throw vemit::opencl_error(-46); }, "An OpenCL error occurred: -46"},
  };
  for (const auto& c : cases) {
    try {
      c.first();
      // Reached only if the call returned normally, in which case the handler's text check would
      // otherwise be skipped without notice.
      ADD_FAILURE() << "nothing thrown for " << c.second;
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), c.second.c_str());
    }
    EXPECT_THROW(c.first(), std::exception);
  }
  try {
    // The status must stay readable as a number, apart from its place in the text.
    throw vemit::opencl_error(-46);
  } catch (const vemit::opencl_error& e) {
    EXPECT_EQ(e.status, -46);
  }
}

}  // namespace
