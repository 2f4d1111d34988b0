// The raw-OpenCL entries on blocks of a large buffer (a leading dimension far above the rows, the
// buffer over lazily committed memory): the results of the same call on compact operands, the
// elements around each column untouched, and a resident growth that follows the blocks.
#include "harness.hpp"

#include <sys/mman.h>

#include <functional>

#include "../blocks/kit.hpp"

namespace cl_blocks {
namespace {

using cl_test::entries;
using cl_test::i64;
using cl_test::shared_context;

template <typename T>
T band_value() {
  return block_kit::band_value<T>();
}

// A rows x cols operand at leading dimension ld in a buffer over anonymous memory that the kernel commits
// only where it is touched, with a band of known elements before and after each column. Everything
// goes through the OpenCL queue, so that only the columns and their bands are ever touched.
template <typename T>
class far_operand {
 public:
  far_operand(i64 rows, i64 cols, i64 ld, const std::vector<T>& compact) : rows_(rows), cols_(cols), ld_(ld) {
    bytes_ = static_cast<std::size_t>(2 * band + ld * (cols - 1) + rows) * sizeof(T);
    memory_ = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    EXPECT_NE(memory_, MAP_FAILED);
    cl_int err = 0;
    mem_ = clCreateBuffer(shared_context().get(), CL_MEM_READ_WRITE | CL_MEM_USE_HOST_PTR, bytes_, memory_, &err);
    EXPECT_EQ(err, CL_SUCCESS);
    // The bands first, then the columns, which a compact operand's bands overlap.
    std::vector<T> bands(static_cast<std::size_t>(rows + 2 * band), band_value<T>());
    for (i64 j = 0; j < cols; ++j) transfer(j, bands.data(), 0, rows + 2 * band, true);
    for (i64 j = 0; j < cols; ++j) transfer(j, const_cast<T*>(compact.data()) + j * rows, band, rows, true);
  }
  ~far_operand() {
    clReleaseMemObject(mem_);
    munmap(memory_, bytes_);
  }
  far_operand(const far_operand&) = delete;
  far_operand& operator=(const far_operand&) = delete;

  cl_mem mem() const { return mem_; }
  i64 off() const { return band * static_cast<i64>(sizeof(T)); }
  i64 ld() const { return ld_; }

  // The columns at leading dimension rows; false in `intact` when a band changed.
  std::vector<T> compact(bool& intact) const {
    std::vector<T> out(static_cast<std::size_t>(rows_ * cols_));
    for (i64 j = 0; j < cols_; ++j) {
      std::vector<T> column(static_cast<std::size_t>(rows_ + 2 * band));
      transfer(j, column.data(), 0, rows_ + 2 * band, false);
      std::copy(column.begin() + band, column.begin() + band + rows_, out.begin() + j * rows_);
      // Bands that overlap a neighbouring column (a compact operand) hold its elements.
      const bool gap = ld_ - rows_ >= 2 * band;
      for (i64 i = 0; i < band; ++i) {
        if ((gap || j == 0) && !(column[i] == band_value<T>())) intact = false;
        if ((gap || j == cols_ - 1) && !(column[band + rows_ + i] == band_value<T>())) intact = false;
      }
    }
    return out;
  }

 private:
  static constexpr i64 band = block_kit::band;
  // `count` elements from element `first` of column j's window (its band before, its rows, its band after),
  // to or from host.
  void transfer(i64 j, T* host, i64 first, i64 count, bool to_device) const {
    const std::size_t at = static_cast<std::size_t>(j * ld_ + first) * sizeof(T);
    const std::size_t n = static_cast<std::size_t>(count) * sizeof(T);
    auto q = shared_context().queue();
    const cl_int err = to_device ? clEnqueueWriteBuffer(q, mem_, CL_TRUE, at, n, host, 0, nullptr, nullptr)
                                 : clEnqueueReadBuffer(q, mem_, CL_TRUE, at, n, host, 0, nullptr, nullptr);
    EXPECT_EQ(err, CL_SUCCESS);
  }

