// The software scoreboard pass: regions, the hazard test and the tables, then whole programs through
// getCode: distances per pipe, tokens, inserted synchronisation, fences, directives, jumps and loops.
#include <qorv/emitter/scoreboard.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace vemit = tavrin::qorv::vemit;
namespace sb = tavrin::qorv::vemit::autoswsb;
using vemit::BinaryCodeGenerator;
using vemit::DataType;
using vemit::GRF;
using vemit::Immediate;
using vemit::Opcode;

namespace {

vemit::InstructionModifier exec(int n) { return vemit::InstructionModifier::exec(n); }

// Two 64-bit words matching one encoded 16-byte instruction. finish() copies raw bytes over an
// array of these, so adding a member or reordering the words would break each accessor.
struct insn {
  uint64_t q0, q1;
  int opcode() const { return int(q0 & 0x7F); }
  // Ten bits from bit 8. The tests expect three kinds of value: pipe code * 8 + distance for
  // in-order waits, 0xC0 | t where a send takes token t, and 0x80 | t or 0xA0 | t to wait for that
  // send's completion or only its source reads.
  uint32_t field() const { return uint32_t(q0 >> 8 & 0x3FF); }
  // Bit 7 asks for automatic scoreboarding. The pass clears it, so it must read false in finished
  // code.
  bool request() const { return q0 >> 7 & 1; }
};

// Runs the pass through getCode and splits the result into instructions. The copy takes
// bytes.size() bytes into a vector sized by division, so it relies on the code being a whole
// number of 16-byte instructions.
std::vector<insn> finish(BinaryCodeGenerator& g) {
  const auto bytes = g.getCode();
  std::vector<insn> out(bytes.size() / 16);
  std::memcpy(out.data(), bytes.data(), bytes.size());
  return out;
}

// A generator whose every instruction asks for automatic scoreboarding.
struct automatic : BinaryCodeGenerator {
  automatic() { defaultModifier = vemit::NoMask | vemit::AutoSWSB; }
  // A one-register load into dst from the address in addr.
  void load(int dst, int addr) {
    opSend(Opcode::send, exec(1), vemit::SharedFunction::ugm, GRF(dst), GRF(addr), null, -1, 0xF,
           (1u << 25) | (1u << 20));
  }
  // Eight floats fill 32 bytes, half of a 64-byte register, so one operand never reaches into the
  // next register. The same holds for iadd, while the eight doubles of dmov fill one register
  // exactly.
  void fadd(int dst, int a, int b) {
    opX(Opcode::add, DataType::f, exec(8), GRF(dst).retype(DataType::f), GRF(a).retype(DataType::f),
        GRF(b).retype(DataType::f));
  }
  void iadd(int dst, int a, int b) {
    opX(Opcode::add, DataType::d, exec(8), GRF(dst).retype(DataType::d), GRF(a).retype(DataType::d),
        GRF(b).retype(DataType::d));
  }
  void dmov(int dst, int src) {
    opX(Opcode::mov, DataType::df, exec(8), GRF(dst).retype(DataType::df), GRF(src).retype(DataType::df));
  }
  void fmath(int dst, int src) {
    opMath(Opcode::math, DataType::f, exec(8), static_cast<vemit::MathFunction>(8),
           {GRF(dst).retype(DataType::f)}, {GRF(src).retype(DataType::f)}, {GRF(src).retype(DataType::f)});
  }
  // The two words are given complete, so a caller that wants NoMask or the request bit puts them
  // into q0 itself, as the jmpi in BranchWithoutKnownTarget does.
  void raw(uint64_t q0, uint64_t q1) {
    vemit::Instruction12 i;
    i.qword[0] = q0;
    i.qword[1] = q1;
    db(i);
  }
  // A directive with code `code`, its source range first..last, its jump field `jump`.
  void directive(uint32_t code, int first = 0, int last = 0, int32_t jump = 0, bool relative = false) {
    // `last` starts at bit 40 and `jump` at bit 32 of the second word, so they overlap and are
    // ORed together. A call should set only one of them: a register range or a jump.
    raw(0x7F | uint64_t(relative) << 46 | uint64_t(code) << 56,
        uint64_t(first) << 8 | uint64_t(uint32_t(last)) << 40 | uint64_t(uint32_t(jump)) << 32);
  }
};

TEST(ScoreboardRegions, OperandRegions) {
  // A mask holds one bit per 16-bit word, 32 bits to a 64-byte register. Sixteen floats are 64
  // bytes, hence one full mask; the sixteen doubles below are 128 bytes, hence two.
  const sb::DependencyRegion f16(vemit::Core::Gen7, 16, GRF(10).retype(DataType::f)(8, 8, 1));
  EXPECT_EQ(f16.size, 1);
  EXPECT_EQ(f16.masks[0], 0xFFFFFFFFu);
  EXPECT_FALSE(f16.partialWord);
  const sb::DependencyRegion df16(vemit::Core::Gen7, 16, GRF(20).retype(DataType::df)(4, 4, 1));
  EXPECT_EQ(df16.base, 20);
  EXPECT_EQ(df16.size, 2);
  EXPECT_EQ(df16.masks[0], 0xFFFFFFFFu);
  EXPECT_EQ(df16.masks[1], 0xFFFFFFFFu);
  // Byte 3 lies in word 1, so bit 1 is set (0x2). The mask can't tell which half of the word is
  // used, which is why partialWord has to record it.
  const sb::DependencyRegion byte3(vemit::Core::Gen7, 1, GRF(7).ub(3));
  EXPECT_EQ(byte3.size, 1);
  EXPECT_EQ(byte3.masks[0], 0x2u);
  EXPECT_TRUE(byte3.partialWord);
  const sb::DependencyRegion f16wide(vemit::Core::Gen7, 16, GRF(10).retype(DataType::f)(16, 16, 1));
  EXPECT_EQ(f16wide.masks[0], 0xFFFFFFFFu);
  // A region holds at most 32 registers. 33 must throw, and the full 32 just below must still
  // work.
  EXPECT_THROW(sb::DependencyRegion(vemit::Core::Gen7, vemit::GRFRange(0, 33)),
               vemit::invalid_region_exception);
  const sb::DependencyRegion r32(vemit::Core::Gen7, vemit::GRFRange(0, 32));
  for (auto m : r32.masks) EXPECT_EQ(m, 0xFFFFFFFFu);
}

sb::Dependency<false> producer(sb::GeneralizedPipe pipe, int counter, sb::DependencyRegion region,
                               bool write) {
  sb::Dependency<false> p;
  p.pipe = pipe;
  // Slot 0 and the pipe's own slot get the same count, as if all earlier instructions had gone to
  // this one pipe. The distance to a consumer built the same way is then simply the difference of
  // the two counters.
  p.counters[0] = p.counters[sb::pipeIndex(pipe)] = counter;
  p.region = region;
  p.write = write;
  p.active = true;
  return p;
}

sb::Dependency<true> consumer(sb::GeneralizedPipe pipe, int counter, sb::DependencyRegion region,
                              bool write) {
  sb::Dependency<true> c;
  c.pipe = pipe;
  // Only in-order pipes have a meaningful instruction count; for other pipes the counters stay at
  // their defaults.
  if (sb::inOrder(pipe)) c.counters[0] = c.counters[sb::pipeIndex(pipe)] = counter;
  c.region = region;
  c.write = write;
  return c;
}

TEST(ScoreboardRegions, HazardTest) {
  const sb::DependencyRegion r4(vemit::Core::Gen7, vemit::GRFRange(4, 1));
  // The boundary for the float pipe: ten instructions after the write the reader must still wait,
  // at eleven the result is complete. InOrderDistances checks the same limit as 9 and 10
  // instructions in between.
  EXPECT_TRUE(sb::depends(consumer(sb::PipeF, 10, r4, false), producer(sb::PipeF, 0, r4, true)));
  EXPECT_FALSE(sb::depends(consumer(sb::PipeF, 11, r4, false), producer(sb::PipeF, 0, r4, true)));
  sb::DependencyTable<false> table;
  auto p = producer(sb::PipeF, 0, r4, true);
  table.insert(p, false, true);
  std::vector<sb::Dependency<false>> found;
  table.findAndRemoveIntersections(consumer(sb::PipeF, 11, r4, false), &found, true);
  EXPECT_TRUE(found.empty());
  EXPECT_FALSE(table.deps[0].active);  // aged out and dropped
  // Write after read: no hazard inside one in-order pipe, a hazard against a send's source.
  EXPECT_FALSE(sb::depends(consumer(sb::PipeF, 1, r4, true), producer(sb::PipeF, 0, r4, false)));
  auto sendSource = producer(sb::PipeSend | 0xF, 0, r4, false);
  // A send finishes out of order, so no instruction count can show it is done. With the counters
  // cleared the record stands for a read that only its token can settle.
  sendSource.counters = {};
  EXPECT_TRUE(sb::depends(consumer(sb::PipeF, 1, r4, true), sendSource));
  // Byte-wise writes to one word in one pipe are a hazard; whole-word writes are not.
  const sb::DependencyRegion b0(vemit::Core::Gen7, 1, GRF(4).ub(0)), b1(vemit::Core::Gen7, 1, GRF(4).ub(1));
  EXPECT_TRUE(sb::depends(consumer(sb::PipeI, 1, b1, true), producer(sb::PipeI, 0, b0, true)));
  EXPECT_FALSE(sb::depends(consumer(sb::PipeI, 1, r4, true), producer(sb::PipeI, 0, r4, true)));
  // Architecture registers other than kind 6 are never waited for when read; a write is checked.
  sb::DependencyRegion acc(vemit::Core::Gen7, 8,
                           vemit::arf_register(vemit::isa::arf_accumulator, 0, 0, DataType::f));
  EXPECT_FALSE(sb::depends(consumer(sb::PipeI, 1, acc, false), producer(sb::PipeF, 0, acc, true)));
  EXPECT_TRUE(sb::depends(consumer(sb::PipeI, 1, acc, true), producer(sb::PipeF, 0, acc, true)));
}

TEST(ScoreboardTables, TokensAndCovering) {
  const sb::DependencyRegion r4(vemit::Core::Gen7, vemit::GRFRange(4, 1)),
      r5(vemit::Core::Gen7, vemit::GRFRange(5, 1));
  sb::DependencyTable<false> t;
  auto src = producer(sb::PipeSend | 0xF, 0, r4, false);
  src.token = 3, src.tokenSrc = true;
  auto dst = producer(sb::PipeSend | 0xF, 0, r5, true);
  dst.token = 3, dst.tokenDst = true;
  EXPECT_TRUE(t.insert(src, false, true));
  EXPECT_TRUE(t.insert(dst, false, true));
  // Both records carry token 3, one for the register the send reads and one for the register it
  // writes. Waiting for the source read may retire only the first, because the destination can
  // still be outstanding; it takes the second wait to retire the other.
  sb::Dependency<true> waitSrc;
  waitSrc.swsbWait = true, waitSrc.token = 3, waitSrc.tokenSrc = true;
  t.findAndRemoveIntersections(waitSrc, nullptr, true);
  EXPECT_FALSE(t.deps[0].active);
  EXPECT_TRUE(t.deps[1].active);
  sb::Dependency<true> waitDst = waitSrc;
  waitDst.tokenSrc = false, waitDst.tokenDst = true;
  t.findAndRemoveIntersections(waitDst, nullptr, true);
  EXPECT_FALSE(t.deps[1].active);
  // Bit t of the mask stands for token t, so 0x18 names tokens 3 and 4.
  EXPECT_EQ(t.removeByTokenMask(0x18, true), 0x18u);  // no records: both tokens kept

  sb::DependencyTable<false> c;
  auto older = producer(sb::PipeF, 0, r4, true);
  auto same = older;
  auto newer = producer(sb::PipeF, 1, r4, true);
  // An equal record adds nothing and is refused, leaving the table at one entry. A later write by
  // the same pipe to the same region replaces the older one, since in-order completion makes a
  // wait for the newer write cover both.
  EXPECT_TRUE(c.insert(older, true, true));
  EXPECT_FALSE(c.insert(same, true, true));
  EXPECT_EQ(c.deps.size(), 1u);
  EXPECT_TRUE(c.insert(newer, true, true));
  EXPECT_FALSE(c.deps[0].active);
}

TEST(ScoreboardReaders, SwsbPipesAndRegions) {
  vemit::Instruction12 i;
  i.qword[0] = 0xF0 << 8 | 0x61;
  EXPECT_EQ(sb::swsb(i), vemit::SWSBInfo::marker);
  // Pipe code 7 with distance 2 is expected to read back as pipe code 1 with the same distance.
  i.qword[0] = (7 << 3 | 2) << 8 | 0x61;
  EXPECT_EQ(sb::swsb(i), vemit::SWSBInfo::dist(1, 2));
  automatic g;
  g.dmov(10, 12);
  g.fadd(10, 11, 12);
  g.iadd(10, 11, 12);
  g.fmath(10, 11);
  g.load(40, 50);
  auto p = g.program();
  EXPECT_EQ(sb::getPipe(vemit::Core::Gen7, p[0], true), sb::PipeL);
  EXPECT_EQ(sb::getPipe(vemit::Core::Gen7, p[1], true), sb::PipeF);
  EXPECT_EQ(sb::getPipe(vemit::Core::Gen7, p[2], true), sb::PipeI);
  EXPECT_EQ(sb::getPipe(vemit::Core::Gen7, p[3], true), sb::PipeM);
  // With the last argument false a send reports no pipe at all; with true it reports the send pipe
  // together with its 0xF shared function bits.
  EXPECT_EQ(sb::getPipe(vemit::Core::Gen7, p[4], false), 0);
  EXPECT_EQ(sb::getPipe(vemit::Core::Gen7, p[4], true), sb::PipeSend | 0xF);
  sb::DependencyRegion r;
  ASSERT_TRUE(sb::getOperandRegion(p[4], r, -1));
  EXPECT_EQ(r.base, 40);
  EXPECT_EQ(r.size, 1);
  vemit::Instruction12 wide = p[4];
  // These five bits give the number of registers a send returns. The top value 31 means 32
  // registers, and 0 means there is no destination, so no region is reported.
  wide.setBits(51, 5, 31);
  ASSERT_TRUE(sb::getOperandRegion(wide, r, -1));
  EXPECT_EQ(r.size, 32);
  wide.setBits(51, 5, 0);
  EXPECT_FALSE(sb::getOperandRegion(wide, r, -1));
  // With bit 48 set the source length is not known from the instruction, so the region must come
  // back as unspecified instead of with a guessed size.
  wide.setBits(48, 1, 1);
  ASSERT_TRUE(sb::getOperandRegion(p[4], r, 0));
  EXPECT_FALSE(r.unspecified);
  ASSERT_TRUE(sb::getOperandRegion(wide, r, 0));
  EXPECT_TRUE(r.unspecified);
  // Immediate sources: source 0 hides both, source 1 only itself.
  automatic h;
  h.opX(Opcode::add, DataType::f, exec(8), GRF(2).retype(DataType::f), GRF(3).retype(DataType::f),
        Immediate::f(1));
  h.mov(exec(8), GRF(2).retype(DataType::f), Immediate::f(1));
  auto q = h.program();
  EXPECT_TRUE(sb::getOperandRegion(q[0], r, 0));
  EXPECT_FALSE(sb::getOperandRegion(q[0], r, 1));
  EXPECT_FALSE(sb::getOperandRegion(q[1], r, 0));
  EXPECT_FALSE(sb::getOperandRegion(q[1], r, 1));
}

TEST(ScoreboardPass, DisjointInstructionsKeepEmptyFields) {
  automatic g;
  g.fadd(2, 3, 4);
  g.iadd(5, 6, 7);
  g.dmov(10, 12);
  // Taken before getCode runs, so the comparison is against words the pass has not touched. Only
  // bit 7 may differ afterwards.
  const auto before = g.program();
  std::vector<insn> input;
  for (size_t k = 0; k < before.size(); ++k) input.push_back({before[k].qword[0], before[k].qword[1]});
  const auto out = finish(g);
  ASSERT_EQ(out.size(), input.size());
  for (size_t k = 0; k < out.size(); ++k) {
    EXPECT_EQ(out[k].q0, input[k].q0 & ~uint64_t(0x80)) << k;
    EXPECT_EQ(out[k].q1, input[k].q1) << k;
  }
}

struct distance_case {
  const char* label;
  int gap;         // independent instructions of the producer's pipe between producer and reader
  bool df;         // producer in the long pipe
  bool integer;    // producer in the integer pipe (reader in float)
  bool math;       // producer in the math pipe
  uint32_t field;  // the reader's field
};

TEST(ScoreboardPass, InOrderDistances) {
  // The distance is gap + 1, capped at 7, which is enough because older instructions of an
  // in-order pipe finish first. The pipe code is left out when the reader's own pipe implies it.
  // For "df, 13 between" the producer is 14 back, so the field is 4 * 8 + 7 = 39.
  const std::vector<distance_case> cases = {
      {"integer then float: explicit pipe I", 0, false, true, false, 3 * 8 + 1},
      {"float then float: implicit pipe", 0, false, false, false, 1},
      {"float, 9 between: capped at 7", 9, false, false, false, 7},
      {"float, 10 between: complete", 10, false, false, false, 0},
      {"df, 13 between", 13, true, false, false, 4 * 8 + 7},
      {"df, 14 between: complete", 14, true, false, false, 0},
      {"math, 17 between", 17, false, false, true, 5 * 8 + 7},
      {"math, 18 between: complete", 18, false, false, true, 0},
      {"df then df: explicit pipe L", 0, true, false, false, 4 * 8 + 1},
  };
  for (const auto& c : cases) {
    automatic g;
    if (c.df)
      g.dmov(20, 30);
    else if (c.integer)
      g.iadd(20, 30, 31);
    else if (c.math)
      g.fmath(20, 30);
    else
      g.fadd(20, 30, 31);
    // Fillers write registers from 40 up and read 100 and 101, never touching register 20, so the
    // only hazard the last instruction can meet is the one on the first.
    for (int k = 0; k < c.gap; ++k) {
      if (c.df)
        g.dmov(40 + 2 * k, 100);
      else if (c.math)
        g.fmath(40 + k, 100);
      else
        g.fadd(40 + k, 100, 101);
    }
    if (c.df && c.gap == 0)
      g.dmov(22, 20);
    else
      g.fadd(21, 20, 120);
    const auto out = finish(g);
    ASSERT_EQ(out.size(), size_t(c.gap + 2)) << c.label;
    EXPECT_EQ(out.back().field(), c.field) << c.label;
    EXPECT_FALSE(out.back().request()) << c.label;
  }
}

TEST(ScoreboardPass, TokensFromTheDestination) {
  automatic g;
  g.load(40, 100);
  g.fadd(41, 40, 120);
  const auto out = finish(g);
  ASSERT_EQ(out.size(), 2u);
  // The token follows from the destination register divided by 4: 40 / 4 = 10. The expected tokens
  // in the tests below come from the same rule, such as 12 giving 3 and 28 giving 7.
  EXPECT_EQ(out[0].field(), 0xC0u | 10);
  EXPECT_EQ(out[1].field(), 0x80u | 10);
}

TEST(ScoreboardPass, WaitsOnSeveralSends) {
  automatic two;
  two.load(12, 100);
  two.load(28, 104);
  // The mad needs tokens 3 and 7, but its field has room for one wait. The other moves to a sync
  // inserted ahead of it, making four instructions out of three.
  two.mad(exec(8), GRF(50).retype(DataType::f), GRF(12).retype(DataType::f), GRF(28).retype(DataType::f),
          GRF(60).retype(DataType::f));
  auto out = finish(two);
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[2].opcode(), 0x01);  // sync, function 0, carrying $3.dst
  EXPECT_EQ(out[2].field(), 0x80u | 3);
  EXPECT_EQ(out[2].q1, 0u);
  EXPECT_EQ(out[3].field(), 0x80u | 7);

