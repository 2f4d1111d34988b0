// The Cholesky leaf launchers on the emulated GPU, called directly so that the code-6 kernels and
// the portable kernel are both exercised whatever the device answers: block factors against the
// host LAPACK, the untouched other triangle and surroundings, failing pivots (NaN included) with
// their info values and what they leave behind, the info word's gate, and 64-bit element indices.
#include <cstdint>
#include <string>

#include <qorv/potrf.hpp>

#include "cholesky_support.hpp"

namespace gi = tavrin::qorv::gpu::internal;
namespace li = tavrin::qorv::lapack::internal;

namespace cholesky_test {
namespace {

enum class leaf { portable, full, tail };
const char* name_of(leaf l) { return l == leaf::portable ? "portable" : l == leaf::full ? "full" : "tail"; }

// A block of width w at (j, j) of an m x m matrix (m = j + w + 2, lda = m + 1) after offset
// elements of storage: NaN everywhere but the stored triangle of the block, which is positive
// definite.
template <typename T>
struct block_case {
  long j, w, offset;
  uplo u;
  long m() const { return j + w + 2; }
  long lda() const { return m() + 1; }
  std::size_t at(long r, long c) const { return offset + (j + r) + (j + c) * lda(); }
  // M(i, l): the element of step i on line l.
  std::size_t line(long i, long l) const { return u == uplo::upper ? at(i, l) : at(l, i); }

