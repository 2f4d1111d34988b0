// The SVD family's OpenMP C entries (gebrd, gesvd, gesvda_batch), called from C through fake interop
// objects of the three foreign runtimes: results equal to the C++ interface's on the same device
// (within rounding: the two may hand the host LAPACK work areas of different lengths), LP64
// bit-equal to ILP64, workspace answers of both widths; on a wide, a tall and an empty matrix.
#include "c_calls.h"
#include "omp_test_support.hpp"

#include "../common/element_types.hpp"
#include "../common/test_kit.hpp"
#include "../common/test_values.hpp"

#include <random>

namespace {

using namespace qorv_test::omp;
namespace lapack = tavrin::qorv::lapack;

template <typename T>
class SvdEntries : public ::testing::Test {};
TYPED_TEST_SUITE(SvdEntries, qorv_test::element_types);

template <typename V>
void expect_near(const std::vector<V>& x, const std::vector<V>& ref, const char* what) {
  using R = decltype(std::abs(V()));
  const double tol = 200 * std::numeric_limits<R>::epsilon();
  ASSERT_EQ(x.size(), ref.size()) << what;
  for (std::size_t i = 0; i < x.size(); ++i)
    EXPECT_LE(std::abs(x[i] - ref[i]), tol * (1 + std::abs(ref[i]))) << what << " " << i;
}

// Workspace answer of one width: work[0] after a query.
template <typename T, typename Call>
long query(sycl::queue& q, Call call) {
  usm<T> w(q, 1);
  call(w.get());
  return static_cast<long>(std::real(w.values()[0]));
}

TYPED_TEST(SvdEntries, MatchTheCppInterface) {
  using T = TypeParam;
  using R = tavrin::qorv::lapack::real_t<T>;
  constexpr char p = letter<T>();
  std::mt19937 gen(17);
  for (runtime r : all_runtimes()) {
    interop io(r);
    sycl::queue q = queue_of(io);
    for (auto [m, n] : {std::pair<long, long>{7, 5}, {4, 6}, {3, 0}}) {
      SCOPED_TRACE(std::string(name(r)) + " m=" + std::to_string(m) + " n=" + std::to_string(n));
      const long lda = m + 1, k = std::min(m, n);
      const auto a0 = qorv_test::random_matrix<T>(m, n, lda, gen, T(-3));

      // gebrd.
      {
        usm<T> ref(q, a0), a64(q, a0), a32(q, a0);
        usm<R> d(q, k), e(q, k), d64(q, k), e64(q, k), d32(q, k), e32(q, k);
        usm<T> tq(q, k), tp(q, k), tq64(q, k), tp64(q, k), tq32(q, k), tp32(q, k);
        const std::int64_t size = lapack::gebrd_scratchpad_size<T>(q, m, n, lda);
        usm<T> scratch(q, size);
        lapack::gebrd(q, m, n, ref.get(), lda, d.get(), e.get(), tq.get(), tp.get(), scratch.get(), size).wait();
        usm<long> info64(q, 1, -9);
        usm<int> info32(q, 1, -9);
        const long w64 = query<T>(q, [&](T* w) {
          c_gebrd(p, 1, m, n, a64.get(), lda, d64.get(), e64.get(), tq64.get(), tp64.get(), w, -1, info64.get(), io.get());
        });
        const long w32 = query<T>(q, [&](T* w) {
          c_gebrd(p, 0, m, n, a32.get(), lda, d32.get(), e32.get(), tq32.get(), tp32.get(), w, -1, info32.get(), io.get());
        });
        EXPECT_EQ(w32 - w64, p == 's' ? 3 : p == 'c' ? 2 : 1);  // the 64-bit info (and room to align it)
        EXPECT_EQ(info64.values()[0], -9);
        usm<T> work64(q, w64), work32(q, w32);
        c_gebrd(p, 1, m, n, a64.get(), lda, d64.get(), e64.get(), tq64.get(), tp64.get(), work64.get(), w64,
                info64.get(), io.get());
        c_gebrd(p, 0, m, n, a32.get(), lda, d32.get(), e32.get(), tq32.get(), tp32.get(), work32.get(), w32,
                info32.get(), io.get());
        expect_near(a64.values(), ref.values(), "gebrd a");
        expect_near(d64.values(), d.values(), "gebrd d");
        EXPECT_TRUE(bit_equal(a32.values(), a64.values()));
        EXPECT_TRUE(bit_equal(e32.values(), e64.values()));
        EXPECT_TRUE(bit_equal(tq32.values(), tq64.values()));
        EXPECT_EQ(info64.values()[0], 0);
        EXPECT_EQ(info32.values()[0], 0);
      }

      // gesvd with all vectors.
      {
        usm<T> ref(q, a0), a64(q, a0), a32(q, a0);
        usm<R> s(q, k), s64(q, k), s32(q, k), rwork(q, 5 * k + 1);
        usm<T> u(q, m * m), u64(q, m * m), u32(q, m * m), vt(q, n * n), vt64(q, n * n), vt32(q, n * n);
        const auto all = tavrin::qorv::jobsvd::vectors;
        const long ldvt = std::max(1L, n);
        const std::int64_t size = lapack::gesvd_scratchpad_size<T>(q, all, all, m, n, lda, m, ldvt);
        usm<T> scratch(q, size);
        lapack::gesvd(q, all, all, m, n, ref.get(), lda, s.get(), u.get(), m, vt.get(), ldvt, scratch.get(), size)
            .wait();
        usm<long> info64(q, 1, -9);
        usm<int> info32(q, 1, -9);
        auto call = [&](int ilp64, T* a, R* sv, T* uu, T* vv, T* w, long lwork, void* info) {
          c_gesvd(p, ilp64, 'A', 'A', m, n, a, lda, sv, uu, m, vv, ldvt, w, lwork, rwork.get(), info, io.get());
        };
        const long w64 = query<T>(q, [&](T* w) { call(1, a64.get(), s64.get(), u64.get(), vt64.get(), w, -1, info64.get()); });
        const long w32 = query<T>(q, [&](T* w) { call(0, a32.get(), s32.get(), u32.get(), vt32.get(), w, -1, info32.get()); });
        EXPECT_EQ(w32 - w64, p == 's' ? 3 : p == 'c' ? 2 : 1);
        usm<T> work64(q, w64), work32(q, w32);
        call(1, a64.get(), s64.get(), u64.get(), vt64.get(), work64.get(), w64, info64.get());
        call(0, a32.get(), s32.get(), u32.get(), vt32.get(), work32.get(), w32, info32.get());
        expect_near(s64.values(), s.values(), "gesvd s");
        EXPECT_TRUE(bit_equal(s32.values(), s64.values()));
        EXPECT_TRUE(bit_equal(u32.values(), u64.values()));
        EXPECT_TRUE(bit_equal(vt32.values(), vt64.values()));
        EXPECT_EQ(info64.values()[0], 0);
        EXPECT_EQ(info32.values()[0], 0);
      }

      // gesvda_batch: two matrices; the residuals start as a value no call writes.
      {
        const long batch = 2, sa = lda * n, ss = k, su = m * k, sv = k * n, ldvt = std::max(1L, k);
        const auto b0 = qorv_test::random_matrix<T>(sa * batch, 1, sa * batch, gen, T(0));
        usm<T> ref(q, b0), a64(q, b0), a32(q, b0);
        usm<R> s(q, ss * batch), s64(q, ss * batch), s32(q, ss * batch);
        usm<T> u(q, su * batch), u64(q, su * batch), u32(q, su * batch);
        usm<T> vt(q, sv * batch), vt64(q, sv * batch), vt32(q, sv * batch);
        usm<R> res(q, batch, R(-5)), res64(q, batch, R(-5)), res32(q, batch, R(-5));
        usm<std::int64_t> iparm(q, 16), rank(q, batch);
        usm<long> iparm64(q, 16), rank64(q, batch), info64(q, batch, -9);
        usm<int> iparm32(q, 16), rank32(q, batch), info32(q, batch, -9);
        const R tol = R(1e-3);
        const std::int64_t size =
            lapack::gesvda_batch_scratchpad_size<T>(q, m, n, lda, sa, ss, m, su, ldvt, sv, batch);
        usm<T> scratch(q, size);
        lapack::gesvda_batch(q, iparm.get(), rank.get(), m, n, ref.get(), lda, sa, s.get(), ss, u.get(), m, su,
                             vt.get(), ldvt, sv, tol, res.get(), batch, scratch.get(), size)
            .wait();
        auto call = [&](int ilp64, void* ip, void* rk, T* a, R* sv_, T* uu, T* vv, R* rs, T* w, long lwork, void* info) {
          c_gesvda_batch(p, ilp64, ip, rk, m, n, a, lda, sa, sv_, ss, uu, m, su, vv, ldvt, sv, tol, rs, w, lwork, batch,
                         info, io.get());
        };
        const long w64 = query<T>(q, [&](T* w) {
          call(1, iparm64.get(), rank64.get(), a64.get(), s64.get(), u64.get(), vt64.get(), res64.get(), w, -1, info64.get());
        });
        const long w32 = query<T>(q, [&](T* w) {
          call(0, iparm32.get(), rank32.get(), a32.get(), s32.get(), u32.get(), vt32.get(), res32.get(), w, -1, info32.get());
        });
        const long words = 2 * batch + 16;
        EXPECT_EQ(w32 - w64, p == 's' ? 2 * words + 1 : p == 'c' ? words + 1 : p == 'z' ? (words + 1) / 2 : words);
        usm<T> work64(q, w64), work32(q, w32);
        call(1, iparm64.get(), rank64.get(), a64.get(), s64.get(), u64.get(), vt64.get(), res64.get(), work64.get(), w64,
             info64.get());
        call(0, iparm32.get(), rank32.get(), a32.get(), s32.get(), u32.get(), vt32.get(), res32.get(), work32.get(), w32,
             info32.get());
        expect_near(s64.values(), s.values(), "gesvda s");
        expect_near(res64.values(), res.values(), "gesvda residual");
        EXPECT_TRUE(bit_equal(s32.values(), s64.values()));
        EXPECT_TRUE(bit_equal(res32.values(), res64.values()));
        EXPECT_TRUE(bit_equal(u32.values(), u64.values()));
        EXPECT_EQ(as_long(rank64.values()), as_long(rank.values()));
        EXPECT_EQ(as_long(rank32.values()), as_long(rank.values()));
        EXPECT_EQ(as_long(info64.values()), std::vector<long>(batch, 0));
        EXPECT_EQ(as_long(info32.values()), std::vector<long>(batch, 0));
      }
    }
  }
}

// An empty matrix with a work array of no element: LAPACK's least lwork is 1, and gebrd and gesvd refuse a
// shorter one at its position in both widths, though the empty matrix reaches no host routine.
TYPED_TEST(SvdEntries, EmptyMatricesRefuseAWorkArrayOfNoElement) {
  using T = TypeParam;
  using R = tavrin::qorv::lapack::real_t<T>;
  constexpr char p = letter<T>();
  interop io(runtime::sycl);
  sycl::queue q = queue_of(io);
  usm<T> a(q, 4), work(q, 4);
  usm<R> r(q, 8);
  usm<long> info(q, 1);
  for (const int ilp64 : {1, 0})
    for (const auto& [m, n] : {std::pair<long, long>{0, 0}, {0, 3}, {3, 0}}) {
      SCOPED_TRACE(std::string(ilp64 ? "ilp64" : "lp64") + " m=" + std::to_string(m) + " n=" + std::to_string(n));
      const auto code = [&]() -> long {
        if (ilp64) return info.values()[0];
        return static_cast<const int*>(static_cast<void*>(info.get()))[0];
      };
      const long lda = std::max(1L, m);
      info.get()[0] = -99;
      c_gebrd(p, ilp64, m, n, a.get(), lda, r.get(), r.get(), a.get(), a.get(), work.get(), 0, info.get(), io.get());
      EXPECT_EQ(code(), -10) << "gebrd";
      info.get()[0] = -99;
      c_gesvd(p, ilp64, 'N', 'N', m, n, a.get(), lda, r.get(), a.get(), 1, a.get(), 1, work.get(), 0, r.get(),
              info.get(), io.get());
      EXPECT_EQ(code(), -13) << "gesvd";
    }
}

// Off a CPU device an ILP64 gebrd or gesvd of a thin matrix of 2^57 rows with a work length of 2^62 (the host's
// figure is 2^62 + 32): the host copy laid out for it is a size no memory holds, which ends in the library's memory
// code, and its bytes are never a product past 64 bits. (On a CPU device the host routine would run on the caller's
// arrays, which no memory holds either.)
TYPED_TEST(SvdEntries, AWorkLengthNoHostCopyHoldsIsAMemoryCode) {
  using T = TypeParam;
  using R = tavrin::qorv::lapack::real_t<T>;
  constexpr char p = letter<T>();
  interop io(runtime::sycl);
  sycl::queue q = queue_of(io);
  if (q.get_device().is_cpu()) GTEST_SKIP() << "the host routine runs on the caller's arrays";
  usm<T> a(q, 4), work(q, 4);
  usm<R> r(q, 8);
  usm<long> info(q, 1, -9);
  const long m = 1L << 57, lwork = 1L << 62;
  c_gebrd(p, 1, m, 1, a.get(), m, r.get(), r.get(), a.get(), a.get(), work.get(), lwork, info.get(), io.get());
  EXPECT_EQ(info.values()[0], lapack::INTEROP_ERROR_LIBRARY_EXCEPTION) << "gebrd";
  info.get()[0] = -9;
  c_gesvd(p, 1, 'N', 'N', m, 1, a.get(), m, r.get(), a.get(), 1, a.get(), 1, work.get(), lwork, r.get(), info.get(),
          io.get());
  EXPECT_EQ(info.values()[0], lapack::INTEROP_ERROR_LIBRARY_EXCEPTION) << "gesvd";
}

// gebrd of a thin matrix of 2^58 - 2 or 2^58 - 1 rows (or columns): the host's figure, m + n times its block width
// of 32, lands on 2^63 (rounded up from 2^63 - 32, or wrapped), which no 64-bit length holds. The ILP64 answer is
// at least the width, as the C++ query's is, not the few elements a wrapped or truncated figure comes to.
TYPED_TEST(SvdEntries, ThinWorkspaceAnswersAreNotWrapped) {
  using T = TypeParam;
  using R = tavrin::qorv::lapack::real_t<T>;
  constexpr char p = letter<T>();
  interop io(runtime::sycl);
  sycl::queue q = queue_of(io);
  usm<T> a(q, 4), tq(q, 4), tp(q, 4), w(q, 1);
  usm<R> d(q, 4), e(q, 4);
  usm<long> info(q, 1, -9);
  for (const long width : {(1L << 58) - 2, (1L << 58) - 1})
    for (const bool tall : {true, false}) {
      SCOPED_TRACE(std::string(tall ? "m" : "n") + " = 2^58 - " + std::to_string((1L << 58) - width));
      const long m = tall ? width : 1, n = tall ? 1 : width;
      c_gebrd(p, 1, m, n, a.get(), m, d.get(), e.get(), tq.get(), tp.get(), w.get(), -1, info.get(), io.get());
      EXPECT_GE(static_cast<double>(std::real(w.values()[0])), static_cast<double>(width));
      EXPECT_EQ(info.values()[0], -9);
    }
}

}  // namespace