  automatic three;
  three.load(12, 100);
  three.load(20, 104);
  three.load(28, 108);
  three.mad(exec(8), GRF(50).retype(DataType::f), GRF(12).retype(DataType::f), GRF(20).retype(DataType::f),
            GRF(28).retype(DataType::f));
  out = finish(three);
  ASSERT_EQ(out.size(), 5u);
  EXPECT_EQ(out[3].opcode(), 0x01);
  // Two waits too many for the mad are merged into one sync with a token mask: 0x28 is bit 3 plus
  // bit 5. Token 7 stays on the mad.
  EXPECT_EQ(out[3].q1, uint64_t(0x28) << 32 | uint64_t(3) << 28);
  EXPECT_EQ(out[3].q0 >> 46 & 1, 1u);
  EXPECT_EQ(out[4].field(), 0x80u | 7);
}

TEST(ScoreboardPass, SyncAndFence) {
  automatic g;
  g.load(40, 100);
  g.raw(0x0001000080000001, uint64_t(3) << 28);  // sync: wait for every token, no mask
  g.fadd(41, 40, 120);
  auto out = finish(g);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[2].field(), 0u);

  automatic f;
  f.load(40, 100);
  // The relative jump of -16 bytes points one instruction back, at the load. The fadd after it
  // shares no register with the load, so its wait for token 10 can come only from the fence.
  f.directive(0x11, 0, 0, -16, true);  // fence on the load
  f.fadd(70, 71, 72);
  out = finish(f);
  ASSERT_EQ(out.size(), 2u);  // the directive is gone
  EXPECT_EQ(out[1].field(), 0x80u | 10);
}

