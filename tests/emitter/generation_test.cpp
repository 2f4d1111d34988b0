// Instruction streams, labels and finishing; the kernel interface's argument layout and look-ups;
// the kernel prologue.
#include <qorv/emitter/generator.hpp>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace vemit = tavrin::qorv::vemit;
using vemit::BinaryCodeGenerator;
using vemit::DataType;
using vemit::ELFCodeGenerator;
using vemit::ExternalArgumentType;
using vemit::GlobalAccessType;
using vemit::GRF;
using vemit::Immediate;
using vemit::InterfaceHandler;
using vemit::Label;

namespace {

vemit::InstructionModifier exec(int n) { return vemit::InstructionModifier::exec(n); }

void filler(BinaryCodeGenerator& g) { g.mov(exec(1), GRF(9).ud(0), Immediate::ud(7)); }

int32_t jump_at(std::vector<unsigned char> const& code, size_t instruction) {
  int32_t d;
  std::memcpy(&d, code.data() + 16 * instruction + 12, 4);
  return d;
}

TEST(InstructionStreams, EmptyProgramAndUnchangedCode) {
  BinaryCodeGenerator empty;
  EXPECT_TRUE(empty.getCode().empty());
  BinaryCodeGenerator g;
  filler(g);
  filler(g);
  const auto code = g.getCode();
  ASSERT_EQ(code.size(), 32u);
  const auto p = g.program();
  EXPECT_EQ(std::memcmp(code.data(), &p[0], 32), 0);
  EXPECT_EQ(g.getCode(), code);
}

TEST(InstructionStreams, JumpDistances) {
  BinaryCodeGenerator g;
  Label self, back, ahead;
  g.mark(self);
  g.jmpi(exec(1), self);  // 0: to its own start
  g.mark(back);
  filler(g);
  filler(g);
  g.jmpi(exec(1), back);   // 3: backward over the two instructions before it
  g.jmpi(exec(1), ahead);  // 4
  g.jmpi(exec(1), ahead);  // 5: a second fixup of the same label
  filler(g);
  g.mark(ahead);  // at instruction 7
  const auto code = g.getCode();
  EXPECT_EQ(jump_at(code, 0), 0);
  EXPECT_EQ(jump_at(code, 3), -32);
  EXPECT_EQ(jump_at(code, 4), 48);
  EXPECT_EQ(jump_at(code, 5), 32);
  EXPECT_EQ(g.getCode(), code);  // writing the fixups again gives the same bytes
}

TEST(InstructionStreams, LabelIdsAndPlacement) {
  BinaryCodeGenerator g;
  Label early;
  g.jmpi(exec(1), early);  // id handed out here
  const uint32_t id = early.id;
  EXPECT_TRUE(early.hasID());
  filler(g);
  g.mark(early);
  EXPECT_EQ(early.id, id);
  EXPECT_EQ(g.getLabelTarget(early), 32u);
  filler(g);
  EXPECT_THROW(g.mark(early), vemit::multiple_label_exception);
  EXPECT_EQ(g.getLabelTarget(early), 32u);
  EXPECT_EQ(jump_at(g.getCode(), 0), 32);
}

TEST(InstructionStreams, FinishingRefusals) {
  BinaryCodeGenerator dangling;
  Label never;
  dangling.jmpi(exec(1), never);
  EXPECT_THROW(dangling.getCode(), vemit::dangling_label_exception);

  BinaryCodeGenerator nested;
  nested.pushStream();
  filler(nested);
  EXPECT_THROW(nested.getCode(), vemit::unfinished_stream_exception);
  const auto inner = nested.popStream();
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->code.size(), 2u);
  EXPECT_TRUE(nested.getCode().empty());
}

// Byte offset and type of an argument's register.
struct placed {
  int reg, byte;
};

void expect_at(InterfaceHandler const& in, std::string const& name, placed where) {
  const auto r = in.getArgument(name);
  EXPECT_EQ(int(r.getBase()), where.reg) << name;
  EXPECT_EQ(r.getByteOffset(), where.byte) << name;
}

