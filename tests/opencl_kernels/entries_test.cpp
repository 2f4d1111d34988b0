// The raw-OpenCL entries on PoCL buffers at byte offsets: results against the host LAPACK and BLAS
// (bit for bit for copies, fills, interchanges and integers), wait lists and events, refusals.
// The suite runs once with the default variants and once with every "reverse" variant.
#include "harness.hpp"

#include <qorv_sycl_blas_testing.hpp>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <thread>

#include "../../internal/opencl/frame.hpp"

#include "../common/cancelled_call.hpp"
#include "../common/failing_new.hpp"

namespace cl_test {
namespace {

template <typename T>
class ClEntries : public ::testing::Test {};
TYPED_TEST_SUITE(ClEntries, qorv_test::element_types);

// ---- Copies and fills: bit for bit -------------------------------------------------------------

TYPED_TEST(ClEntries, CopiesTransposesAndAddsAtOffsets) {
  using T = TypeParam;
  using E = entries<T>;
  auto q = shared_context().queue();
  struct shape {
    i64 m, n, lda, ldb;
  };
  for (const shape s : {shape{9, 1, 9, 10}, shape{1, 9, 9, 3}, shape{70, 65, 71, 80}, shape{3, 130, 131, 5}}) {
    SCOPED_TRACE(::testing::Message() << s.m << "x" << s.n);
    const auto a = random_vector<T>(static_cast<std::size_t>(s.lda * std::max(s.m, s.n)), 1);
    const auto b0 = random_vector<T>(static_cast<std::size_t>(s.ldb * std::max(s.m, s.n)), 2);
    const T alpha = value<T>(0.5, -0.25);
    auto expect = [&](auto op, bool transposed, auto element) {
      buffer<T> da(a), db(b0);
      cl_event e = nullptr;
      op(da, db, &e);
      finish(e);
      EXPECT_EQ(last_status().code, CL_SUCCESS) << last_status().text;
      const auto got = db.read();
      for (i64 j = 0; j < s.n; ++j)
        for (i64 i = 0; i < s.m; ++i) {
          const T x = transposed ? a[j + i * s.lda] : a[i + j * s.lda];
          const T want = element(b0[i + j * s.ldb], x);
          if (std::abs(got[i + j * s.ldb] - want) > 4 * eps<T>()) ADD_FAILURE() << i << "," << j;
        }
      for (i64 j = 0; j < s.n; ++j)  // rows past m untouched
        for (i64 i = s.m; i < s.ldb; ++i) EXPECT_EQ(got[i + j * s.ldb], b0[i + j * s.ldb]);
    };
    auto conj = [](T x) { if constexpr (is_complex<T>) return std::conj(x); else return x; };
    const i64 lda_t = std::max(s.n, s.lda);  // A of trans is n x m
    if (lda_t == s.lda) {
      expect([&](auto& da, auto& db, cl_event* e) { E::trans(q, 0, nullptr, e, s.m, s.n, da.mem(), da.off(), s.lda, db.mem(), db.off(), s.ldb); },
             true, [&](T, T x) { return conj(x); });
      expect([&](auto& da, auto& db, cl_event* e) { E::laxpy_trans(q, 0, nullptr, e, s.m, s.n, alpha, da.mem(), da.off(), s.lda, db.mem(), db.off(), s.ldb); },
             true, [&](T b, T x) { return b + alpha * conj(x); });
    }
    if (s.ldb >= s.m) {
      expect([&](auto& da, auto& db, cl_event* e) { E::lacpy_all(q, 0, nullptr, e, s.m, s.n, da.mem(), da.off(), s.lda, db.mem(), db.off(), s.ldb); },
             false, [](T, T x) { return x; });
      expect([&](auto& da, auto& db, cl_event* e) { E::laxpy(q, 0, nullptr, e, s.m, s.n, alpha, da.mem(), da.off(), s.lda, db.mem(), db.off(), s.ldb); },
             false, [&](T b, T x) { return b + alpha * x; });
    }
  }
}

TYPED_TEST(ClEntries, LasetSetsTheWholeMatrixWhateverUplo) {
  using T = TypeParam;
  auto q = shared_context().queue();
  const T alpha(2), beta(-3);
  for (auto [m, n] : {std::pair<i64, i64>{3, 5}, {5, 3}, {70, 9}}) {
    for (QORV_UPLO uplo : {QORV_UPPER, QORV_LOWER}) {
      const i64 lda = m + 2;
      const auto a0 = random_vector<T>(static_cast<std::size_t>(lda * n), 3);
      buffer<T> da(a0);
      cl_event e = nullptr;
      entries<T>::laset(q, 0, nullptr, &e, uplo, m, n, alpha, beta, da.mem(), da.off(), lda);
      finish(e);
      const auto got = da.read();
      for (i64 j = 0; j < n; ++j)
        for (i64 i = 0; i < lda; ++i)
          EXPECT_EQ(got[i + j * lda], i >= m ? a0[i + j * lda] : i == j ? beta : alpha) << i << "," << j;
    }
  }
}

TYPED_TEST(ClEntries, BatchedCopyAndIdentityHonourTheirOffsets) {
  using T = TypeParam;
  auto q = shared_context().queue();
  const i64 m = 20, n = 3, lda = 21, ldb = 22, sa = 70, sb = 80, batch = 3;
  const auto a = random_vector<T>(static_cast<std::size_t>(sa * batch), 4);
  const auto b0 = random_vector<T>(static_cast<std::size_t>(sb * batch), 5);
  buffer<T> da(a), db(b0);
  cl_event e = nullptr;
  entries<T>::lacpy_batch_strided(q, 0, nullptr, &e, m, n, da.mem(), da.off(), lda, sa, db.mem(), db.off(), ldb, sb,
                                  batch);
  finish(e);
  auto got = db.read();
  auto want = b0;
  for (i64 k = 0; k < batch; ++k)
    for (i64 j = 0; j < n; ++j)
      for (i64 i = 0; i < m; ++i) want[k * sb + i + j * ldb] = a[k * sa + i + j * lda];
  EXPECT_EQ(got, want);

  // The identity's offset counts elements: the batch starts at element 3 (the guard).
  const i64 ni = 3;
  buffer<T> di(b0);
  entries<T>::set_identity(q, 0, nullptr, &e, ni, di.mem(), 3, ldb, sb, batch);
  EXPECT_EQ(last_status().code, CL_SUCCESS) << last_status().text;
  finish(e);
  got = di.read();
  want = b0;
  for (i64 k = 0; k < batch; ++k)
    for (i64 j = 0; j < ni; ++j)
      for (i64 i = 0; i < ni; ++i) want[k * sb + i + j * ldb] = i == j ? T(1) : T(0);
  EXPECT_EQ(got, want);
}

TYPED_TEST(ClEntries, SetFpStoresOneWholeElement) {
  using T = TypeParam;
  auto q = shared_context().queue();
  const auto v0 = random_vector<T>(4, 6);
  buffer<T> dv(v0);
  const T x = value<T>(1.5, -2.5);
  cl_event e = nullptr;
  // A byte offset inside element 1 addresses element 1.
  entries<T>::set_fp(q, 0, nullptr, &e, x, dv.mem(), dv.off() + static_cast<i64>(sizeof(T)) + 1);
  finish(e);
  auto want = v0;
  want[1] = x;
  EXPECT_EQ(dv.read(), want);
}

// ---- Row interchanges --------------------------------------------------------------------------

// Pivots of partial pivoting (each at or below its row), and general ones that name rows above.
std::vector<i64> pivots(i64 rows, i64 count, bool general, unsigned seed) {
  std::mt19937 g(seed);
  std::vector<i64> p(static_cast<std::size_t>(count));
  for (i64 j = 0; j < count; ++j) {
    std::uniform_int_distribution<i64> d(general ? 0 : j, rows - 1);
    p[static_cast<std::size_t>(j)] = d(g) + 1;
  }
  return p;
}

TYPED_TEST(ClEntries, RowInterchangesMatchLaswpInBothKernels) {
  using T = TypeParam;
  auto q = shared_context().queue();
  const std::string variable = std::string("QORV_LAPACK_") + static_cast<char>(std::toupper(entries<T>::letter)) +
                               "LASWP_BATCH_STRIDED_VARIANT";
  struct case_t {
    i64 rows, n, k1, k2, incx;
    bool general;
    i64 off_elements;  // of the matrix batch in the buffer: odd ones break 16-byte alignment
  };
  const case_t cases[] = {{40, 11, 1, 40, 1, false, 2},  {40, 11, 3, 37, 1, true, 2},  {40, 9, 1, 40, -3, false, 4},
                          {200, 5, 1, 128, 1, false, 8}, {200, 5, 1, 129, 1, true, 8}, {300, 17, 5, 200, 2, false, 1},
                          {16, 3, 1, 16, 1, false, 1},   {20, 4, 9, 8, 1, false, 0},   {20, 4, 1, 20, 0, false, 0}};
  for (const char* kernel : {"cl_kernel", "cl_kernel_opt", ""}) {
    if (*kernel != '\0') setenv(variable.c_str(), kernel, 1);
    else unsetenv(variable.c_str());
    for (const case_t& c : cases) {
      SCOPED_TRACE(::testing::Message() << kernel << " rows " << c.rows << " k " << c.k1 << ".." << c.k2 << " incx "
                                        << c.incx << (c.general ? " general" : " LU"));
      const i64 lda = c.rows + 1, batch = 2, sa = lda * c.n + 3, sp = c.rows + 2;
      const auto a = random_vector<T>(static_cast<std::size_t>(sa * batch + c.off_elements), 7);
      std::vector<i64> ipiv(static_cast<std::size_t>(sp * batch), 1);
      for (i64 k = 0; k < batch; ++k) {
        const auto p = pivots(c.rows, c.rows, c.general, 11 + static_cast<unsigned>(k));
        std::copy(p.begin(), p.end(), ipiv.begin() + k * sp);
      }
      buffer<T> da(a);
      buffer<i64> dp(ipiv);
      cl_event e = nullptr;
      entries<T>::laswp(q, 0, nullptr, &e, c.n, da.mem(), da.off() + c.off_elements * static_cast<i64>(sizeof(T)), lda,
                        sa, c.k1, c.k2, dp.mem(), dp.off(), sp, c.incx, batch);
      finish(e);
      EXPECT_EQ(last_status().code, CL_SUCCESS) << last_status().text;
      auto want = a;
      if (c.incx != 0 && c.k2 >= c.k1)
        for (i64 k = 0; k < batch; ++k) {
          QORV_INT n = c.n, ld = lda, k1 = c.k1, k2 = c.k2, inc = c.incx > 0 ? 1 : -1;
          entries<T>::host_laswp(&n, want.data() + c.off_elements + k * sa, &ld, &k1, &k2, ipiv.data() + k * sp, &inc);
        }
      EXPECT_EQ(da.read(), want);
    }
  }
  unsetenv(variable.c_str());
}

// ---- Householder panel, triangular factor, block reflector ---------------------------------------

TYPED_TEST(ClEntries, Geqr2MatchesTheHostRoutine) {
  using T = TypeParam;
  auto q = shared_context().queue();
  using R = real_t<T>;
  struct case_t {
    i64 m, n;
    R scale;
    i64 lda_past_m = 3;
    bool zero_real_alpha = false;
  };
  // Tiny and huge columns: their norms are scaled as LAPACK scales them. A leading dimension below the rows: the
  // kernel refuses it; the host variant stores the host routine's info -4 and leaves A and tau as they were.
  // A first alpha whose real part is exactly zero: LAPACK's beta then takes the negative sign.
  const case_t cases[] = {{40, 7, 1},     {7, 40, 1},     {1, 3, 1}, {300, 260, 1}, {20, 5, std::numeric_limits<R>::min() * 4},
                          {20, 5, std::numeric_limits<R>::max() / 8}, {9, 4, 1, -1}, {9, 9, 1, -8}, {6, 4, 1, 3, true}};
  const bool reverse = runs_reverse<T>("GEQR2");
  for (const case_t& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.m << "x" << c.n << " scale " << c.scale << " lda m" << std::showpos
                                      << c.lda_past_m);
    const i64 lda = c.m + c.lda_past_m, k = std::min(c.m, c.n);
    auto a = random_vector<T>(static_cast<std::size_t>(lda * c.n), 8);
    for (T& x : a) x *= c.scale;
    if (c.zero_real_alpha) a[0] = value<T>(0, 0.5);
    const std::vector<T> tau0 = random_vector<T>(static_cast<std::size_t>(k), 9);
    buffer<T> da(a), dtau(tau0), dwork(std::vector<T>(1));
    buffer<i64> dinfo(std::vector<i64>{-7});
    cl_event e = nullptr;
    entries<T>::geqr2(q, 0, nullptr, &e, c.m, c.n, da.mem(), da.off(), lda, dtau.mem(), dtau.off(), dwork.mem(),
                      dwork.off(), dinfo.mem(), dinfo.off());
    finish(e);
    ASSERT_EQ(last_status().code, lda < c.m && !reverse ? CL_INVALID_VALUE : CL_SUCCESS) << last_status().text;
    auto want = a, tau = tau0;
    std::vector<T> work(static_cast<std::size_t>(c.n));
    QORV_INT m = c.m, n = c.n, ld = lda, info = 0;
    entries<T>::host_geqr2(&m, &n, want.data(), &ld, tau.data(), work.data(), &info);
    const R tol = 30 * static_cast<R>(c.m) * eps<T>();
    EXPECT_LE(max_diff(da.read(), want), tol * max_abs(want));
    EXPECT_LE(max_diff(dtau.read(), tau), tol * 2);
    EXPECT_EQ(dinfo.read()[0], reverse ? info : -7);
  }
}

TYPED_TEST(ClEntries, LarftMatchesTheHostRoutine) {
  using T = TypeParam;
  auto q = shared_context().queue();
  for (QORV_DIRECT direct : {QORV_FORWARD, QORV_BACKWARD}) {
    for (auto [n, k] : {std::pair<i64, i64>{30, 6}, {6, 6}, {12, 1}, {290, 270}}) {
      SCOPED_TRACE(::testing::Message() << (direct == QORV_FORWARD ? "forward " : "backward ") << n << "x" << k);
      const i64 ldv = n + 1, ldt = k + 2;
      const auto v = random_vector<T>(static_cast<std::size_t>(ldv * k), 9);
      auto tau = random_vector<T>(static_cast<std::size_t>(k), 10);
      if (k > 2) tau[1] = T(0);
      const auto t0 = random_vector<T>(static_cast<std::size_t>(ldt * k), 12);
      buffer<T> dv(v), dtau(tau), dt(t0);
      cl_event e = nullptr;
      entries<T>::larft(q, 0, nullptr, &e, direct, QORV_COLUMNWISE, n, k, dv.mem(), dv.off(), ldv, dtau.mem(),
                        dtau.off(), dt.mem(), dt.off(), ldt);
      finish(e);
      auto want = t0;
      const char d = direct == QORV_BACKWARD ? 'B' : 'F', s = 'C';
      QORV_INT nn = n, kk = k, lv = ldv, lt = ldt;
      entries<T>::host_larft(&d, &s, &nn, &kk, v.data(), &lv, tau.data(), want.data(), &lt, 1, 1);
      EXPECT_LE(max_diff(dt.read(), want), 10 * static_cast<real_t<T>>(n) * eps<T>() * max_abs(want));
    }
  }
}

TYPED_TEST(ClEntries, LarfbMatchesTheHostRoutineForEveryOptionValue) {
  using T = TypeParam;
  auto q = shared_context().queue();
  const i64 m = 37, n = 29, k = 6;
  // Values outside the enumerations read as the host letters read them (trans 0 "N", direct 0 "F").
  for (int side : {QORV_LEFT, QORV_RIGHT})
    for (int trans : {int{QORV_NOTRANS}, int{QORV_CONJTRANS}, int{QORV_TRANS}, 0})
      for (int direct : {int{QORV_FORWARD}, int{QORV_BACKWARD}, 0}) {
        if (!is_complex<T> && trans == QORV_TRANS) continue;
        SCOPED_TRACE(::testing::Message() << "side " << side << " trans " << trans << " direct " << direct);
        const bool left = side == QORV_LEFT;
        const i64 nv = left ? m : n, ldv = nv + 1, ldt = k + 1, ldc = m + 2, nw = left ? n : m, ldw = nw + 3;
        const auto v = random_vector<T>(static_cast<std::size_t>(ldv * k), 13);
        const auto t = random_vector<T>(static_cast<std::size_t>(ldt * k), 14);
        const auto c = random_vector<T>(static_cast<std::size_t>(ldc * n), 15);
        buffer<T> dv(v), dt(t), dc(c), dw(std::vector<T>(static_cast<std::size_t>(ldw * k)));
        cl_event e = nullptr;
        entries<T>::larfb(q, 0, nullptr, &e, static_cast<QORV_SIDE>(side), static_cast<QORV_TRANSPOSE>(trans),
                          static_cast<QORV_DIRECT>(direct), QORV_COLUMNWISE, m, n, k, dv.mem(), dv.off(), ldv, dt.mem(),
                          dt.off(), ldt, dc.mem(), dc.off(), ldc, dw.mem(), dw.off(), ldw);
        finish(e);
        ASSERT_EQ(last_status().code, CL_SUCCESS) << last_status().text;
        auto want = c;
        std::vector<T> work(static_cast<std::size_t>(nw * k));
        const char s = left ? 'L' : 'R', tr = trans == QORV_TRANS ? 'T' : trans == QORV_CONJTRANS ? 'C' : 'N',
                   d = direct == QORV_BACKWARD ? 'B' : 'F', sv = 'C';
        QORV_INT mm = m, nn = n, kk = k, lv = ldv, lt = ldt, lc = ldc, lw = nw;
        entries<T>::host_larfb(&s, &tr, &d, &sv, &mm, &nn, &kk, v.data(), &lv, t.data(), &lt, want.data(), &lc,
                               work.data(), &lw, 1, 1, 1, 1);
        EXPECT_LE(max_diff(dc.read(), want), 50 * eps<T>() * max_abs(want));
      }
}

// Rowwise reflectors (V stored k x n, ldv >= k): the host variants stage V by that footprint and
// match the host routines; the kernel and driver variants read V by columns and refuse them.
TYPED_TEST(ClEntries, RowwiseReflectorsOnTheHostVariantsOnly) {
  using T = TypeParam;
  auto q = shared_context().queue();
  const i64 n = 23, k = 5, ldv = k + 1, ldt = k;
  // Exactly the rowwise footprint: a columnwise reading would run past the buffer.
  const auto v = random_vector<T>(static_cast<std::size_t>(ldv * (n - 1) + k), 31);
  const auto tau = random_vector<T>(static_cast<std::size_t>(k), 32);
  buffer<T> dv(v), dtau(tau), dt(std::vector<T>(static_cast<std::size_t>(ldt * k)));
  cl_event e = nullptr;
  entries<T>::larft(q, 0, nullptr, &e, QORV_FORWARD, QORV_ROWWISE, n, k, dv.mem(), dv.off(), ldv, dtau.mem(),
                    dtau.off(), dt.mem(), dt.off(), ldt);
  finish(e);
  std::vector<T> t(static_cast<std::size_t>(ldt * k));
  {
    const char d = 'F', sv = 'R';
    QORV_INT nn = n, kk = k, lv = ldv, lt = ldt;
    entries<T>::host_larft(&d, &sv, &nn, &kk, v.data(), &lv, tau.data(), t.data(), &lt, 1, 1);
  }
  if (runs_reverse<T>("LARFT")) {
    ASSERT_EQ(last_status().code, CL_SUCCESS) << last_status().text;
    const auto got = dt.read();
    for (i64 j = 0; j < k; ++j)  // the upper triangle is what larft forms
      for (i64 i = 0; i <= j; ++i)
        EXPECT_LE(std::abs(got[i + j * ldt] - t[i + j * ldt]), 50 * eps<T>() * (1 + max_abs(t))) << i << "," << j;
  } else {
    EXPECT_EQ(last_status().code, CL_INVALID_VALUE);
  }

  const i64 m = n, cols = 7, ldc = m, ldw = cols;
  const auto c = random_vector<T>(static_cast<std::size_t>(ldc * cols), 33);
  buffer<T> dt2(t), dc(c), dw(std::vector<T>(static_cast<std::size_t>(ldw * k)));
  entries<T>::larfb(q, 0, nullptr, &e, QORV_LEFT, QORV_NOTRANS, QORV_FORWARD, QORV_ROWWISE, m, cols, k, dv.mem(),
                    dv.off(), ldv, dt2.mem(), dt2.off(), ldt, dc.mem(), dc.off(), ldc, dw.mem(), dw.off(), ldw);
  finish(e);
  if (runs_reverse<T>("LARFB")) {
    ASSERT_EQ(last_status().code, CL_SUCCESS) << last_status().text;
    auto want = c;
    std::vector<T> work(static_cast<std::size_t>(ldw * k));
    const char s = 'L', tr = 'N', d = 'F', sv = 'R';
    QORV_INT mm = m, nn = cols, kk = k, lv = ldv, lt = ldt, lc = ldc, lw = ldw;
    entries<T>::host_larfb(&s, &tr, &d, &sv, &mm, &nn, &kk, v.data(), &lv, t.data(), &lt, want.data(), &lc,
                           work.data(), &lw, 1, 1, 1, 1);
    EXPECT_LE(max_diff(dc.read(), want), 50 * eps<T>() * max_abs(want));
  } else {
    EXPECT_EQ(last_status().code, CL_INVALID_VALUE);
    EXPECT_EQ(dc.read(), c);
  }
}

// ---- BLAS-like entries -----------------------------------------------------------------------------

TYPED_TEST(ClEntries, GemmTrmmTrsmMatchTheHostBlasAtOffsets) {
  using T = TypeParam;
  using E = entries<T>;
  auto q = shared_context().queue();
  const i64 m = 33, n = 21, k = 17;
  const T alpha = value<T>(0.75, 0.5), beta(-1.25);
  for (QORV_TRANSPOSE ta : {QORV_NOTRANS, QORV_CONJTRANS})
    for (QORV_TRANSPOSE tb : {QORV_NOTRANS, QORV_TRANS}) {
      const i64 lda = (ta == QORV_NOTRANS ? m : k) + 1, ldb = (tb == QORV_NOTRANS ? k : n) + 2, ldc = m + 3;
      const auto a = random_vector<T>(static_cast<std::size_t>(lda * std::max(m, k)), 16);
      const auto b = random_vector<T>(static_cast<std::size_t>(ldb * std::max(n, k)), 17);
      const auto c = random_vector<T>(static_cast<std::size_t>(ldc * n), 18);
      buffer<T> da(a), db(b), dc(c);
      cl_event e = nullptr;
      E::gemm(q, 0, nullptr, &e, ta, tb, m, n, k, alpha, da.mem(), da.off(), lda, db.mem(), db.off(), ldb, beta,
              dc.mem(), dc.off(), ldc);
      finish(e);
      auto want = c;
      const char ca = ta == QORV_NOTRANS ? 'N' : 'C', cb = tb == QORV_NOTRANS ? 'N' : 'T';
      QORV_INT mm = m, nn = n, kk = k, la = lda, lb = ldb, lc = ldc;
      E::host_gemm(&ca, &cb, &mm, &nn, &kk, &alpha, a.data(), &la, b.data(), &lb, &beta, want.data(), &lc, 1, 1);
      EXPECT_EQ(dc.read(), want);
    }
  for (QORV_SIDE side : {QORV_LEFT, QORV_RIGHT})
    for (QORV_UPLO uplo : {QORV_UPPER, QORV_LOWER}) {
      const i64 na = side == QORV_LEFT ? m : n, lda = na + 1, ldb = m + 2;
      auto a = random_vector<T>(static_cast<std::size_t>(lda * na), 19);
      for (i64 i = 0; i < na; ++i) a[i + i * lda] += T(4);
      const auto b = random_vector<T>(static_cast<std::size_t>(ldb * n), 20);
      for (bool solve : {false, true}) {
        buffer<T> da(a), db(b);
        cl_event e = nullptr;
        (solve ? E::trsm : E::trmm)(q, 0, nullptr, &e, side, uplo, QORV_CONJTRANS, QORV_NONUNIT, m, n, alpha, da.mem(),
                                    da.off(), lda, db.mem(), db.off(), ldb);
        finish(e);
        auto want = b;
        const char s = side == QORV_LEFT ? 'L' : 'R', u = uplo == QORV_UPPER ? 'U' : 'L', t = 'C', d = 'N';
        QORV_INT mm = m, nn = n, la = lda, lb = ldb;
        (solve ? E::host_trsm : E::host_trmm)(&s, &u, &t, &d, &mm, &nn, &alpha, a.data(), &la, want.data(), &lb, 1, 1,
                                              1, 1);
        EXPECT_EQ(db.read(), want);
      }
    }
}

// An option value that names no operation is refused by every variant, as the GPU BLAS of the driver variants
// refuses it; a host variant that read it as another operation addressed its operands with extents the checks
// had not measured (an unknown transpose of a k x m A read as m x k, past its host copy when k > m). The values lie
// within the range of values their enumeration types hold.
TYPED_TEST(ClEntries, OptionValuesNamingNoOperationAreRefused) {
  using T = TypeParam;
  using E = entries<T>;
  auto q = shared_context().queue();
  const i64 m = 2, n = 3, k = 10, ld = 10;
  const auto a = random_vector<T>(static_cast<std::size_t>(ld * ld), 40);
  const auto c = random_vector<T>(static_cast<std::size_t>(ld * n), 41);
  const auto unknown = [](int v) { return static_cast<QORV_TRANSPOSE>(v); };
  struct option_case {
    const char* what;
    std::function<void(cl_mem a, i64 a_off, cl_mem c, i64 c_off, cl_event* e)> call;
  };
  const option_case cases[] = {
      {"gemm transa", [&](cl_mem da, i64 ao, cl_mem dc, i64 co, cl_event* e) {
         E::gemm(q, 0, nullptr, e, unknown(100), QORV_NOTRANS, m, n, k, T(1), da, ao, k, da, ao, k, T(0), dc, co, ld);
       }},
      {"gemm transb", [&](cl_mem da, i64 ao, cl_mem dc, i64 co, cl_event* e) {
         E::gemm(q, 0, nullptr, e, QORV_NOTRANS, unknown(0), m, n, 1, T(1), da, ao, m, da, ao, 1, T(0), dc, co, ld);
       }},
      {"trmm side", [&](cl_mem da, i64 ao, cl_mem dc, i64 co, cl_event* e) {
         E::trmm(q, 0, nullptr, e, static_cast<QORV_SIDE>(0), QORV_UPPER, QORV_NOTRANS, QORV_NONUNIT, m, n, T(1), da,
                 ao, ld, dc, co, ld);
       }},
      {"trmm uplo", [&](cl_mem da, i64 ao, cl_mem dc, i64 co, cl_event* e) {
         E::trmm(q, 0, nullptr, e, QORV_LEFT, static_cast<QORV_UPLO>(100), QORV_NOTRANS, QORV_NONUNIT, m, n, T(1), da,
                 ao, ld, dc, co, ld);
       }},
      {"trsm transa", [&](cl_mem da, i64 ao, cl_mem dc, i64 co, cl_event* e) {
         E::trsm(q, 0, nullptr, e, QORV_LEFT, QORV_UPPER, unknown(100), QORV_NONUNIT, m, n, T(1), da, ao, ld, dc, co,
                 ld);
       }},
      {"trsm diag", [&](cl_mem da, i64 ao, cl_mem dc, i64 co, cl_event* e) {
         E::trsm(q, 0, nullptr, e, QORV_RIGHT, QORV_LOWER, QORV_NOTRANS, static_cast<QORV_DIAG>(0), m, n, T(1), da, ao,
                 ld, dc, co, ld);
       }},
      // An A of 12 elements at the end of its buffer, enough for the right side's 10 x 2 solve: a side measured
      // as left would blame the buffer instead.
      {"trsm_batch_strided side", [&](cl_mem da, i64 ao, cl_mem dc, i64 co, cl_event* e) {
         E::trsm_batch(q, 0, nullptr, e, static_cast<QORV_SIDE>(0), QORV_LOWER, QORV_NOTRANS, QORV_NONUNIT, ld, 2,
                       T(1), da, ao + (ld * ld - 12) * i64(sizeof(T)), ld, 0, dc, co, ld, ld * 2, 1, 0);
       }},
  };
  for (const option_case& x : cases) {
    SCOPED_TRACE(x.what);
    buffer<T> da(a), dc(c);
    cl_event e = nullptr;
    x.call(da.mem(), da.off(), dc.mem(), dc.off(), &e);
    const status s = last_status();
    EXPECT_EQ(s.code, CL_INVALID_VALUE) << s.text;
    finish(e);
    EXPECT_EQ(dc.read(), c);
  }
}

TYPED_TEST(ClEntries, BatchedSolveHonoursOffsetsAndItsBatchCount) {
  using T = TypeParam;
  using E = entries<T>;
  auto q = shared_context().queue();
  const i64 m = 9, n = 4, lda = 10, ldb = 11, sa = lda * m + 5, sb = ldb * n + 2, batch = 3;
  auto a = random_vector<T>(static_cast<std::size_t>(sa * batch), 21);
  for (i64 k = 0; k < batch; ++k)
    for (i64 i = 0; i < m; ++i) a[k * sa + i + i * lda] += T(4);
  const auto b = random_vector<T>(static_cast<std::size_t>(sb * batch + sb), 22);
  const T alpha(2);
  for (std::size_t guard : {std::size_t{0}, 3 * sizeof(T)}) {
    SCOPED_TRACE(guard);
    buffer<T> da(a, guard), db(b, guard);
    cl_event e = nullptr;
    // extra_arg is not a batch count: only batch matrices change, the one after them does not.
    E::trsm_batch(q, 0, nullptr, &e, QORV_LEFT, QORV_LOWER, QORV_NOTRANS, QORV_UNIT, m, n, alpha, da.mem(), da.off(),
                  lda, sa, db.mem(), db.off(), ldb, sb, batch, 1000);
    finish(e);
    ASSERT_EQ(last_status().code, CL_SUCCESS) << last_status().text;
    auto want = b;
    for (i64 k = 0; k < batch; ++k) {
      const char s = 'L', u = 'L', t = 'N', d = 'U';
      QORV_INT mm = m, nn = n, la = lda, lb = ldb;
      E::host_trsm(&s, &u, &t, &d, &mm, &nn, &alpha, a.data() + k * sa, &la, want.data() + k * sb, &lb, 1, 1, 1, 1);
    }
    EXPECT_EQ(db.read(), want);
  }
}

// ---- Integer kernels ---------------------------------------------------------------------------

TEST(ClIntegers, ConversionsRangesAndStoresAreExact) {
  auto q = shared_context().queue();
  const std::vector<i64> wide = {5, -1, (i64{1} << 32) + 7, -(i64{1} << 40), 0, 123456789};
  buffer<i64> dw(wide), dr(std::vector<i64>(9, 42));
  buffer<std::int32_t> dn(std::vector<std::int32_t>(7, 9));
  cl_event e = nullptr;
  qorv_lapack_internal_ilp64_to_lp64(q, 0, nullptr, &e, 6, dw.mem(), dw.off(), dn.mem(), dn.off() + 4);
  finish(e);
  EXPECT_EQ(dn.read(), (std::vector<std::int32_t>{9, 5, -1, 7, 0, 0, 123456789}));
  buffer<i64> back(std::vector<i64>(7, 3));
  qorv_lapack_internal_lp64_to_ilp64(q, 0, nullptr, &e, 7, dn.mem(), dn.off(), back.mem(), back.off());
  finish(e);
  EXPECT_EQ(back.read(), (std::vector<i64>{9, 5, -1, 7, 0, 0, 123456789}));
  qorv_lapack_internal_set_range(q, 0, nullptr, &e, 5, dr.mem(), dr.off() + 16, 10, -3);
  finish(e);
  qorv_lapack_internal_set_integer(q, 0, nullptr, &e, -77, dr.mem(), dr.off() + 8 * 8 + 5);
  finish(e);
  EXPECT_EQ(dr.read(), (std::vector<i64>{42, 42, 10, 7, 4, 1, -2, 42, -77}));
  qorv_lapack_internal_set_range(q, 0, nullptr, &e, 0, dr.mem(), dr.off(), 1, 1);
  finish(e);
  EXPECT_EQ(last_status().code, CL_SUCCESS);
}

// ---- Wait lists, events, refusals -----------------------------------------------------------------

TYPED_TEST(ClEntries, EveryVariantWaitsForTheWaitList) {
  using T = TypeParam;
  auto q = shared_context().queue();
  const i64 m = 12, n = 12;
  const auto a = random_vector<T>(static_cast<std::size_t>(m * n), 23);
  const auto b0 = random_vector<T>(static_cast<std::size_t>(m * n), 24);
  // The host variants block until their copies are in, so the gate opens from another thread.
  for (int which = 0; which < 2; ++which) {
    buffer<T> da(a), db(b0);
    cl_int err = 0;
    cl_event gate = clCreateUserEvent(shared_context().get(), &err);
    std::thread opener([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      // Nothing may have been written while the gate was closed.
      EXPECT_EQ(db.read(shared_context().side_queue()), b0);
      clSetUserEventStatus(gate, CL_COMPLETE);
    });
    cl_event e = nullptr;
    if (which == 0)
      entries<T>::lacpy_all(q, 1, &gate, &e, m, n, da.mem(), da.off(), m, db.mem(), db.off(), m);
    else
      entries<T>::gemm(q, 1, &gate, &e, QORV_NOTRANS, QORV_NOTRANS, m, n, m, T(1), da.mem(), da.off(), m, da.mem(),
                       da.off(), m, T(0), db.mem(), db.off(), m);
    opener.join();
    finish(e);
    clReleaseEvent(gate);
    EXPECT_NE(db.read(), b0);
  }
}

// A wait-list event that fails (a user event set to a negative status), while the call waits for it or before
// the call: the call returns, its event ends and the queue goes on, and the failure is told (the call refused, or
// its event failed), never a success over operands left as they were. PoCL never runs a command enqueued after an
// event of its list failed: a second copy or map after the failure kept the call from returning, the refused
// call's marker on that list kept its event from ending, a kernel's event never ended, and the larfb driver, whose
// GPU BLAS step waits for its first kernel on the calling thread, never returned. An event that failed before the
// call is refused; one that fails while the call waits is reported by the waits of the host variants and the GPU
// BLAS, and by the runtime through the event of a kernel already enqueued.
TEST(ClEntriesFrame, AWaitListEventThatFailsEndsTheCall) {
  using T = double;
  using E = entries<T>;
  cl_device_id device = nullptr;
  clGetCommandQueueInfo(shared_context().queue(), CL_QUEUE_DEVICE, sizeof device, &device, nullptr);
  constexpr i64 m = 6, n = 5, k = 3, ld = 7, batch = 2;
  auto a = random_vector<T>(static_cast<std::size_t>(ld * m * batch), 61);
  for (i64 g = 0; g < batch; ++g)
    for (i64 i = 0; i < m; ++i) a[static_cast<std::size_t>(g * ld * m + i * (ld + 1))] += T(4);
  const auto b = random_vector<T>(static_cast<std::size_t>(ld * m * batch), 62);
  using call_t = std::function<void(cl_command_queue, const cl_event*, cl_event*, buffer<T>&, buffer<T>&, buffer<T>&)>;
  const struct {
    const char* name;
    bool host_first;  // the call's first step waits for the list on the calling thread
    call_t call;
  } cases[] = {
      {"lacpy_all", false,
       [](auto q, auto l, auto e, auto& x, auto& y, auto&) {
         E::lacpy_all(q, l ? 1 : 0, l, e, m, n, x.mem(), x.off(), ld, y.mem(), y.off(), ld);
       }},
      {"gemm", true,
       [](auto q, auto l, auto e, auto& x, auto& y, auto& z) {
         E::gemm(q, l ? 1 : 0, l, e, QORV_NOTRANS, QORV_NOTRANS, m, n, k, T(1), x.mem(), x.off(), ld, y.mem(), y.off(),
                 ld, T(1), z.mem(), z.off(), ld);
       }},
      {"trsm", true,
       [](auto q, auto l, auto e, auto& x, auto& y, auto&) {
         E::trsm(q, l ? 1 : 0, l, e, QORV_LEFT, QORV_LOWER, QORV_NOTRANS, QORV_NONUNIT, m, n, T(1), x.mem(), x.off(),
                 ld, y.mem(), y.off(), ld);
       }},
      {"trsm_batch_strided at offsets", true,
       [](auto q, auto l, auto e, auto& x, auto& y, auto&) {
         E::trsm_batch(q, l ? 1 : 0, l, e, QORV_LEFT, QORV_LOWER, QORV_NOTRANS, QORV_NONUNIT, m, n, T(1), x.mem(),
                       x.off(), ld, ld * m, y.mem(), y.off(), ld, ld * m, batch, 0);
       }},
      {"trsm_batch_strided", true,
       [](auto q, auto l, auto e, auto& x, auto& y, auto&) {
         E::trsm_batch(q, l ? 1 : 0, l, e, QORV_LEFT, QORV_LOWER, QORV_NOTRANS, QORV_NONUNIT, m, n, T(1), x.mem(), 0,
                       ld, ld * m, y.mem(), 0, ld, ld * m, batch, 0);
       }},
      {"larfb", runs_reverse<T>("LARFB"),
       [](auto q, auto l, auto e, auto& x, auto& y, auto& z) {
         E::larfb(q, l ? 1 : 0, l, e, QORV_LEFT, QORV_NOTRANS, QORV_FORWARD, QORV_COLUMNWISE, m, n, k, x.mem(), x.off(),
                  ld, x.mem(), x.off(), ld, y.mem(), y.off(), ld, z.mem(), z.off(), ld);
       }},
      {"geqr2", runs_reverse<T>("GEQR2"),
       [](auto q, auto l, auto e, auto& x, auto& y, auto& z) {
         E::geqr2(q, l ? 1 : 0, l, e, m, n, y.mem(), y.off(), ld, z.mem(), z.off(), z.mem(), z.off(), x.mem(), x.off());
       }},
  };
  // What the call's thread leaves: a call that never returns keeps it, and the operands, to itself.
  struct outcome {
    std::vector<T> a, b;
    buffer<T> x{a}, y{b}, z{b};
    cl_event event = nullptr;
    cl_int status = CL_SUCCESS;
    std::atomic<bool> returned{false};
    outcome(const std::vector<T>& a0, const std::vector<T>& b0) : a(a0), b(b0) {}
  };
  // Polls for up to ten seconds.
  const auto within = [](auto done) {
    for (int wait = 0; wait < 10000 && !done(); ++wait) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return done();
  };
  const auto state = [](cl_event e) {
    cl_int s = CL_QUEUED;
    clGetEventInfo(e, CL_EVENT_COMMAND_EXECUTION_STATUS, sizeof s, &s, nullptr);
    return s;
  };
  for (const auto& c : cases)
    for (bool before : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (before ? ", failed before the call" : ", failing while it waits"));
      cl_int err = 0;
      cl_command_queue q = clCreateCommandQueueWithProperties(shared_context().get(), device, nullptr, &err);
      {
        // Builds what the call launches, so that the gated call enqueues at once.
        outcome warm(a, b);
        c.call(q, nullptr, &warm.event, warm.x, warm.y, warm.z);
        finish(warm.event);
      }
      cl_event gate = clCreateUserEvent(shared_context().get(), &err);
      if (before) clSetUserEventStatus(gate, -5);
      const auto out = std::make_shared<outcome>(a, b);
      std::thread([out, q, gate, call = c.call] {
        call(q, &gate, &out->event, out->x, out->y, out->z);
        out->status = last_status().code;
        out->returned = true;
      }).detach();
      if (!before) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        clSetUserEventStatus(gate, -5);
      }
      if (!within([&] { return out->returned.load(); })) {
        ADD_FAILURE() << "the call never returned";
        continue;  // its queue, gate and operands stay with it
      }
      ASSERT_NE(out->event, nullptr);
      if (!within([&] { return state(out->event) <= CL_COMPLETE; })) {
        ADD_FAILURE() << "the call's event never ends";
        continue;
      }
      EXPECT_TRUE(out->status != CL_SUCCESS || state(out->event) < 0)
          << "status " << out->status << ", event " << state(out->event);
      if (before || c.host_first) {
        EXPECT_EQ(out->status, CL_EXEC_STATUS_ERROR_FOR_EVENTS_IN_WAIT_LIST);
      }
      cl_event after = nullptr;
      clEnqueueMarkerWithWaitList(q, 0, nullptr, &after);
      EXPECT_TRUE(within([&] { return state(after) == CL_COMPLETE; })) << "the queue does not go on";
      clReleaseEvent(after);
      const auto side = shared_context().side_queue();
      EXPECT_EQ(out->y.read(side), b);
      EXPECT_EQ(out->z.read(side), b);
      clReleaseEvent(out->event);
      clReleaseEvent(gate);
      // A command that fails by its wait list keeps a reference to its queue in PoCL: only the calls that enqueue
      // none such give every reference back.
      cl_uint count = 0;
      if (before || c.host_first) {
        EXPECT_TRUE(within([&] {
          clGetCommandQueueInfo(q, CL_QUEUE_REFERENCE_COUNT, sizeof count, &count, nullptr);
          return count == 1u;
        })) << "events of the call still hold the queue: " << count;
      }
      clReleaseCommandQueue(q);
    }
}