  i64 rows_, cols_, ld_;
  std::size_t bytes_ = 0;
  void* memory_ = nullptr;
  cl_mem mem_ = nullptr;
};

// One operand of a call: its shape, whether the far run puts it at the far leading dimension (a vector,
// a workspace or info stays compact), and whether it starts at zero (info) rather than random.
struct shape {
  i64 rows, cols;
  bool far;
  bool zero = false;
};
struct operand_ref {
  cl_mem mem;
  i64 off, ld;
};

template <typename T>
struct block_case {
  const char* name;
  std::vector<shape> operands;
  std::function<void(const std::vector<operand_ref>&, cl_event*)> call;
};

template <typename T>
std::vector<block_case<T>> block_cases() {
  using E = entries<T>;
  auto q = shared_context().queue();
  const T one(1), half = cl_test::value<T>(0.5, -0.25);
  constexpr i64 m = 40, n = 24, k = 16;
  const i64 info_rows = std::max<i64>(1, 8 / static_cast<i64>(sizeof(T)));
  std::vector<block_case<T>> cases;
  for (const auto ta : {QORV_NOTRANS, QORV_CONJTRANS})
    cases.push_back({ta == QORV_NOTRANS ? "gemm N N" : "gemm C N",
                     {{ta == QORV_NOTRANS ? m : k, ta == QORV_NOTRANS ? k : m, true}, {k, n, true}, {m, n, true}},
                     [=](const std::vector<operand_ref>& o, cl_event* e) {
                       E::gemm(q, 0, nullptr, e, ta, QORV_NOTRANS, m, n, k, half, o[0].mem, o[0].off, o[0].ld,
                               o[1].mem, o[1].off, o[1].ld, one, o[2].mem, o[2].off, o[2].ld);
                     }});
  for (const auto side : {QORV_LEFT, QORV_RIGHT}) {
    const i64 na = side == QORV_LEFT ? m : n;
    cases.push_back({side == QORV_LEFT ? "trsm L" : "trsm R", {{na, na, true}, {m, n, true}},
                     [=](const std::vector<operand_ref>& o, cl_event* e) {
                       E::trsm(q, 0, nullptr, e, side, QORV_LOWER, QORV_NOTRANS, QORV_NONUNIT, m, n, half, o[0].mem,
                               o[0].off, o[0].ld, o[1].mem, o[1].off, o[1].ld);
                     }});
  }
  cases.push_back({"trmm R U C", {{n, n, true}, {m, n, true}}, [=](const std::vector<operand_ref>& o, cl_event* e) {
                     E::trmm(q, 0, nullptr, e, QORV_RIGHT, QORV_UPPER, QORV_CONJTRANS, QORV_UNIT, m, n, half, o[0].mem,
                             o[0].off, o[0].ld, o[1].mem, o[1].off, o[1].ld);
                   }});
  cases.push_back({"geqr2", {{m, n, true}, {n, 1, false}, {n, 1, false}, {info_rows, 1, false, true}},
                   [=](const std::vector<operand_ref>& o, cl_event* e) {
                     E::geqr2(q, 0, nullptr, e, m, n, o[0].mem, o[0].off, o[0].ld, o[1].mem, o[1].off, o[2].mem,
                              o[2].off, o[3].mem, o[3].off);
                   }});
  cases.push_back({"larft F C", {{m, k, true}, {k, 1, false}, {k, k, true}},
                   [=](const std::vector<operand_ref>& o, cl_event* e) {
                     E::larft(q, 0, nullptr, e, QORV_FORWARD, QORV_COLUMNWISE, m, k, o[0].mem, o[0].off, o[0].ld,
                              o[1].mem, o[1].off, o[2].mem, o[2].off, o[2].ld);
                   }});
  for (const auto side : {QORV_LEFT, QORV_RIGHT}) {
    const i64 nv = side == QORV_LEFT ? m : n, nw = side == QORV_LEFT ? n : m;
    cases.push_back({side == QORV_LEFT ? "larfb L C F C" : "larfb R N F C",
                     {{nv, k, true}, {k, k, true}, {m, n, true}, {nw, k, false}},
                     [=](const std::vector<operand_ref>& o, cl_event* e) {
                       E::larfb(q, 0, nullptr, e, side, side == QORV_LEFT ? QORV_CONJTRANS : QORV_NOTRANS,
                                QORV_FORWARD, QORV_COLUMNWISE, m, n, k, o[0].mem, o[0].off, o[0].ld, o[1].mem,
                                o[1].off, o[1].ld, o[2].mem, o[2].off, o[2].ld, o[3].mem, o[3].off, o[3].ld);
                     }});
  }
  return cases;
}

// Operand data: random, with a strong diagonal so that a triangular solve is well conditioned.
template <typename T>
std::vector<T> operand_data(const shape& s, unsigned seed) {
  std::vector<T> v = cl_test::random_vector<T>(static_cast<std::size_t>(s.rows * s.cols), seed);
  if (s.zero) return std::vector<T>(v.size(), T(0));
  for (i64 i = 0; i < std::min(s.rows, s.cols); ++i) v[i + i * s.rows] += T(static_cast<float>(s.rows));
  return v;
}

template <typename T>
class ClBlocks : public ::testing::Test {};
TYPED_TEST_SUITE(ClBlocks, qorv_test::element_types);

TYPED_TEST(ClBlocks, FarLeadingDimensionMatchesTheCompactCall) {
  using T = TypeParam;
  for (const block_case<T>& c : block_cases<T>()) {
    SCOPED_TRACE(c.name);
    // Every operand's elements after the call, at leading dimension rows, for a run at ld = rows and one
    // with the far operands at far_ld.
    std::vector<std::vector<T>> results[2];
    for (int far = 0; far < 2; ++far) {
      std::vector<std::unique_ptr<far_operand<T>>> held;
      std::vector<operand_ref> refs;
      i64 block_bytes = 0;
      for (std::size_t i = 0; i < c.operands.size(); ++i) {
        const shape& s = c.operands[i];
        const i64 ld = far != 0 && s.far ? block_kit::far_ld : s.rows;
        held.push_back(std::make_unique<far_operand<T>>(s.rows, s.cols, ld, operand_data<T>(s, 11 + unsigned(i))));
        refs.push_back({held.back()->mem(), held.back()->off(), ld});
        block_bytes += s.rows * s.cols * static_cast<i64>(sizeof(T));
      }
      const block_kit::resident_peak peak;
      cl_event e = nullptr;
      c.call(refs, &e);
      cl_test::finish(e);
      const i64 growth = peak.growth_bytes();
      EXPECT_EQ(cl_test::last_status().code, CL_SUCCESS) << cl_test::last_status().text;
      if (far != 0) {
        EXPECT_LE(growth, block_kit::resident_allowance(block_bytes, 0));
      }
      bool intact = true;
      for (const auto& op : held) results[far].push_back(op->compact(intact));
      EXPECT_TRUE(intact) << (far != 0 ? "far" : "compact") << " run: an element around a column changed";
    }
    for (std::size_t i = 0; i < results[0].size(); ++i) {
      const auto scale = std::max<cl_test::real_t<T>>(1, cl_test::max_abs(results[0][i]));
      EXPECT_LE(cl_test::max_diff(results[1][i], results[0][i]), 64 * 40 * cl_test::eps<T>() * scale)
          << "operand " << i;
    }
  }
}

}  // namespace
}  // namespace cl_blocks