TEST(KernelInterface, SimdOneWithLocalIdsPutsPointersFirst) {
  InterfaceHandler in;
  in.simd = 1;
  in.localIDDimensions = 3;
  in.needsLocalSize = true;
  in.newArgument("A", DataType::uq, ExternalArgumentType::GlobalPointer);
  in.newArgument("n", DataType::ud);
  in.newArgument("B", DataType::uq, ExternalArgumentType::GlobalPointer);
  in.finalize();
  expect_at(in, "A", {2, 32});
  expect_at(in, "B", {2, 40});
  expect_at(in, "n", {2, 48});
  EXPECT_EQ(in.crossThreadBytes, 64u);
  EXPECT_EQ(in.crossThreadRegisters, 1);
  for (int d = 0; d < 3; ++d) {
    const auto s = in.getLocalSize(d);
    EXPECT_EQ(int(s.getBase()), 2);
    EXPECT_EQ(s.getByteOffset(), 12 + 4 * d);
  }
  const auto& args = in.arguments();
  EXPECT_EQ(args.back().index, -1);
  EXPECT_EQ(args[0].access, GlobalAccessType::Stateless);
  EXPECT_EQ(args[0].surface, 128);
  EXPECT_EQ(args[1].access, GlobalAccessType::NotApplicable);
}

TEST(KernelInterface, PlacementWithoutLocalIds) {
  InterfaceHandler in;
  for (const char* name : {"a", "b", "c", "d", "e"}) in.newArgument(name, DataType::q);
  in.finalize();
  expect_at(in, "a", {1, 32});
  expect_at(in, "d", {1, 56});
  expect_at(in, "e", {2, 0});
  EXPECT_EQ(in.crossThreadBytes, 96u);
  EXPECT_EQ(in.crossThreadRegisters, 2);
  EXPECT_THROW(in.getLocalSize(0), vemit::unknown_argument_exception);

  InterfaceHandler small;
  small.newArgument("c", DataType::ub);
  small.newArgument("n", DataType::ud);
  small.newArgument("x", DataType::df);
  small.newArgument("n", DataType::f);  // a second argument of the same name is never found
  small.scratchSize = 4096;
  small.finalize();
  expect_at(small, "c", {1, 32});
  expect_at(small, "n", {1, 36});
  expect_at(small, "x", {1, 40});
  EXPECT_EQ(small.getArgument("n").getType(), DataType::ud);
  expect_at(small, "__scratch_size", {1, 56});
  EXPECT_TRUE(small.usesFp64);
  EXPECT_FALSE(small.usesFp16);
  EXPECT_EQ(small.arguments().back().index, 4);
}

TEST(KernelInterface, GlobalPointerAccess) {
  InterfaceHandler in;
  in.newArgument("stateful", DataType::uq, ExternalArgumentType::GlobalPointer, GlobalAccessType::Stateful);
  in.newArgument("both", DataType::uq, ExternalArgumentType::GlobalPointer,
                 GlobalAccessType::StatelessAndStateful);
  in.finalize();
  EXPECT_THROW(in.getArgument("stateful"), vemit::unknown_argument_exception);
  EXPECT_EQ(in.arguments()[0].surface, 0);
  EXPECT_EQ(in.arguments()[1].surface, 1);
  expect_at(in, "both", {1, 40});  // the stateful pointer keeps its slot
  EXPECT_THROW(in.getArgument("missing"), vemit::unknown_argument_exception);
  InterfaceHandler unfinished;
  unfinished.newArgument("n", DataType::ud);
  EXPECT_THROW(unfinished.getArgument("n"), vemit::unknown_argument_exception);
}

TEST(KernelInterface, LocalIdLookups) {
  InterfaceHandler wide;
  wide.localIDDimensions = 2;
  wide.finalize();
  EXPECT_EQ(wide.firstArgumentRegister(), 4);
  EXPECT_EQ(wide.getLocalID(1).getBase(), 2u);
  EXPECT_EQ(wide.getLocalID(1).getType(), DataType::uw);
  // Dimensions 0 and 1 exist; dimension 2, equal to the count, does not.
  EXPECT_THROW(wide.getLocalID(2), vemit::unknown_argument_exception);
  EXPECT_THROW(wide.getLocalID(3), vemit::unknown_argument_exception);
  EXPECT_THROW(wide.getLocalID(-1), vemit::unknown_argument_exception);
  EXPECT_THROW(wide.getSIMD1LocalID(0), vemit::unknown_argument_exception);

  InterfaceHandler one;
  one.simd = 1;
  one.localIDDimensions = 3;
  one.finalize();
  EXPECT_THROW(one.getLocalID(0), vemit::use_simd1_local_id_exception);
  const auto z = one.getSIMD1LocalID(2);
  EXPECT_EQ(z.getBase(), 1u);
  EXPECT_EQ(z.getByteOffset(), 4);
  EXPECT_THROW(one.getSIMD1LocalID(3), vemit::unknown_argument_exception);
}

// Fields of a stored send, as the prologue's loads are read back.
struct send_fields {
  int dst, src0, mlen, rlen, sfid;
  uint32_t desc_low;
};

send_fields read_send(vemit::Instruction12 const& i) {
  return {int(i.bits(56, 8)), int(i.bits(72, 8)), int(i.bits(67, 4)),
          int(i.bits(51, 5)), int(i.bits(92, 4)), uint32_t(i.bits(81, 11))};
}