TYPED_TEST(ClEntries, BadInputIsRefusedBeforeAnythingRuns) {
  using T = TypeParam;
  using E = entries<T>;
  auto q = shared_context().queue();
  const auto a0 = random_vector<T>(100, 25);
  buffer<T> da(a0), db(a0);
  cl_event e = nullptr;
  auto refused = [&](cl_int code, const char* what) {
    SCOPED_TRACE(what);
    const status s = last_status();
    EXPECT_EQ(s.code, code) << s.text;
    EXPECT_FALSE(s.text.empty());
    finish(e);  // the marker on the wait list
    EXPECT_EQ(db.read(), a0);
  };
  E::lacpy_all(q, 0, nullptr, &e, -1, 2, da.mem(), da.off(), 1, db.mem(), db.off(), 1);
  refused(CL_INVALID_VALUE, "negative m");
  E::lacpy_all(q, 0, nullptr, &e, 11, 10, da.mem(), da.off(), 11, db.mem(), db.off(), 11);
  refused(CL_INVALID_MEM_OBJECT, "short buffer");
  E::lacpy_all(q, 0, nullptr, &e, 5, 5, nullptr, 0, 5, db.mem(), db.off(), 5);
  refused(CL_INVALID_MEM_OBJECT, "null buffer");
  E::laxpy(q, 0, nullptr, &e, 5, 5, T(1), da.mem(), da.off(), 4, db.mem(), db.off(), 5);
  refused(CL_INVALID_VALUE, "lda below m");
  E::trans(q, 0, nullptr, &e, 5, 4, da.mem(), -8, 5, db.mem(), db.off(), 5);
  refused(CL_INVALID_VALUE, "negative offset");
  E::set_identity(q, 0, nullptr, &e, 2, db.mem(), INT64_MAX, 2, 4, 1);
  refused(CL_INVALID_VALUE, "an element offset whose bytes pass 64 bits");
  E::laset(q, 0, nullptr, &e, QORV_UPPER, i64{1} << 40, 1, T(0), T(0), da.mem(), da.off(), i64{1} << 40);
  refused(CL_INVALID_GLOBAL_WORK_SIZE, "a tile range past 2^31 - 1");
  E::laxpy_trans(q, 0, nullptr, &e, INT64_MAX, 1, T(1), da.mem(), da.off(), 1, db.mem(), db.off(), INT64_MAX);
  refused(CL_INVALID_GLOBAL_WORK_SIZE, "a size whose tile count is past 64 bits");
  E::laswp(q, 0, nullptr, &e, 3, db.mem(), db.off(), 10, 30, 1, 3, da.mem(), 0, 3, 1, i64{1} << 31);
  refused(CL_INVALID_GLOBAL_WORK_SIZE, "a batch past 2^31 - 1");
  E::gemm(q, 0, nullptr, &e, QORV_NOTRANS, QORV_NOTRANS, 11, 10, 10, T(1), da.mem(), da.off(), 11, da.mem(),
          da.off(), 10, T(0), db.mem(), db.off(), 11);
  refused(CL_INVALID_MEM_OBJECT, "gemm on short buffers");
  E::geqr2(q, 0, nullptr, &e, 4, -2, da.mem(), da.off(), 4, db.mem(), db.off(), db.mem(), 0, db.mem(), 0);
  refused(CL_INVALID_VALUE, "negative n");
  E::larfb(q, 0, nullptr, &e, QORV_LEFT, QORV_NOTRANS, QORV_FORWARD, QORV_COLUMNWISE, 3, 3, 4, da.mem(), da.off(), 3,
           da.mem(), da.off(), 4, db.mem(), db.off(), 3, da.mem(), da.off(), 3);
  refused(CL_INVALID_VALUE, "k above m");
  qorv_lapack_internal_set_range(q, 0, nullptr, &e, i64{1} << 31, da.mem(), 0, 0, 1);
  refused(CL_INVALID_GLOBAL_WORK_SIZE, "set_range past 2^31 - 1");
  E::lacpy_all(q, 1, nullptr, &e, 1, 1, da.mem(), da.off(), 1, db.mem(), db.off(), 1);
  refused(CL_INVALID_EVENT_WAIT_LIST, "a wait list that is not there");
  E::lacpy_all(nullptr, 0, nullptr, &e, 1, 1, da.mem(), da.off(), 1, db.mem(), db.off(), 1);
  EXPECT_EQ(last_status().code, CL_INVALID_COMMAND_QUEUE);
  EXPECT_EQ(e, nullptr);
}

