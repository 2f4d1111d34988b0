// The generation-time algebra of the tridiagonal kernels (panel fits, virtual placements, register
// matrices, row partitions) with their numbers, the building blocks' refusals with their texts, and
// the row partition run on the simulator.
#include "simulate.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace opt = tavrin::qorv::lapack::internal::usm::opt;
namespace vemit = tavrin::qorv::vemit;
using eigen_test::generator;
using vemit::DataType;
using vemit::GRFRange;
using regMat = generator::regMat;

// Gives the text of whatever std::exception f throws. When f returns normally it gives a marker
// instead, so a refusal that fails to happen shows up as a readable string mismatch. Something
// thrown that is not a std::exception passes straight through.
template <typename F>
std::string message_of(F const& f) {
  try {
    f();
  } catch (std::exception const& e) {
    return e.what();
  }
  return "(nothing thrown)";
}

TEST(EigenGenerator, PanelFits) {
  const struct {
    opt::stevx_param record;
    // Expected values stand in the order alpha, previous width, current width, SLM bytes. The rows
    // show the trade between them: with 16 as the fifth element, width 4 keeps alpha 16 while
    // width 16 falls to alpha 1, and both end at 65536 bytes. Width 32 keeps its previous width
    // but halves the current one to 16.
    opt::panel_sizes expected;
  } table[] = {
      {opt::stevx_records::norm, {1, 8, 8, 16384}},
      {opt::stevx_records::ort_norm_16, {1, 16, 16, 65536}},
      {opt::stevx_records::ort_norm_8, {1, 8, 8, 16384}},
      {opt::stevx_records::ort_norm_4, {1, 4, 4, 4096}},
      {{1, {128, 32, 32, 16, 1, 1, 1}}, {1, 32, 16, 131072}},
      {{1, {128, 2, 32, 16, 1, 1, 1}}, {1, 2, 2, 2048}},
      {{1, {128, 16, 1, 16, 1, 1, 1}}, {1, 16, 16, 64}},
      {{1, {128, 4, 32, 16, 16, 1, 1}}, {16, 4, 4, 65536}},
      {{1, {128, 16, 32, 16, 16, 1, 1}}, {1, 16, 16, 65536}},
      {{0, {128, 16, 32, 16, 4, 1, 1}}, {4, 8, 8, 65536}},
  };
  for (auto const& row : table) {
    const auto s = opt::fit_panel(row.record);
    EXPECT_EQ(s.alpha, row.expected.alpha) << row.record[2] << " " << row.record[5];
    EXPECT_EQ(s.max_prev_width, row.expected.max_prev_width) << row.record[2];
    EXPECT_EQ(s.max_cur_width, row.expected.max_cur_width) << row.record[2];
    EXPECT_EQ(s.slm_bytes, row.expected.slm_bytes) << row.record[2];
  }
  // An oversized third element is refused by throwing; it is not clamped to something that fits.
  EXPECT_EQ(message_of([] { opt::fit_panel({1, {128, 1, 100000, 16, 1, 1, 1}}); }), "Required SLM or alpha too big");
}