TEST(ScoreboardPass, BranchWithoutKnownTarget) {
  automatic g;
  g.load(40, 100);
  g.raw(0x80000020 | 0x80, 0);  // jmpi, NoMask, unpredicated, target unknown
  const auto out = finish(g);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[1].opcode(), 0x01);
  EXPECT_EQ(out[1].field(), 1u * 8 + 1);
  // With no known target, anything might run next, so all pipes and all tokens are waited for. The
  // sync's mask covers tokens 0 to 30, and the jump's own field carries the remaining token 31.
  EXPECT_EQ(out[1].q1, uint64_t(0x7FFFFFFF) << 32 | uint64_t(3) << 28);
  EXPECT_EQ(out[2].field(), 0x80u | 31);
}

TEST(ScoreboardPass, ReusesTheTokenThatCompletesFirst) {
  automatic g;
  // Destinations 0, 4, ... 124 use up all 32 tokens, so the load after the loop finds none free.
  // It takes token 0 from the oldest send, and the count of 33 shows that no sync is inserted.
  for (int t = 0; t < 32; ++t) g.load(4 * t, 200);
  g.load(128, 250);
  const auto out = finish(g);
  ASSERT_EQ(out.size(), 33u);
  for (int t = 0; t < 32; ++t) EXPECT_EQ(out[t].field(), 0xC0u | uint32_t(t)) << t;
  EXPECT_EQ(out[32].field(), 0xC0u);
}