// The entries are C functions: an allocation that fails inside one (the calling thread's n-th, for every n
// until a call makes no more) ends the call as a refusal ends, with a status and an event that completes,
// and never as an exception. Once no allocation fails, the call gives the host routine's result.
TEST(ClEntriesOutOfMemory, EveryFailedAllocationEndsAsARefusal) {
  using T = double;
  using E = entries<T>;
  auto q = shared_context().queue();
  const i64 m = 37, n = 29, k = 6, ld = m + 2;
  const auto a = random_vector<T>(static_cast<std::size_t>(ld * n), 21);
  const auto b = random_vector<T>(static_cast<std::size_t>(ld * n), 22);
  const auto t = random_vector<T>(static_cast<std::size_t>(ld * k), 23);
  std::vector<i64> ipiv(static_cast<std::size_t>(k));
  for (i64 i = 0; i < k; ++i) ipiv[static_cast<std::size_t>(i)] = (i * 7) % m + 1;
  const T alpha(0.5), beta(-1.5);
  // Runs `entry` with the calling thread's nth allocation failing; whether it was reached.
  const auto failing = [](long nth, const std::function<void()>& entry) {
    failing_new::arm(nth);
    try {
      entry();
    } catch (const std::exception& x) {
      failing_new::disarm();
      ADD_FAILURE() << "an exception left the entry: " << x.what();
      return true;
    }
    return failing_new::disarm();
  };
  // Each call runs on fresh copies of the operands and gives back what it left in its output.
  struct call {
    const char* name;
    std::function<std::vector<T>(long nth, bool& fired)> run;
    std::function<std::vector<T>()> want;
  };
  const call calls[] = {
      {"gemm",
       [&](long nth, bool& fired) {
         buffer<T> da(a), db(b), dc(b);
         cl_event e = nullptr;
         fired = failing(nth, [&] {
           E::gemm(q, 0, nullptr, &e, QORV_NOTRANS, QORV_TRANS, m, n, n, alpha, da.mem(), da.off(), ld, db.mem(),
                   db.off(), ld, beta, dc.mem(), dc.off(), ld);
         });
         finish(e);
         return dc.read();
       },
       [&] {
         auto c = b;
         QORV_INT mm = m, nn = n, l = ld;
         E::host_gemm("N", "T", &mm, &nn, &nn, &alpha, a.data(), &l, b.data(), &l, &beta, c.data(), &l, 1, 1);
         return c;
       }},
      {"larfb",
       [&](long nth, bool& fired) {
         buffer<T> dv(a), dt(t), dc(b), dw(std::vector<T>(static_cast<std::size_t>(n * k)));
         cl_event e = nullptr;
         fired = failing(nth, [&] {
           E::larfb(q, 0, nullptr, &e, QORV_LEFT, QORV_NOTRANS, QORV_FORWARD, QORV_COLUMNWISE, m, n, k, dv.mem(),
                    dv.off(), ld, dt.mem(), dt.off(), ld, dc.mem(), dc.off(), ld, dw.mem(), dw.off(), n);
         });
         finish(e);
         return dc.read();
       },
       [&] {
         auto c = b;
         std::vector<T> work(static_cast<std::size_t>(n * k));
         QORV_INT mm = m, nn = n, kk = k, l = ld, lw = n;
         E::host_larfb("L", "N", "F", "C", &mm, &nn, &kk, a.data(), &l, t.data(), &l, c.data(), &l, work.data(), &lw,
                       1, 1, 1, 1);
         return c;
       }},
      {"laswp",
       [&](long nth, bool& fired) {
         buffer<T> da(a);
         buffer<i64> dp(ipiv);
         cl_event e = nullptr;
         fired = failing(nth, [&] {
           E::laswp(q, 0, nullptr, &e, n, da.mem(), da.off(), ld, ld * n, 1, k, dp.mem(), dp.off(), k, 1, 1);
         });
         finish(e);
         return da.read();
       },
       [&] {
         auto c = a;
         QORV_INT nn = n, l = ld, k1 = 1, k2 = k, inc = 1;
         E::host_laswp(&nn, c.data(), &l, &k1, &k2, ipiv.data(), &inc);
         return c;
       }},
  };
  for (const call& c : calls) {
    SCOPED_TRACE(c.name);
    // A first call unarmed builds the kernels (inside the OpenCL runtime, whose allocations are not the entries').
    bool fired = false;
    EXPECT_EQ(c.run(0, fired), c.want());
    long failed = 0;
    bool out_of_memory = false;
    for (long nth = 1; nth < 2000; ++nth) {
      const std::vector<T> got = c.run(nth, fired);
      const status st = last_status();
      // A call that met no failure, or that got over it, has the host routine's result.
      if (!fired || st.code == CL_SUCCESS) {
        EXPECT_EQ(st.code, CL_SUCCESS) << st.text;
        EXPECT_EQ(got, c.want()) << "allocation " << nth;
        if (!fired) break;
        continue;
      }
      ++failed;
      if (st.code == CL_OUT_OF_HOST_MEMORY) {
        out_of_memory = true;
        EXPECT_EQ(st.text, "out of host memory");
      }
    }
    EXPECT_GT(failed, 0) << "no failed allocation ended the call";
    EXPECT_TRUE(out_of_memory) << "no failed allocation was reported as CL_OUT_OF_HOST_MEMORY";
  }
}