// The register blocking of the projection leaves: each call fits anew, so a split call's leaves are
// fitted with their own widths.
TEST(EigenGenerator, DotAndUpdateFits) {
  const struct {
    bool update;
    // The budget is a count of registers, and a smaller one narrows the blocking: the 8 x 8 dot
    // gets wm 4 with 208 registers and wm 8 with 232.
    int m, n, budget;
    opt::dot_fit expected;
  } table[] = {
      {false, 16, 16, 208, {32, 8, 8, 4, 4}},   // splits both ways ...
      {false, 8, 16, 208, {32, 8, 8, 4, 4}},    // ... through 8 x 16 ...
      {false, 8, 8, 208, {32, 8, 8, 4, 8}},     // ... into 8 x 8 leaves
      {false, 8, 8, 232, {32, 8, 8, 8, 8}},
      {false, 1, 1, 239, {256, 1, 1, 1, 1}},    // the norm of one vector
      {true, 16, 16, 208, {64, 8, 16, 4, 4}},   // splits the current columns ...
      {true, 8, 16, 208, {64, 8, 16, 4, 4}},    // ... into 8 x 16 leaves
      {true, 8, 8, 232, {64, 8, 8, 8, 8}},
  };
  for (auto const& row : table) {
    const auto f = row.update ? opt::fit_naxpy(row.m, row.n, 256, row.budget)
                              : opt::fit_dot(row.m, row.n, 1, 256, 16, row.budget);
    EXPECT_EQ(f.L, row.expected.L) << row.update << " " << row.m << "x" << row.n << " " << row.budget;
    EXPECT_EQ(f.mb, row.expected.mb) << row.update << " " << row.m << "x" << row.n;
    EXPECT_EQ(f.nb, row.expected.nb) << row.update << " " << row.m << "x" << row.n;
    EXPECT_EQ(f.wm, row.expected.wm) << row.update << " " << row.m << "x" << row.n;
    EXPECT_EQ(f.wn, row.expected.wn) << row.update << " " << row.m << "x" << row.n;
  }
  // Both fits refuse with the same text, so a "dot:" message can come from the update fit as well.
  EXPECT_EQ(message_of([] { opt::fit_dot(1, 1, 1, 256, 16, 4); }), "dot: not enough registers");
  EXPECT_EQ(message_of([] { opt::fit_naxpy(2, 2, 256, 5); }), "dot: not enough registers");
}

TEST(EigenGenerator, KindsAndTheirRefusals) {
  // An unknown kind is refused by the constructor itself, before any kernel can be taken from the
  // generator.
  for (int kind : {9, -1, 100})
    EXPECT_EQ(message_of([&] { generator("k", opt::stevx_param{kind, {128, 1, 1, 1, 1, 1, 1}}); }),
              "Wrong param.kernel")
        << kind;
  // The panel fit's refusal reaches the caller unchanged through the constructor.
  EXPECT_EQ(message_of([] { generator("n", opt::stevx_param{0, {128, 1, 100000, 16, 1, 1, 1}}); }),
            "Required SLM or alpha too big");
  // The interface each generated kind declares.
  const struct {
    opt::stevx_param record;
    // Counts the kernel's own arguments only; the three local sizes are added in the check.
    size_t arguments;
    int grf;
  } kinds[] = {{opt::stevx_records::sturm, 7, 128}, {opt::stevx_records::sturm0, 9, 128},
               {opt::stevx_records::sturm1, 13, 128}, {opt::stevx_records::norm, 5, 256},
               {opt::stevx_records::ort_norm_8, 5, 256}};
  for (auto const& k : kinds) {
    generator g("k", k.record);
    EXPECT_EQ(g.interface.arguments().size(), k.arguments + 3) << k.record.kernel;  // with the local sizes
    EXPECT_EQ(g.interface.grfCount, k.grf);
    EXPECT_EQ(g.interface.simd, 1);
    // Kinds 0 and 1 declare one barrier, the other kinds none.
    EXPECT_EQ(g.interface.barrierCount, k.record.kernel <= 1 ? 1 : 0);
  }
}