  std::vector<T> storage(unsigned seed) const {
    std::vector<T> s(offset + lda() * m(), nan_value<T>());
    const std::vector<T> b = make_spd<T>(w, w, u, seed);
    for (long c = 0; c < w; ++c)
      for (long r = 0; r < w; ++r)
        if (stored(u, r, c, w)) s[at(r, c)] = b[r + c * w];
    return s;
  }
  std::vector<T> block_of(const std::vector<T>& s) const {
    std::vector<T> b(w * w, nan_value<T>());
    for (long c = 0; c < w; ++c)
      for (long r = 0; r < w; ++r) b[r + c * w] = s[at(r, c)];
    return b;
  }
};

// Launches one leaf on a shared copy of s with the info word preset; returns the info word. A
// non-zero shift moves the matrix handle back by that many elements and the offset forward.
template <typename T>
int launch(sycl::queue& q, leaf l, const block_case<T>& bc, std::vector<T>& s, int info_before, long shift = 0) {
  T* a = sycl::malloc_shared<T>(s.size(), q);
  int* info = sycl::malloc_shared<int>(1, q);
  std::copy(s.begin(), s.end(), a);
  *info = info_before;
  T* handle = a - shift;
  const long offset = bc.offset + shift;
  sycl::event dep;
  // The code-6 launchers are reached as the plan reaches them, through the road table.
  auto run = [&](auto kind) {
    using K = decltype(kind);
    if (l == leaf::portable) {
      return gi::potrf_sycl_kernel_def<K, T>(q, li::operand(handle, offset), bc.j, bc.lda(), li::operand(info), bc.w,
                                             dep, nullptr);
    }
    const auto* entry = li::find_road<gi::potrf_leaf_roads<K, T*, int*>, T>(li::data_centre_arch, {bc.w});
    if (entry == nullptr) {
      ADD_FAILURE() << "no code-6 leaf for width " << bc.w;
      return sycl::event();
    }
    EXPECT_STREQ(entry->name, l == leaf::full ? "potrf_sycl_kernel" : "potrf_sycl_kernel_tail");
    return entry->body.launch(q, li::operand(handle, offset), bc.j, bc.lda(), li::operand(info), bc.w, dep, nullptr);
  };
  if (bc.u == uplo::upper) {
    run(gi::potrf_problem_kind<gi::upper>{}).wait();
  } else {
    run(gi::potrf_problem_kind<gi::lower>{}).wait();
  }
  std::copy(a, a + s.size(), s.begin());
  const int word = *info;
  sycl::free(a, q);
  sycl::free(info, q);
  return word;
}

template <typename T>
std::vector<leaf> leaves_of(long w) {
  std::vector<leaf> ls = {leaf::portable};
  if (!is_complex_v<T>) ls.push_back(w == 32 ? leaf::full : leaf::tail);
  return ls;
}

template <typename T>
class LeafKernels : public ::testing::Test {};
TYPED_TEST_SUITE(LeafKernels, element_types);

// Widths covering the register-only tails (1 to 4), the first tail without tile steps (5), wider
// tails and the full block, at the matrix origin and further down with an element offset.
TYPED_TEST(LeafKernels, FactorTheBlockAndNothingElse) {
  using T = TypeParam;
  sycl::queue q = make_queue(device_kind::gpu);
  unsigned seed = 3;
  for (long w : {1L, 2L, 3L, 4L, 5L, 6L, 17L, 31L, 32L}) {
    for (long j : {0L, 32L}) {
      for (uplo u : {uplo::upper, uplo::lower}) {
        const block_case<T> bc{j, w, j == 0 ? 0 : 5, u};
        for (leaf l : leaves_of<T>(w)) {
          SCOPED_TRACE(::testing::Message() << name_of(l) << " w=" << w << " j=" << j << " "
                                            << (u == uplo::upper ? "upper" : "lower"));
          const std::vector<T> before = bc.storage(seed++);
          std::vector<T> after = before;
          EXPECT_EQ(launch(q, l, bc, after, j == 0 ? 9 : 0), 0);
          // Everything outside the block is bit for bit what it was.
          std::vector<T> outside_before = before, outside_after = after;
          for (long c = 0; c < w; ++c)
            for (long r = 0; r < w; ++r) outside_before[bc.at(r, c)] = outside_after[bc.at(r, c)] = T(0);
          long changed = 0;
          for (std::size_t k = 0; k < before.size(); ++k) changed += !same_bits(outside_before[k], outside_after[k]);
          EXPECT_EQ(changed, 0);
          expect_factor(bc.block_of(before), bc.block_of(after), w, w, u);
        }
      }
    }
  }
}

// A pivot that is not greater than zero (negative, zero of either sign, NaN) at step k of the block
// at j sets info to j + k + 1; the portable kernel and the tail's register steps leave the rows
// after the failing one as they came in.
TYPED_TEST(LeafKernels, FailingPivotSetsInfo) {
  using T = TypeParam;
  using R = real_t<T>;
  sycl::queue q = make_queue(device_kind::gpu);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct failure_case {
    long w, j, step;
    double value;
  };
  const failure_case cases[] = {{1, 0, 0, -0.0}, {1, 64, 0, nan},  {2, 0, 1, -1.0},  {10, 0, 1, nan},
                                {10, 32, 2, 0.0}, {32, 0, 5, nan},  {32, 32, 3, -1.0}, {32, 0, 31, nan},
                                {31, 0, 30, -5.0}, {7, 0, 4, nan},  {32, 64, 0, 0.0}, {32, 0, 30, -1.0},
                                {3, 0, 1, 0.0}};
  for (const failure_case& c : cases) {
    for (uplo u : {uplo::upper, uplo::lower}) {
      const block_case<T> bc{c.j, c.w, 0, u};
      for (leaf l : leaves_of<T>(c.w)) {
        SCOPED_TRACE(::testing::Message() << name_of(l) << " w=" << c.w << " j=" << c.j << " step=" << c.step
                                          << " value=" << c.value << (u == uplo::upper ? " upper" : " lower"));
        std::vector<T> s = bc.storage(static_cast<unsigned>(c.step + 11));
        s[bc.line(c.step, c.step)] = make_value<T>(static_cast<R>(c.value), 0);
        const std::vector<T> before = s;
        EXPECT_EQ(launch(q, l, bc, s, c.j == 0 ? 3 : 0), c.j + c.step + 1);
        // Rows before the failing one are factored whatever the kernel.
        for (long i = 0; i < c.step; ++i) EXPECT_FALSE(std::isnan(std::real(s[bc.line(i, i)]))) << i;
        const bool keeps_rest = l == leaf::portable || (l == leaf::tail && c.step < 4);
        if (!keeps_rest) continue;
        const long first_kept = l == leaf::portable ? c.step : c.step + 1;
        long changed = 0;
        for (long i = first_kept; i < c.w; ++i)
          for (long line = i; line < c.w; ++line) changed += !same_bits(s[bc.line(i, line)], before[bc.line(i, line)]);
        EXPECT_EQ(changed, 0);
      }
    }
  }
}

// After a failed block (info not 0, j > 0) a launch touches nothing; the launch at j = 0 clears a
// stale value and factors its block.
TYPED_TEST(LeafKernels, InfoWordGate) {
  using T = TypeParam;
  sycl::queue q = make_queue(device_kind::gpu);
  for (long w : {5L, 32L}) {
    for (leaf l : leaves_of<T>(w)) {
      SCOPED_TRACE(::testing::Message() << name_of(l) << " w=" << w);
      const block_case<T> later{32, w, 0, uplo::lower};
      std::vector<T> s = later.storage(21);
      const std::vector<T> before = s;
      EXPECT_EQ(launch(q, l, later, s, 7), 7);
      long changed = 0;
      for (std::size_t k = 0; k < s.size(); ++k) changed += !same_bits(s[k], before[k]);
      EXPECT_EQ(changed, 0);
      const block_case<T> first{0, w, 0, uplo::upper};
      std::vector<T> f = first.storage(22);
      const std::vector<T> input = f;
      EXPECT_EQ(launch(q, l, first, f, 7), 0);
      expect_factor(first.block_of(input), first.block_of(f), w, w, uplo::upper);
    }
  }
}

// Element indices are formed in 64 bits: the matrix handle moved back by 2^32 + 3 elements and the
// offset moved forward by as much reach the same block (32-bit offsets would wrap far away).
TYPED_TEST(LeafKernels, IndicesBeyondThirtyTwoBits) {
  using T = TypeParam;
  sycl::queue q = make_queue(device_kind::gpu);
  const long beyond = (1L << 32) + 3;
  for (long w : {7L, 32L}) {
    for (leaf l : leaves_of<T>(w)) {
      SCOPED_TRACE(::testing::Message() << name_of(l) << " w=" << w);
      const block_case<T> bc{32, w, 0, uplo::lower};
      const std::vector<T> input = bc.storage(31);
      std::vector<T> s = input;
      EXPECT_EQ(launch(q, l, bc, s, 0, beyond), 0);
      expect_factor(bc.block_of(input), bc.block_of(s), w, w, uplo::lower);
    }
  }
}

}  // namespace
}  // namespace cholesky_test