// A batch at offsets runs a solve per matrix: one that fails after others were enqueued ends the call as a
// refusal, and the events of the solves already enqueued are given back (each holds the queue, which then
// outlives its last release by the caller).
TEST(ClEntriesOutOfMemory, ABatchedSolveThatFailsPartwayKeepsNoEvent) {
  using T = double;
  auto shared = shared_context().queue();
  cl_device_id device = nullptr;
  clGetCommandQueueInfo(shared, CL_QUEUE_DEVICE, sizeof device, &device, nullptr);
  const i64 m = 5, n = 3, ld = 6, sa = ld * m, sb = ld * n, batch = 3;
  auto a = random_vector<T>(static_cast<std::size_t>(sa * batch), 30);
  for (i64 g = 0; g < batch; ++g)
    for (i64 i = 0; i < m; ++i) a[static_cast<std::size_t>(g * sa + i + i * ld)] += T(4);
  const auto b = random_vector<T>(static_cast<std::size_t>(sb * batch), 31);
  long failed = 0;
  for (long nth = 1; nth < 2000; ++nth) {
    SCOPED_TRACE(nth);
    cl_int err = 0;
    cl_command_queue q = clCreateCommandQueueWithProperties(shared_context().get(), device, nullptr, &err);
    ASSERT_EQ(err, CL_SUCCESS);
    bool fired = false;
    {
      buffer<T> da(a), db(b);
      cl_event e = nullptr;
      failing_new::arm(nth);
      entries<T>::trsm_batch(q, 0, nullptr, &e, QORV_LEFT, QORV_LOWER, QORV_NOTRANS, QORV_NONUNIT, m, n, T(1),
                             da.mem(), da.off(), ld, sa, db.mem(), db.off(), ld, sb, batch, 0);
      fired = failing_new::disarm();
      const status st = last_status();
      EXPECT_EQ(st.code, fired ? st.code : CL_SUCCESS) << st.text;
      if (st.code != CL_SUCCESS) ++failed;
      finish(e);
      clFinish(q);
    }
    // A finished command's thread may still be giving its references back.
    cl_uint count = 0;
    for (int wait = 0; wait < 1000; ++wait) {
      clGetCommandQueueInfo(q, CL_QUEUE_REFERENCE_COUNT, sizeof count, &count, nullptr);
      if (count == 1u) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(count, 1u) << "events of the call still hold the queue";
    clReleaseCommandQueue(q);
    if (!fired) break;
  }
  EXPECT_GT(failed, 0) << "no failed allocation ended the call";
}

// The frame of every entry: whatever its body throws ends the call as a refusal does, with a code and a
// text that need no memory and a marker after the caller's wait list as its event; nothing reaches the C
// caller, whose process std::terminate would end.
TEST(ClEntriesFrame, NoExceptionLeavesAnEntry) {
  struct thrown {
    const char* what;
    void (*body)();
    cl_int code;
    const char* text;
  };
  const thrown cases[] = {
      {"std::bad_alloc", [] { throw std::bad_alloc(); }, CL_OUT_OF_HOST_MEMORY, "out of host memory"},
      {"std::length_error", [] { throw std::length_error("vector"); }, CL_OUT_OF_RESOURCES, "the library failed"},
      {"an int", [] { throw 7; }, CL_OUT_OF_RESOURCES, "the library failed"},
  };
  auto q = shared_context().queue();
  for (const thrown& c : cases) {
    SCOPED_TRACE(c.what);
    cl_int err = 0;
    cl_event gate = clCreateUserEvent(shared_context().get(), &err);
    cl_event e = nullptr;
    tavrin::qorv::lapack::internal::opencl::entry(q, 1, &gate, &e, c.body);
    const status s = last_status();
    EXPECT_EQ(s.code, c.code);
    EXPECT_EQ(s.text, c.text);
    ASSERT_NE(e, nullptr);
    expect_waits_for(e, gate);
  }
}

// The host variants copy their operands to the host and back with non-blocking copies. A copy that the runtime
// accepted but that then failed ends the call as a failure with its code, never as a success; the event still
// completes. The waits are the frame's own: for the copies to the host, then (when they succeeded) for those back.
decltype(qorv_fp_clWaitForEvents) real_wait = nullptr;
int waits = 0, failing_wait = 0;
cl_int CL_API_CALL counted_wait(cl_uint n, const cl_event* list) {
  const cl_int err = real_wait(n, list);
  return ++waits == failing_wait ? CL_EXEC_STATUS_ERROR_FOR_EVENTS_IN_WAIT_LIST : err;
}

TEST(ClEntriesFrame, ACopyThatFailsAfterItWasEnqueuedIsReported) {
  using T = double;
  if (!runs_reverse<T>("GEMM")) GTEST_SKIP() << "gemm runs on the device in this variant";
  auto q = shared_context().queue();
  const i64 n = 6;
  const auto a = random_vector<T>(static_cast<std::size_t>(n * n), 41);
  const auto run = [&] {
    buffer<T> da(a), dc(a);
    cl_event e = nullptr;
    entries<T>::gemm(q, 0, nullptr, &e, QORV_NOTRANS, QORV_NOTRANS, n, n, n, T(1), da.mem(), da.off(), n, da.mem(),
                     da.off(), n, T(0), dc.mem(), dc.off(), n);
    finish(e);
  };
  run();  // loads the OpenCL library, whose functions the frame calls through the pointers swapped below
  ASSERT_EQ(last_status().code, CL_SUCCESS) << last_status().text;
  const struct {
    int wait;
    const char* text;
  } cases[] = {{1, "gemm: the copies to the host failed"}, {2, "gemm: the copies back failed"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    real_wait = qorv_fp_clWaitForEvents;
    qorv_fp_clWaitForEvents = counted_wait;
    waits = 0;
    failing_wait = c.wait;
    run();
    qorv_fp_clWaitForEvents = real_wait;
    EXPECT_EQ(waits, c.wait);
    const status s = last_status();
    EXPECT_EQ(s.code, CL_EXEC_STATUS_ERROR_FOR_EVENTS_IN_WAIT_LIST);
    EXPECT_EQ(s.text, c.text);
  }
}

// However a call ends (done, refused, a kernel that does not build, a launch or a copy the runtime refuses or that
// fails once enqueued, no memory left for the status text), its caller gets one event of its own: a reference count
// of one, complete once waited for, and once the caller releases it nothing of the call still holds the queue.
// Swaps the library's pointer to an OpenCL function for one that refuses its nth call while body runs.
template <auto* Slot, typename Fn = std::remove_pointer_t<std::remove_reference_t<decltype(*Slot)>>>
struct refusing;
template <auto* Slot, typename... A>
struct refusing<Slot, cl_int(A...)> {
  static inline cl_int (*real)(A...) = nullptr;
  static inline int calls = 0, nth = 0;
  static cl_int CL_API_CALL refuse(A... a) { return ++calls == nth ? CL_OUT_OF_RESOURCES : real(a...); }
  template <typename Body>
  static auto around(int n, Body body) {
    return [n, body](cl_command_queue q, cl_event* e) {
      real = *Slot;
      *Slot = refuse;
      calls = 0;
      nth = n;
      body(q, e);
      *Slot = real;
    };
  }
};
using launches_refused = refusing<&qorv_fp_clEnqueueNDRangeKernel>;
using markers_refused = refusing<&qorv_fp_clEnqueueMarkerWithWaitList>;
using reads_refused = refusing<&qorv_fp_clEnqueueReadBufferRect>;
using writes_refused = refusing<&qorv_fp_clEnqueueWriteBufferRect>;
// Fails the wait `failing_wait` as counted_wait does, and the calling thread's next allocation after it.
cl_int CL_API_CALL wait_then_no_memory(cl_uint n, const cl_event* list) {
  const cl_int err = counted_wait(n, list);
  if (waits == failing_wait) failing_new::arm(1);
  return err;
}

TEST(ClEntriesFrame, EveryEndingLeavesTheCallerOneEventOfItsOwn) {
  using T = double;
  using E = entries<T>;
  auto shared = shared_context().queue();
  cl_device_id device = nullptr;
  clGetCommandQueueInfo(shared, CL_QUEUE_DEVICE, sizeof device, &device, nullptr);
  const i64 m = 7, n = 5, k = 3, ld = 8;
  const auto a = random_vector<T>(static_cast<std::size_t>(ld * n), 51);
  const auto t = random_vector<T>(static_cast<std::size_t>(ld * k), 52);
  const auto gemm = [&](cl_command_queue q, cl_event* e, bool refused) {
    buffer<T> da(a), dc(a);
    E::gemm(q, 0, nullptr, e, QORV_NOTRANS, QORV_NOTRANS, m, n, n, T(1), da.mem(), da.off(), ld, da.mem(), da.off(),
            ld, T(0), refused ? nullptr : dc.mem(), dc.off(), ld);
    clFinish(q);
  };
  const auto larfb = [&](cl_command_queue q, cl_event* e) {
    buffer<T> dv(a), dt(t), dc(a), dw(std::vector<T>(static_cast<std::size_t>(n * k)));
    E::larfb(q, 0, nullptr, e, QORV_LEFT, QORV_NOTRANS, QORV_FORWARD, QORV_COLUMNWISE, m, n, k, dv.mem(), dv.off(),
             ld, dt.mem(), dt.off(), ld, dc.mem(), dc.off(), ld, dw.mem(), dw.off(), n);
    clFinish(q);
  };
  const auto lacpy = [&](cl_command_queue q, cl_event* e) {
    buffer<T> da(a), db(a);
    E::lacpy_all(q, 0, nullptr, e, m, n, da.mem(), da.off(), ld, db.mem(), db.off(), ld);
    clFinish(q);
  };
  const auto plain_gemm = [&](cl_command_queue q, cl_event* e) { gemm(q, e, false); };
  // Runs the call with the frame's waits swapped and the wait `nth` failed.
  const auto waits_failing = [&](int nth, decltype(qorv_fp_clWaitForEvents) swap) {
    return [&, nth, swap](cl_command_queue q, cl_event* e) {
      real_wait = qorv_fp_clWaitForEvents;
      qorv_fp_clWaitForEvents = swap;
      waits = 0;
      failing_wait = nth;
      buffer<T> da(a), dc(a);
      E::gemm(q, 0, nullptr, e, QORV_NOTRANS, QORV_NOTRANS, m, n, n, T(1), da.mem(), da.off(), ld, da.mem(),
              da.off(), ld, T(0), dc.mem(), dc.off(), ld);
      failing_new::disarm();
      qorv_fp_clWaitForEvents = real_wait;
      clFinish(q);
    };
  };
  const bool reverse = runs_reverse<T>("GEMM");
  const struct {
    const char* name;
    bool runs;
    std::function<void(cl_command_queue, cl_event*)> call;
    cl_int code;
  } cases[] = {
      {"gemm", true, plain_gemm, CL_SUCCESS},
      {"gemm refused", true, [&](cl_command_queue q, cl_event* e) { gemm(q, e, true); }, CL_INVALID_MEM_OBJECT},
      {"larfb", true, larfb, CL_SUCCESS},
      {"lacpy_all, its kernel not built", true,
       [&](cl_command_queue q, cl_event* e) {
         tavrin::qorv::gpu::testing::break_next_cl_build();
         lacpy(q, e);
       },
       CL_BUILD_PROGRAM_FAILURE},
      {"lacpy_all, its launch refused", true, launches_refused::around(1, lacpy), CL_OUT_OF_RESOURCES},
      {"larfb, its first launch refused", !runs_reverse<T>("LARFB"), launches_refused::around(1, larfb),
       CL_OUT_OF_RESOURCES},
      {"larfb, its last launch refused", !runs_reverse<T>("LARFB"), launches_refused::around(2, larfb),
       CL_OUT_OF_RESOURCES},
      {"gemm, a copy to the host refused", reverse, reads_refused::around(2, plain_gemm), CL_OUT_OF_RESOURCES},
      {"gemm, the copy back refused", reverse, writes_refused::around(1, plain_gemm), CL_OUT_OF_RESOURCES},
      {"gemm, its marker refused", reverse, markers_refused::around(1, plain_gemm), CL_OUT_OF_RESOURCES},
      {"gemm, the copies to the host failed", reverse, waits_failing(1, counted_wait),
       CL_EXEC_STATUS_ERROR_FOR_EVENTS_IN_WAIT_LIST},
      {"gemm, the copies back failed", reverse, waits_failing(2, counted_wait),
       CL_EXEC_STATUS_ERROR_FOR_EVENTS_IN_WAIT_LIST},
      {"gemm, the copies back failed, no memory for the text", reverse, waits_failing(2, wait_then_no_memory),
       CL_OUT_OF_HOST_MEMORY},
  };
  gemm(shared, nullptr, false);  // loads the OpenCL library, whose functions the cases swap
  for (const auto& c : cases) {
    if (!c.runs) continue;
    SCOPED_TRACE(c.name);
    cl_int err = 0;
    cl_command_queue q = clCreateCommandQueueWithProperties(shared_context().get(), device, nullptr, &err);
    ASSERT_EQ(err, CL_SUCCESS);
    cl_event e = nullptr;
    c.call(q, &e);
    EXPECT_EQ(last_status().code, c.code) << last_status().text;
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(clWaitForEvents(1, &e), CL_SUCCESS);
    // A finished command's thread may still be giving its references back.
    const auto settled = [](auto info) {
      cl_uint count = 0;
      for (int wait = 0; wait < 1000 && (info(count), count != 1u); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      return count;
    };
    EXPECT_EQ(settled([&](cl_uint& c) { clGetEventInfo(e, CL_EVENT_REFERENCE_COUNT, sizeof c, &c, nullptr); }), 1u);
    finish(e);
    EXPECT_EQ(settled([&](cl_uint& c) { clGetCommandQueueInfo(q, CL_QUEUE_REFERENCE_COUNT, sizeof c, &c, nullptr); }),
              1u)
        << "an event of the call still holds the queue";
    clReleaseCommandQueue(q);
  }
}

// A caller's thread cancelled while it is inside an entry (pending when the call starts, so that the call's first
// wait, as the host variant's, would act on it): the call ends whole and the thread at its next cancellation point,
// where the cancellation's unwinding into the entry's catch-all aborted the process.
TEST(ClEntriesFrame, ACancelledCallersThreadEndsOnceTheCallHasReturned) {
  auto q = shared_context().queue();
  const i64 m = 300, n = 260;
  buffer<double> da(random_vector<double>(static_cast<std::size_t>(m * n), 8)),
      dtau(std::vector<double>(static_cast<std::size_t>(n))), dwork(std::vector<double>(1));
  buffer<i64> dinfo(std::vector<i64>{-7});
  cl_event e = nullptr;
  const qorv_test::cancelled_call c = qorv_test::call_on_a_cancelled_thread([&] {
    entries<double>::geqr2(q, 0, nullptr, &e, m, n, da.mem(), da.off(), m, dtau.mem(), dtau.off(), dwork.mem(),
                           dwork.off(), dinfo.mem(), dinfo.off());
  });
  EXPECT_TRUE(c.cancelled);
  ASSERT_TRUE(c.returned);
  finish(e);
  EXPECT_EQ(dinfo.read()[0], runs_reverse<double>("GEQR2") ? 0 : -7);
}

TYPED_TEST(ClEntries, EmptyOperandsCompleteAtOnce) {
  using T = TypeParam;
  using E = entries<T>;
  auto q = shared_context().queue();
  buffer<T> da(random_vector<T>(4, 26));
  buffer<i64> dinfo(std::vector<i64>{-5});
  cl_event e = nullptr;
  E::lacpy_all(q, 0, nullptr, &e, 0, 7, nullptr, 0, 1, nullptr, 0, 1);
  finish(e);
  E::gemm(q, 0, nullptr, &e, QORV_NOTRANS, QORV_NOTRANS, 3, 0, 2, T(1), nullptr, 0, 3, nullptr, 0, 2, T(0), nullptr,
          0, 3);
  finish(e);
  E::larfb(q, 0, nullptr, &e, QORV_LEFT, QORV_NOTRANS, QORV_FORWARD, QORV_COLUMNWISE, 0, 0, 0, nullptr, 0, 1, nullptr,
           0, 1, nullptr, 0, 1, nullptr, 0, 1);
  finish(e);
  E::geqr2(q, 0, nullptr, &e, 5, 0, da.mem(), da.off(), 5, nullptr, 0, nullptr, 0, dinfo.mem(), dinfo.off());
  finish(e);
  EXPECT_EQ(last_status().code, CL_SUCCESS) << last_status().text;
  EXPECT_EQ(dinfo.read()[0], runs_reverse<T>("GEQR2") ? 0 : -5);
  // A null event pointer: the work still runs.
  buffer<T> dt(std::vector<T>(1));
  E::set_fp(q, 0, nullptr, nullptr, T(3), dt.mem(), dt.off());
  clFinish(q);
  EXPECT_EQ(dt.read()[0], T(3));
}

// ---- The kernel service boundary -----------------------------------------------------------------

TYPED_TEST(ClEntries, TheServiceGetsTheLibrarysExactStrings) {
  using T = TypeParam;
  auto q = shared_context().queue();
  const std::string p(1, entries<T>::letter);
  const std::string binding =
      std::is_same_v<T, float> ? "-Das_type=as_float -Das_rtype=as_float -Dfp_type=float -Dfp_rtype=float"
      : std::is_same_v<T, double>
          ? "-Das_type=as_double -Das_rtype=as_double -Dfp_type=double -Dfp_rtype=double"
      : std::is_same_v<T, std::complex<float>>
          ? "-Das_type=as_float2 -Das_rtype=as_float -Dfp_type=float2 -Dfp_rtype=float"
          : "-Das_type=as_double2 -Das_rtype=as_double -Dfp_type=double2 -Dfp_rtype=double";
  buffer<T> da(random_vector<T>(64, 27));
  buffer<i64> dp(std::vector<i64>(8, 1));
  cl_event e = nullptr;
  entries<T>::set_identity(q, 0, nullptr, &e, 4, da.mem(), 0, 4, 16, 2);
  finish(e);
  auto r = tavrin::qorv::gpu::testing::last_cl_kernel_request();
  EXPECT_EQ(r.name, p + "set_identity_batch_strided_cl");
  EXPECT_EQ(r.options, "-cl-std=CL2.0 -cl-mad-enable -Dset_identity_batch_strided_cl=" + p +
                           "set_identity_batch_strided_cl " + binding + " -DSUBGROUP_ATR=");
  EXPECT_EQ(r.source.find('\n'), std::string::npos);
  EXPECT_EQ(r.source.find('#'), std::string::npos);
  EXPECT_EQ(r.source.rfind("static inline fp_rtype fp_real(fp_type x)", 0), 0u);
  EXPECT_EQ(r.built_source, r.source);  // only the sub-group text is ever replaced

  setenv((std::string("QORV_LAPACK_") + static_cast<char>(std::toupper(p[0])) + "LASWP_BATCH_STRIDED_VARIANT").c_str(),
         "cl_kernel_opt", 1);
  entries<T>::laswp(q, 0, nullptr, &e, 4, da.mem(), 0, 8, 0, 1, 8, dp.mem(), dp.off(), 0, 1, 1);
  finish(e);
  unsetenv((std::string("QORV_LAPACK_") + static_cast<char>(std::toupper(p[0])) + "LASWP_BATCH_STRIDED_VARIANT").c_str());
  r = tavrin::qorv::gpu::testing::last_cl_kernel_request();
  EXPECT_EQ(r.options, "-cl-std=CL2.0 -cl-mad-enable -Dlaswp_batch_strided_cl=" + p + "laswp_batch_strided_cl " +
                           binding + " -Dpiv_size=128");
  EXPECT_NE(r.source.find("drovek_reqd_sub_group_size(8)"), std::string::npos);
  EXPECT_NE(r.built_source, r.source);  // PoCL has no sub-groups: the exchange through local memory ran
}

TYPED_TEST(ClEntries, AFailedBuildIsReportedWithItsLog) {
  using T = TypeParam;
  auto q = shared_context().queue();
  const auto a0 = random_vector<T>(16, 28);
  buffer<T> da(a0), db(a0);
  cl_int err = 0;
  cl_event gate = clCreateUserEvent(shared_context().get(), &err);
  cl_event e = nullptr;
  tavrin::qorv::gpu::testing::break_next_cl_build();
  entries<T>::lacpy_all(q, 1, &gate, &e, 3, 3, da.mem(), da.off(), 4, db.mem(), db.off(), 4);
  const status s = last_status();
  EXPECT_EQ(s.code, CL_BUILD_PROGRAM_FAILURE);
  EXPECT_NE(s.text.find("lacpy_all_cl"), std::string::npos) << s.text;
  EXPECT_NE(s.text.find("error"), std::string::npos) << s.text;  // the compiler's log
  // The event waits for the wait list like the kernel would have.
  expect_waits_for(e, gate);
  EXPECT_EQ(db.read(), a0);
}

}  // namespace
}  // namespace cl_test