TEST(EigenGenerator, VirtualPlacements) {
  generator g("v");
  g.start({}, 1, 256, false, true);
  g.virtual_setup(256, true);
  // The 256 registers are cut into eight ranges whose bases lie 32 apart, each leaving out the
  // first two registers of its block: the last starts at 2 + 7 * 32 = 226 and its 30 registers end
  // at 256.
  ASSERT_EQ(g.virtual_ranges.size(), 8u);
  EXPECT_EQ(g.virtual_ranges[0].base, 2);
  EXPECT_EQ(g.virtual_ranges[7].base, 226);
  EXPECT_EQ(g.virtual_ranges[7].len, 30);
  // Thirty registers fill the whole first range, so the next request on this generator has to land
  // elsewhere.
  const auto one = g.virtual_alloc_list(30, 2, 0, 1, 1);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].base, 2);
  EXPECT_EQ(one[0].len, 30);
  // Four registers in two pieces give two of length 2, placed in different ranges: the second (34)
  // and the third (66).
  const auto two = g.virtual_alloc_list(4, 2, 1, 1, 2);
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[0].base, 34);
  EXPECT_EQ(two[1].base, 66);
  EXPECT_EQ(two[0].len, 2);
  // A new generator has nothing placed yet, so the same split starts in the first range, at 2 and
  // 34.
  generator fresh("w");
  fresh.start({}, 1, 256, false, true);
  fresh.virtual_setup(256, true);
  const auto pair = fresh.virtual_alloc_list(4, 2, 0, 1, 2);
  ASSERT_EQ(pair.size(), 2u);
  EXPECT_EQ(pair[0].base, 2);
  EXPECT_EQ(pair[1].base, 34);
  // Eight ranges of 30 hold 240 registers, so 241 cannot be placed even in an empty set.
  EXPECT_EQ(message_of([&] { fresh.virtual_alloc_list(241, 0, 0, 1, 1); }), "can't virtual allocate regs");
  generator off("o");
  off.start({}, 1, 256, false, true);
  off.virtual_setup(256, false);
  EXPECT_EQ(off.virtual_alloc_list(3, 2, 0, 1, 1).size(), 1u);  // an ordinary range
}

TEST(EigenGenerator, RegisterMatrices) {
  generator g("m");
  g.start({}, 1, 128, false, true);
  const GRFRange r = g.alloc_range(4);
  // Sixteen by two doubles fill four registers of eight. The columns follow each other without a
  // gap, so the map is one half-open run of element offsets, 0 to 32.
  const regMat storage(DataType::df, {16, 2}, {r});
  EXPECT_EQ(storage.datamap, (std::vector<std::pair<int, int>>{{0, 32}}));
  // Element 31 is the last one and lies in register 31 / 8 = 3 of the range; offset 32 is already
  // refused.
  EXPECT_EQ(storage.reg(31).getBase(), r.base + 3u);
  EXPECT_EQ(message_of([&] { storage.reg(32); }), "regMat::reg(off): off is too large");
  EXPECT_EQ(message_of([] { regMat(DataType::df, {1, 1}, {}).reg(0); }), "regMat::reg(off): off is too large");
  // Taking 8 of 16 rows breaks the storage into one run per column. Offsets still count from the
  // start of the storage, so column 1 begins at 16.
  const regMat view(storage, {8, 2}, {0, 0});
  EXPECT_EQ(view.datamap, (std::vector<std::pair<int, int>>{{0, 8}, {16, 24}}));
  // A view of a view stays inside its parent.
  EXPECT_EQ(regMat(view, {16, 1}, {4, 1}).datamap, (std::vector<std::pair<int, int>>{{20, 24}}));
  // A view without columns is allowed and maps to nothing.
  EXPECT_TRUE(regMat(storage, {3, 0}, {1, 0}).datamap.empty());
  // Clearing costs one instruction for each run here: two runs of eight doubles, one register
  // each.
  const size_t before = g.program().size();
  g.clear(view);
  EXPECT_EQ(g.program().size(), before + 2);
  // Starting at row 1 puts the first run at element 1, in the middle of a register, which clear
  // refuses.
  EXPECT_EQ(message_of([&] { g.clear(regMat(storage, {8, 2}, {1, 0})); }), "offsets not aligned");
  const regMat words(DataType::uw, {32, 1}, {g.alloc_range(1)});
  EXPECT_EQ(message_of([&] { g.mcopy(view, words); }), "dst type != src type");
  EXPECT_EQ(message_of([&] { g.make_range(33, g.make_seq(32), 8); }), "make_range: n > 32");
  EXPECT_EQ(message_of([&] { g.set_range(33, g.make_seq(32), 8, {r}); }), "set_range: n > 32");
  // The limit of 32 belongs to make_range and set_range; a longer sequence by itself is fine.
  EXPECT_NO_THROW(g.make_seq(40));
  // The runs 0 to 8 and 16 to 24 leave a gap, and a block message moves contiguous registers only.
  EXPECT_EQ(message_of([&] { g.block_access<0>(64, 1, {r}, regMat(storage, {8, 2}, {0, 0})); }),
            "Trying access non-contig area");
}

