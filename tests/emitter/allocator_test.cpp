// The register allocator's exact sequences: first fit by register number, partly used registers
// filled before fresh ones, runs across 64-register blocks, flags, bundles and refusals.
#include <qorv/emitter/allocator.hpp>

#include <gtest/gtest.h>

#include <vector>

namespace vemit = tavrin::qorv::vemit;
using vemit::DataType;
using vemit::GRF;
using vemit::RegisterAllocator;

namespace {

struct sub_place {
  int reg, element;
};

void expect_sub(vemit::Subregister s, sub_place p, DataType t) {
  ASSERT_FALSE(s.isInvalid());
  EXPECT_EQ(int(s.getBase()), p.reg);
  EXPECT_EQ(s.getOffset(), p.element);
  EXPECT_EQ(s.getType(), t);
  EXPECT_EQ(s.getWidth(), 1u);
  EXPECT_EQ(s.getVS(), 0u);
  EXPECT_EQ(s.getHS(), 0u);
}

TEST(RegisterAllocator, WholeRegistersAndRangesFirstFit) {
  RegisterAllocator a;
  EXPECT_EQ(a.alloc().getBase(), 0u);
  EXPECT_EQ(a.alloc().getBase(), 1u);
  const auto r = a.alloc_range(4);
  EXPECT_EQ(r.base, 2);
  EXPECT_EQ(r.len, 4);
  EXPECT_EQ(r[3].getBase(), 5u);
  a.release(GRF(1));
  EXPECT_EQ(a.alloc().getBase(), 1u);
  // A run that does not fit the hole at r1 goes to the first one that holds it.
  a.release(GRF(1));
  EXPECT_EQ(a.allocRange(2).base, 6);
}

TEST(RegisterAllocator, SubRegistersFillPartlyUsedRegistersFirst) {
  RegisterAllocator a;
  expect_sub(a.tryAllocSub(DataType::ud), {0, 0}, DataType::ud);
  expect_sub(a.tryAllocSub(DataType::ud), {0, 1}, DataType::ud);
  expect_sub(a.tryAllocSub(DataType::df), {0, 1}, DataType::df);  // dwords 2-3
  EXPECT_EQ(a.tryAllocRange(1).base, 1);                          // r0 is no longer wholly free
  expect_sub(a.tryAllocSub(DataType::uw), {0, 8}, DataType::uw);  // dword 4, in 2-byte elements
}

TEST(RegisterAllocator, SixtyFourBitSubRegistersAreEightByteAligned) {
  RegisterAllocator a;
  const auto d0 = a.tryAllocSub(DataType::ud);
  const auto d1 = a.tryAllocSub(DataType::ud);
  a.tryAllocSub(DataType::ud);
  a.release(d1);  // dwords 0 and 2 of r0 taken
  expect_sub(a.tryAllocSub(DataType::df), {0, 2}, DataType::df);
  a.release(d0);
  EXPECT_EQ(a.freeDwords(0), 0xFFFFu & ~0x34u);
}

TEST(RegisterAllocator, ReleasingEverySubRegisterFreesTheRegister) {
  RegisterAllocator a;
  std::vector<vemit::Subregister> subs;
  for (int k = 0; k < 8; ++k) subs.push_back(a.tryAllocSub(DataType::q));
  expect_sub(subs.back(), {0, 7}, DataType::q);
  EXPECT_FALSE(a.isFree(0));
  for (auto s : subs) a.release(s);
  EXPECT_TRUE(a.isFree(0));
  EXPECT_EQ(a.tryAllocRange(1).base, 0);
}

TEST(RegisterAllocator, RunsAcrossBlocks) {
  RegisterAllocator a;
  const auto r = a.tryAllocRange(70);
  EXPECT_EQ(r.base, 0);
  EXPECT_EQ(r.len, 70);
  EXPECT_FALSE(a.isFree(69));
  EXPECT_TRUE(a.isFree(70));

  // r65 holds a sub-register: the run from r0 and the one from r64 are refused.
  RegisterAllocator c;
  for (int k = 0; k < 65; ++k) c.claim(GRF(k));
  c.tryAllocSub(DataType::ud);  // r65
  c.release(vemit::GRFRange(0, 65));
  const auto s = c.tryAllocRange(70);
  EXPECT_EQ(s.base, 66);
  EXPECT_EQ(s.len, 70);
}

// A run that would pass register 255 is refused, however the later blocks look.
TEST(RegisterAllocator, RunsStayInsideTheRegisterFile) {
  RegisterAllocator a;
  EXPECT_EQ(a.alloc_range(250).base, 0);
  const auto refused = a.tryAllocRange(10);
  EXPECT_TRUE(refused.isInvalid());
  for (int k = 250; k < 256; ++k) EXPECT_TRUE(a.isFree(k)) << k;
  const auto last = a.tryAllocRange(6);
  EXPECT_EQ(last.base, 250);
  EXPECT_EQ(last.len, 6);
  RegisterAllocator b;
  EXPECT_TRUE(b.tryAllocRange(256).isInvalid());
  EXPECT_TRUE(b.isFree(0));
}

TEST(RegisterAllocator, EmptyAndFailedRequests) {
  RegisterAllocator a;
  const auto empty = a.tryAllocRange(0);
  EXPECT_EQ(empty.base, 0);
  EXPECT_EQ(empty.len, 0);
  EXPECT_TRUE(a.isFree(0));
  a.alloc_range(128);
  a.alloc_range(128);
  const auto failed = a.tryAllocRange(1);
  EXPECT_EQ(failed.len, 0xFF);
  EXPECT_THROW(a.alloc_range(1), vemit::out_of_registers_exception);
  EXPECT_THROW(a.alloc(), vemit::out_of_registers_exception);
  EXPECT_THROW(failed[0], vemit::invalid_object_exception);
  EXPECT_THROW(static_cast<GRF>(failed), vemit::invalid_object_exception);
  EXPECT_TRUE(a.tryAllocSub(DataType::ud).isInvalid());
  RegisterAllocator b;
  EXPECT_THROW(b.tryAllocRange(255), vemit::invalid_object_exception);
}

TEST(RegisterAllocator, FlagsInOrder) {
  RegisterAllocator a;
  const auto f00 = a.alloc_flag(true);
  EXPECT_EQ(f00.getARFBase(), 0);
  EXPECT_EQ(f00.getSub(), 0);
  EXPECT_EQ(f00.getType(), DataType::uw);
  const auto whole = a.alloc_flag(false);
  EXPECT_EQ(whole.getARFBase(), 1);
  EXPECT_EQ(whole.getType(), DataType::ud);
  const auto f01 = a.alloc_flag(true);
  EXPECT_EQ(f01.getARFBase(), 0);
  EXPECT_EQ(f01.getSub(), 1);
  a.release(whole);
  EXPECT_EQ(a.freeFlags(), 0xFCu);

  RegisterAllocator b;
  for (int k = 0; k < 8; ++k) {
    const auto f = b.alloc_flag(true);
    EXPECT_EQ(f.getARFBase(), k >> 1);
    EXPECT_EQ(f.getSub(), k & 1);
  }
  EXPECT_THROW(b.alloc_flag(true), vemit::out_of_registers_exception);
  RegisterAllocator c;
  c.alloc_flag(true);
  for (int n = 1; n < 4; ++n) EXPECT_EQ(c.alloc_flag(false).getARFBase(), n);
  EXPECT_THROW(c.alloc_flag(false), vemit::out_of_registers_exception);  // f0.1 alone is no whole flag
  EXPECT_EQ(c.alloc_flag(true).getSub(), 1);
}

TEST(RegisterAllocator, BanksAndBundles) {
  RegisterAllocator a;
  EXPECT_EQ(a.alloc({-1, 1}).getBase(), 1u);
  EXPECT_EQ(a.alloc({-1, 1}).getBase(), 3u);
  EXPECT_EQ(a.alloc({-1, 0}).getBase(), 0u);
  EXPECT_EQ(a.alloc({2, -1}).getBase(), 4u);
  EXPECT_EQ(a.alloc({2, -1}).getBase(), 5u);
  EXPECT_EQ(a.alloc({2, -1}).getBase(), 36u);
  EXPECT_EQ(a.alloc({1, 1}).getBase(), 35u);  // r3 is taken: bundle 1 bank 1 repeats every 32
}

}  // namespace