ELFCodeGenerator& with_arguments(ELFCodeGenerator& g, int eight_byte_arguments, int local_ids) {
  g.interface.simd = 1;
  g.interface.localIDDimensions = local_ids;
  for (int k = 0; k < eight_byte_arguments; ++k)
    g.interface.newArgument("a" + std::to_string(k), DataType::uq);
  g.interface.finalize();
  g.prologue();
  return g;
}

TEST(KernelPrologue, LocalIdsAndOneArgumentRegister) {
  ELFCodeGenerator g;
  with_arguments(g, 1, 3);
  auto p = g.program();
  ASSERT_EQ(p.size(), 12u + 3u);
  const vemit::Opcode expected[] = {vemit::Opcode::and_, vemit::Opcode::and_, vemit::Opcode::add,
                                    vemit::Opcode::mad, vemit::Opcode::send};
  for (int k = 0; k < 5; ++k) EXPECT_EQ(p[k].opcode(), static_cast<uint8_t>(expected[k])) << k;
  const auto local_ids = read_send(p[4]);
  EXPECT_EQ(local_ids.dst, 1);
  EXPECT_EQ(local_ids.src0, 127);
  EXPECT_EQ(local_ids.mlen, 1);
  EXPECT_EQ(local_ids.rlen, 1);
  EXPECT_EQ(local_ids.sfid, 0xF);
  EXPECT_EQ(local_ids.desc_low, 0x500u);
  for (int k = 5; k < 12; ++k) {
    EXPECT_EQ(p[k].qword[0], 0x60u) << k;
    EXPECT_EQ(p[k].qword[1], 0u) << k;
  }
  EXPECT_EQ(g.localIDsLoadedOffset(), 192u);
  // The cross-thread data: one register, one load, no add.
  EXPECT_EQ(p[12].opcode(), static_cast<uint8_t>(vemit::Opcode::and_));
  const auto args = read_send(p[13]);
  EXPECT_EQ(args.dst, 2);
  EXPECT_EQ(args.rlen, 1);
  // or cr0.0 = cr0.0 | 0x4C0 (w), execution size 1, with NoMask and the automatic-scoreboard request.
  EXPECT_EQ(p[14].qword[0], 0x80018220800000E6u);
  EXPECT_EQ(p[14].qword[1], 0x04C004C005008000u);
  for (size_t k = 0; k < p.size(); ++k) {
    if (p[k].opcode() == 0x60) continue;
    EXPECT_TRUE(p[k].bits(7, 1)) << k;
    EXPECT_TRUE(p[k].bits(31, 1)) << k;
  }
  // The add moves the address past the cross-thread data (64 bytes), the mad adds 64 per thread.
  EXPECT_EQ(p[2].bits(96, 16), 64u);
  EXPECT_EQ(p[3].bits(112, 16), 64u);
  // Finished, every instruction has its scoreboard field and no request left.
  const auto code = g.getCode();
  ASSERT_EQ(code.size(), 16 * p.size());
  for (size_t k = 0; k < p.size(); ++k) EXPECT_EQ(code[16 * k] & 0x80, 0) << k;
}

TEST(KernelPrologue, ElevenArgumentRegistersInBlocksOfEightTwoOne) {
  ELFCodeGenerator g;
  with_arguments(g, 84, 0);
  ASSERT_EQ(g.interface.crossThreadRegisters, 11);
  auto p = g.program();
  ASSERT_EQ(p.size(), 7u);  // and, load 8, add, load 2, add, load 1, or
  EXPECT_EQ(g.localIDsLoadedOffset(), 0xFFFFFFFFu);
  const int blocks[] = {8, 2, 1};
  int reg = 1;
  for (int k = 0; k < 3; ++k) {
    const auto s = read_send(p[1 + 2 * k]);
    EXPECT_EQ(s.dst, reg);
    EXPECT_EQ(s.rlen, blocks[k]);
    reg += blocks[k];
  }
  EXPECT_EQ(p[2].bits(96, 16), 512u);
  EXPECT_EQ(p[4].bits(96, 16), 128u);
}

TEST(KernelPrologue, ReservedPerThreadPart) {
  ELFCodeGenerator g;
  with_arguments(g, 1, -1);
  auto p = g.program();
  for (int k = 0; k < 12; ++k) EXPECT_EQ(p[k].qword[0], 0x60u) << k;
  EXPECT_EQ(g.localIDsLoadedOffset(), 192u);
  ELFCodeGenerator unfinished;
  EXPECT_THROW(unfinished.prologue(), vemit::interface_not_finalized);
}

}  // namespace