TEST(ScoreboardPass, JumpsAcrossDroppedAndInsertedInstructions) {
  automatic g;
  vemit::Label over;
  g.jmpi(exec(1), over);
  g.directive(0x05);  // an unknown directive: dropped
  g.mark(over);
  g.fadd(2, 3, 4);
  auto out = finish(g);
  ASSERT_EQ(out.size(), 2u);
  // Offsets count bytes from the start of the jump. With the directive gone the fadd directly
  // follows, one instruction or 16 bytes away.
  EXPECT_EQ(int32_t(out[0].q1 >> 32), 16);

  automatic h;
  vemit::Label skip;
  h.load(12, 100);
  h.load(28, 104);
  h.jmpi(exec(1) | vemit::FlagRegister(0, 0), skip);
  h.mad(exec(8), GRF(50).retype(DataType::f), GRF(12).retype(DataType::f), GRF(28).retype(DataType::f),
        GRF(60).retype(DataType::f));
  h.mark(skip);
  h.fadd(2, 3, 4);
  out = finish(h);
  ASSERT_EQ(out.size(), 6u);
  EXPECT_EQ(out[3].opcode(), 0x01);
  // The sync inserted before the mad lies between jump and label, so the offset must grow from 32
  // to 48: the jump is instruction 2 and its target instruction 5.
  EXPECT_EQ(int32_t(out[2].q1 >> 32), 48);
}