// A register matrix copied and cleared on the simulator, and the gid of a kernel without that dimension.
TEST(EigenGenerator, GidRefusesUndeclaredDimensions) {
  generator g("g");
  g.start({}, 1, 128, false, true);
  EXPECT_EQ(message_of([&] { g.gid(2); }), "Argument not found");
  EXPECT_NO_THROW(g.gid(0));
}

// Rows over the threads of a work-group in blocks of 8, the last taking the remainder.
TEST(EigenGenerator, RowPartitionOnTheSimulator) {
  const struct {
    int count, parts;
    // Whole blocks are dealt out evenly and spare ones go to the lowest parts: 200 rows are 25
    // blocks, split 7, 6, 6, 6. Rows short of a block go to the last part: 103 is 12 blocks and 7
    // rows, so it gets 24 + 7 = 31. With 20 rows, part 2 gets none but still has a valid first
    // row.
    std::vector<int> expected;  // first, count per part
  } table[] = {
      {200, 4, {0, 56, 56, 48, 104, 48, 152, 48}},
      {103, 4, {0, 24, 24, 24, 48, 24, 72, 31}},
      {20, 4, {0, 8, 8, 8, 16, 0, 16, 4}},
      {37, 1, {0, 37}},
      {70, 2, {0, 32, 32, 38}},
  };
  for (auto const& row : table) {
    generator g("rows");
    const auto args = g.start({{"count", DataType::q, 0}, {"out", DataType::uq, 1}}, 1, 128, false, true);
    auto part = g.gid(0);
    std::vector<GRFRange> h{g.alloc_range(1)};
    const vemit::GRF data = g.alloc_range(1)[0];
    const auto count = data.d(0), first = data.d(1);
    // The count arrives as 64 bits and the partition works on 32, so this takes the low half. The
    // offset doubles because it is counted in units of the type, and a d is half a q.
    g.opX(vemit::Opcode::mov, DataType::d, vemit::InstructionModifier::exec(1), count,
          vemit::RegData(args[0]).setType(DataType::d).setOffset(2 * args[0].getOffset()));
    g.row_partition(vemit::RegData(part).setType(DataType::d), row.parts, count, first);
    // Moves the output address on by 8 bytes per part, room for two 32-bit values. This reads part
    // again, so row_partition must leave it intact.
    g.axpy(8, part, args[1], args[1], 1);
    g.block_init(args[1], nullptr, 1, h);
    g.block_access<1>(DataType::d, 2, h[0], data);
    g.endThread(vemit::GRF(127));
    const auto k = eigen_test::image_of(g);
    // No expected value is -1, so a part that stores nothing is noticed.
    std::vector<int32_t> out(size_t(2 * row.parts), -1);
    // Global and local sizes are equal, giving a single work-group with one work-item per part.
    const auto report = eigen_test::run(k, {size_t(row.parts), 1, 1}, {size_t(row.parts), 1, 1}, int64_t(row.count),
                                        out.data());
    // The streamed text is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(report.hazards.empty()) << report.hazards.front();
    for (int p = 0; p < row.parts; ++p) {
      // The kernel stores the count before the first row while the table lists the first row
      // before the count, hence the crossed indices.
      EXPECT_EQ(out[size_t(2 * p + 1)], row.expected[size_t(2 * p)]) << row.count << " part " << p << " first";
      EXPECT_EQ(out[size_t(2 * p)], row.expected[size_t(2 * p + 1)]) << row.count << " part " << p << " count";
    }
  }
}

}  // namespace
