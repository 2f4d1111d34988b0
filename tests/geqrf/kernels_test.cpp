// The hybrid QR's copy and fill kernels on memory views, for both memory models: a block gathered
// into a packed vector and scattered back with another leading dimension, the triangles and the
// diagonal of laset on tall and wide blocks at a view offset (rows past m and everything outside
// the block left alone), and the refusal of a lacpy option other than "A...".
#include "qr_support.hpp"  // first: see there

#include "../../ucf/common/qr_device.hpp"
#include <qorv/ucf.hpp>
#include "../common/argument_errors.hpp"

namespace ucf = tavrin::qorv::lapack::ucf;
using tavrin::qorv::uplo;

namespace qr_test {
namespace {

using model = qorv_test::memory_model;
using qorv_test::both_models;

// Runs body(view of a, view of b), both from element off of their vectors, on USM views of the
// vectors' own storage or on buffer views over them; a and b hold the results afterwards.
template <typename T, typename Body>
void with_views(sycl::queue& q, model md, std::vector<T>& a, std::vector<T>& b, long off, Body body) {
  if (md == model::usm) {
    ucf::mem<T, ucf::api::usm, 1> av, bv;
    av.base = av.data = a.data();
    bv.base = bv.data = b.data();
    av.offset = bv.offset = off;
    body(av, bv).wait();
  } else {
    sycl::buffer<T> ab(a.data(), sycl::range<1>(a.size())), bb(b.data(), sycl::range<1>(b.size()));
    body(ucf::mem<T, ucf::api::buffer, 1>(ab, 1, off), ucf::mem<T, ucf::api::buffer, 1>(bb, 1, off)).wait();
  }
}

template <typename T, ucf::api M>
sycl::event copy(sycl::queue& q, const char* uplo_text, long m, long n, ucf::mem<T, M, 1> a, long lda,
                 ucf::mem<T, M, 1> b, long ldb) {
  return ucf::qr::lacpy(q, uplo_text, m, n, ucf::operand_of(a), lda, ucf::operand_of(b), ldb, {});
}
template <typename T, ucf::api M>
sycl::event fill(sycl::queue& q, uplo u, long m, long n, ucf::mem<T, M, 1> a, long lda) {
  return ucf::qr::laset(q, u, m, n, make_value<T>(5, -1), make_value<T>(1, 2), ucf::operand_of(a), lda, {});
}

template <typename T>
class Kernels : public ::testing::Test {};
TYPED_TEST_SUITE(Kernels, element_types);

// 300 rows take two work-groups per column (the second mostly idle): the packed copy is exact and
// contiguous, the copy back with leading dimension 303 leaves its padding rows alone.
TYPED_TEST(Kernels, CopiesGatherAndScatterBlocks) {
  using T = TypeParam;
  sycl::queue q = make_queue(device_kind::gpu);
  const long m = 300, n = 3, lda = 310, ldb = 303, off = 7;
  for (model md : both_models) {
    SCOPED_TRACE(name_of(md));
    std::mt19937 gen(3);
    std::vector<T> a = random_values<T>(off + lda * n, gen);
    std::vector<T> packed(off + m * n + 5, nan_value<T>()), back(off + ldb * n, nan_value<T>());
    with_views<T>(q, md, a, packed, off, [&](auto av, auto pv) { return copy<T>(q, "All", m, n, av, lda, pv, m); });
    with_views<T>(q, md, packed, back, off, [&](auto pv, auto bv) { return copy<T>(q, "A", m, n, pv, m, bv, ldb); });
    for (long i = 0; i < static_cast<long>(packed.size()); ++i) {
      const long e = i - off;
      const bool inside = e >= 0 && e < m * n;
      EXPECT_TRUE(same_bits(packed[i], inside ? a[off + e % m + (e / m) * lda] : nan_value<T>())) << i;
    }
    for (long i = 0; i < static_cast<long>(back.size()); ++i) {
      const long e = i - off;
      const bool inside = e >= 0 && e % ldb < m;
      EXPECT_TRUE(same_bits(back[i], inside ? a[off + e % ldb + (e / ldb) * lda] : nan_value<T>())) << i;
    }
  }
  std::vector<T> a(8), b(8);
  for (const char* bad : {"a", "U", "L"}) {
    qorv_test::expect_illegal_argument(
        [&] { with_views<T>(q, model::usm, a, b, 0, [&](auto av, auto bv) { return copy<T>(q, bad, 2, 2, av, 2, bv, 2); }); },
        "lacpy", 2, "uplo");
  }
}

// laset: alpha in the strict triangle, beta on the min(m, n) diagonal, nothing else; upper on a wide
// block fills the columns past m completely, lower leaves them alone.
TYPED_TEST(Kernels, FillsTrianglesAndDiagonal) {
  using T = TypeParam;
  sycl::queue q = make_queue(device_kind::gpu);
  const T alpha = make_value<T>(5, -1), beta = make_value<T>(1, 2), keep = make_value<T>(9, 9);
  struct shape {
    long m, n, ld;
  };
  for (model md : both_models) {
    for (uplo u : {uplo::upper, uplo::lower}) {
      for (const shape& s : {shape{300, 4, 301}, shape{3, 6, 5}, shape{0, 3, 2}}) {
        SCOPED_TRACE(::testing::Message() << name_of(md) << (u == uplo::upper ? " upper" : " lower") << " m=" << s.m
                                          << " n=" << s.n);
        const long off = 100;
        std::vector<T> a(off + s.ld * s.n, keep), unused(1);
        with_views<T>(q, md, a, unused, off, [&](auto av, auto) { return fill<T>(q, u, s.m, s.n, av, s.ld); });
        for (long i = 0; i < static_cast<long>(a.size()); ++i) {
          const long e = i - off, r = e % s.ld, c = e / s.ld;
          T want = keep;
          if (e >= 0 && r < s.m) {
            if (r == c) want = beta;
            if (u == uplo::upper ? r < c : r > c) want = alpha;
          }
          EXPECT_TRUE(same_bits(a[i], want)) << "element " << i;
        }
      }
    }
  }
}

}  // namespace
}  // namespace qr_test