TEST(ScoreboardPass, LoopWaitsForWhatItsEndLeftUnfinished) {
  automatic g;
  vemit::Label head;
  g.mark(head);
  // Nothing before this reads as a hazard in straight-line order. Register 12 is written by the
  // load further down, and only the jump back to head makes that write reach this read, so the
  // pass has to carry unfinished sends around the loop.
  g.fadd(50, 12, 60);
  g.load(12, 100);
  g.jmpi(exec(1), head);
  const auto out = finish(g);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].field(), 0x80u | 3);
  EXPECT_EQ(int32_t(out[2].q1 >> 32), -32);
}

TEST(ScoreboardPass, TwoDestinationRegionDirectivesAreRefused) {
  automatic g;
  g.directive(8, 10, 11);
  g.directive(8, 12, 13);
  g.fadd(2, 3, 4);
  // Both directives stand before the same instruction. Emitting them succeeds; the conflict
  // surfaces only when getCode runs the pass.
  EXPECT_THROW(g.getCode(), vemit::invalid_directive_exception);
}

// The send write-after-read workaround: overwriting a register a send still reads waits for the send
// to complete, unless the process turned it off (TAVRIN_VRK_SEND_WAR_WA=0) or, without the variable,
// the program asks so with a directive.
TEST(ScoreboardPass, SendWriteAfterReadWorkaround) {
  const char* env = std::getenv("TAVRIN_VRK_SEND_WAR_WA");
  // An unset variable counts as on, and any value other than "0" does too. The expectations follow
  // the environment, so the test holds however the process was started.
  const bool envSet = env != nullptr, envOn = !(env && std::string(env) == "0");
  auto overwrite_source = [](bool directive) {
    automatic g;
    if (directive) g.directive(0x20);
    // The load reads its address from register 50, which the mov then overwrites. Its destination
    // 40 gives token 10, so the two possible waits are 0x80 | 10 and 0xA0 | 10.
    g.load(40, 50);
    g.mov(exec(8), GRF(50).retype(DataType::ud), Immediate::ud(0));
    return finish(g).back().field();
  };
  const uint32_t completion = 0x80 | 10, sourceRead = 0xA0 | 10;
  EXPECT_EQ(overwrite_source(false), envOn ? completion : sourceRead);
  // The variable takes precedence: when it is set the directive changes nothing, and only without
  // it does the directive relax the wait to the source read.
  EXPECT_EQ(overwrite_source(true), envSet ? (envOn ? completion : sourceRead) : sourceRead);
  // The variable is read once per process.
  setenv("TAVRIN_VRK_SEND_WAR_WA", envOn ? "0" : "1", 1);
  EXPECT_EQ(overwrite_source(false), envOn ? completion : sourceRead);
}

}  // namespace
