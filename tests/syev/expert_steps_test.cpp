// The device steps of the code-6 expert solver (this program runs with QORV_GPU_BLAS_ARCH=6): bisection
// by multisection with the generated Sturm-count kernels, inverse iteration with the generated twisted
// factorization, QR-step and normalization kernels, and the tridiagonal expert solver around them, against
// the host LAPACK; the generated kernels' launches prove that they ran.
#include "eigen_support.hpp"

#include <qorv_core_lapack.h>
#include <qorv_core_test.h>
#include <qorv_sycl_blas_testing.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include <unistd.h>

#include "../../opt/eigen/tridiagonal_expert.hpp"

using namespace eigen_test;
namespace stage = tavrin::qorv::lapack::internal::usm::opt::stage;
namespace li = tavrin::qorv::lapack::internal;
namespace gpu_testing = tavrin::qorv::gpu::testing;

namespace {

struct tridiagonal {
  std::vector<double> d, e;
};

tridiagonal random_tridiagonal(long n, unsigned seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> u(-1, 1);
  tridiagonal t{std::vector<double>(n), std::vector<double>(n, 0.0)};
  for (auto& x : t.d) x = u(rng);
  for (long i = 0; i + 1 < n; ++i) t.e[i] = u(rng);
  return t;
}

// Copies of Wilkinson's W(21) coupled by `glue` between neighbours: every eigenvalue of W(21) once per
// copy, equal to working precision, with eigenvectors that each live in (nearly) one copy.
tridiagonal glued_wilkinson(long copies, double glue) {
  const long n = 21 * copies;
  tridiagonal t{std::vector<double>(n), std::vector<double>(n, 1.0)};
  for (long i = 0; i < n; ++i) t.d[i] = std::fabs(10.0 - double(i % 21));
  for (long c = 1; c < copies; ++c) t.e[21 * c - 1] = glue;
  t.e[n - 1] = 0.0;
  return t;
}

// A graded matrix: d_i = 10^-i, e_i^2 = d_i d_i+1 / 16, whose eigenvalues (near d_i) an absolute
// tolerance of the order of the underflow threshold gets to working precision of each.
tridiagonal graded(long n) {
  tridiagonal t{std::vector<double>(n), std::vector<double>(n, 0.0)};
  for (long i = 0; i < n; ++i) t.d[i] = std::pow(10.0, -double(i));
  for (long i = 0; i + 1 < n; ++i) t.e[i] = std::sqrt(t.d[i] * t.d[i + 1]) / 4;
  return t;
}

// All eigenvalues, ascending, by the host LAPACK at the absolute tolerance given.
std::vector<double> host_values(const tridiagonal& t, double abstol) {
  const long n = static_cast<long>(t.d.size());
  std::vector<double> w(n), work(4 * n);
  std::vector<long> iblock(n), isplit(n), iwork(3 * n);
  long m = 0, nsplit = 0, info = 0, il = 0, iu = 0;
  const double vl = 0, vu = 0;
  qorv_lapack_dstebz("A", "E", &n, &vl, &vu, &il, &iu, &abstol, t.d.data(), t.e.data(), &m, &nsplit, w.data(),
                     iblock.data(), isplit.data(), work.data(), iwork.data(), &info, 1, 1);
  return w;
}

// A device copy of a host vector, freed with the object.
template <typename T>
struct on_device {
  sycl::queue& q;
  T* p;
  on_device(sycl::queue& queue, const std::vector<T>& v) : q(queue), p(sycl::malloc_device<T>(std::max<size_t>(v.size(), 1), queue)) {
    if (!v.empty()) q.memcpy(p, v.data(), v.size() * sizeof(T)).wait();
  }
  on_device(sycl::queue& queue, size_t count) : on_device(queue, std::vector<T>(count)) {}
  ~on_device() { sycl::free(p, q); }
  std::vector<T> get(size_t count) const {
    std::vector<T> v(count);
    if (count) q.memcpy(v.data(), p, count * sizeof(T)).wait();
    return v;
  }
};

// The tridiagonal solver of code 6 against the host LAPACK: every range, with and without vectors, on an
// unreduced matrix and on one that splits into blocks, and on glued Wilkinson matrices, whose tie groups
// of eigenvalues have eigenvectors in decoupled parts of one block (a window of whole tie groups; an index
// range that cuts them, on a matrix whose last copy splits off); the values, the residual ||T Z - Z W||
// and the orthogonality of Z, and m, info and ifail. In the forced call the host core's inverse iteration
// reports every vector it computes as not converged: the vectors that the device's sweeps got wrong are
// then the ones reported, in info and in ifail by their columns after the sort and the trim. With the
// absolute tolerance 2 safmin, on a graded matrix, every eigenvalue is the host bisection's at that
// tolerance to a few ulps of its own size; on a matrix whose Gershgorin interval is wider than 4 (so that
// its width over the underflow threshold passes the largest double) all of them are bisected to the end.
TEST(ExpertSteps, TridiagonalSolverMatchesTheHostLapack) {
  sycl::queue q = make_queue(device_kind::gpu);
  enum class matrix { random, glued, graded, wide };
  struct call {
    const char* what;
    long n;
    char jobz, range;
    long il, iu;  // range I, and the values range V's window holds
    bool split;
    matrix kind;
    double glue;  // glued_wilkinson(n / 21, glue)
    bool forced;
    double abstol;
  };
  const double safmin = std::numeric_limits<double>::min();
  const call calls[] = {{"A N", 24, 'N', 'A', 1, 40, false, matrix::random, 0, false, 0},
                        {"V V", 24, 'V', 'V', 5, 17, false, matrix::random, 0, false, 0},
                        {"I V", 24, 'v', 'i', 3, 22, false, matrix::random, 0, false, 0},
                        {"I N split", 24, 'N', 'I', 2, 20, true, matrix::random, 0, false, 0},
                        {"V V split", 24, 'V', 'V', 1, 24, true, matrix::random, 0, false, 0},
                        {"A V split", 24, 'V', 'A', 1, 24, true, matrix::random, 0, false, 0},
                        {"V V glued", 252, 'V', 'V', 13, 132, false, matrix::glued, 1e-10, false, 0},
                        {"I V glued split, forced", 252, 'V', 'I', 20, 120, true, matrix::glued, 1e-14, true, 0},
                        {"I V graded, abstol 2 safmin", 24, 'V', 'I', 2, 22, false, matrix::graded, 0, false,
                         2 * safmin},
                        {"A N wide, abstol 2 safmin", 24, 'N', 'A', 1, 24, false, matrix::wide, 0, false,
                         2 * safmin}};
  for (const call& c : calls) {
    SCOPED_TRACE(c.what);
    const long n = c.n;
    tridiagonal t = c.kind == matrix::glued    ? glued_wilkinson(n / 21, c.glue)
                    : c.kind == matrix::graded ? graded(n)
                                               : random_tridiagonal(n, 7);
    if (c.kind == matrix::wide)
      for (double& x : t.d) x *= 4;
    if (c.split && c.kind == matrix::glued) t.e[n - 22] = 0.0;
    if (c.split && c.kind == matrix::random) t.e[5] = t.e[15] = 0.0;
    const std::vector<double> all = host_values(t, c.abstol);
    const double vl = c.il > 1 ? (all[c.il - 2] + all[c.il - 1]) / 2 : all[0] - 1;
    const double vu = c.iu < n ? (all[c.iu - 1] + all[c.iu]) / 2 : all[n - 1] + 1;
    const long want = (c.range & 0xDF) == 'A' ? n : c.iu - c.il + 1, first = (c.range & 0xDF) == 'A' ? 0 : c.il - 1;
    const long lwork = stage::stevx_query<0>(c.jobz, c.range, n, c.il, c.iu);
    const long host = stage::stevx_host_layout(n);
    on_device<double> d(q, t.d), e(q, t.e), w(q, size_t(n)), z(q, size_t(n * n)), work(q, size_t(lwork));
    on_device<long> m(q, std::vector<long>{-1}), info(q, std::vector<long>{-1}), ifail(q, std::vector<long>(n, 9));
    double* hws = sycl::malloc_host<double>(size_t(host), q);
    qorv_core_test_fail_next_steins(c.forced ? 1000 : 0);
    stage::stevx(li::data_centre_plan(q), q, c.jobz, c.range, n, d.p, e.p, vl, vu, c.il, c.iu, c.abstol, m.p, w.p, z.p,
                 n, work.p, lwork, ifail.p, info.p, hws, {})
        .wait_and_throw();
    qorv_core_test_fail_next_steins(0);
    sycl::free(hws, q);
    ASSERT_EQ(m.get(1)[0], want);
    const long failed = info.get(1)[0];
    if (c.forced)
      EXPECT_GT(failed, 0);
    else
      EXPECT_EQ(failed, 0);
    const std::vector<double> got = w.get(size_t(n));
    const double tnorm = std::fabs(all[0]) + std::fabs(all[n - 1]);
    for (long j = 0; j < want; ++j) {
      // The host bisection's brackets close at two ulps of their ends, which the device's do too.
      const double tolerance = c.kind == matrix::graded ? 4 * lapack_eps<double>() * std::fabs(all[first + j])
                                                        : 30 * n * lapack_eps<double>() * tnorm;
      EXPECT_NEAR(got[j], all[first + j], tolerance) << j;
    }
    if ((c.jobz & 0xDF) != 'V') continue;
    const std::vector<double> Z = z.get(size_t(n * n));
    const std::vector<long> f = ifail.get(size_t(n));
    double res = 0, orth = 0;
    for (long j = 0; j < want; ++j) {
      if (j < failed) {
        // Ascending columns, each one of the glued part (rows before the last copy).
        EXPECT_TRUE(f[j] >= 1 && f[j] <= want && (j == 0 || f[j] > f[j - 1])) << j << " " << f[j];
        for (long i = n - 21; i < n && f[j] >= 1 && f[j] <= want; ++i) EXPECT_EQ(Z[i + (f[j] - 1) * n], 0.0) << f[j];
      } else {
        EXPECT_EQ(f[j], 0) << j;
      }
      for (long i = 0; i < n; ++i) {
        double r = t.d[i] * Z[i + j * n] - got[j] * Z[i + j * n];
        if (i > 0) r += t.e[i - 1] * Z[i - 1 + j * n];
        if (i + 1 < n) r += t.e[i] * Z[i + 1 + j * n];
        res = std::max(res, std::fabs(r));
      }
      for (long k = 0; k < want; ++k) {
        double dot = 0;
        for (long i = 0; i < n; ++i) dot += Z[i + j * n] * Z[i + k * n];
        orth = std::max(orth, std::fabs(dot - (j == k ? 1 : 0)));
      }
    }
    EXPECT_LT(res / (tnorm * n * lapack_eps<double>()), qorv_test::residual_threshold);
    EXPECT_LT(orth / (n * lapack_eps<double>()), qorv_test::residual_threshold);
  }
}

// The twist rows of a tie group, from factorizations made up here: a shortfall is reported as f + 1, the
// missing rows repeat the first chosen ones while they suffice, and otherwise are the rows of smallest |g|
// not yet taken; no row comes from host memory that nothing wrote (the integer work is poisoned first).
TEST(ExpertSteps, TwistRowsOfTieGroups) {
  sycl::queue q = make_queue(device_kind::gpu);
  const long n = 10;
  struct group {
    const char* what;
    std::vector<long> small;  // rows where |g| is tiny, in ascending |g|
    long k;
    long status;
    std::vector<long> rows;
  };
  const group groups[] = {{"enough", {6, 2, 8}, 2, 0, {6, 2}},
                          {"short, repeated", {3, 7}, 3, 3, {3, 7, 3}},
                          {"short, completed by |g|", {5}, 4, 2, {5, 0, 1, 2}},
                          {"none", {}, 2, 1, {0, 1}}};
  for (const group& c : groups) {
    SCOPED_TRACE(c.what);
    // lp = um = 0: every row closes its own run of candidates.
    std::vector<double> g(n, 1.0), zero(n, 0.0);
    for (size_t i = 0; i < c.small.size(); ++i) g[c.small[i]] = 1e-30 * double(i + 1);
    on_device<double> lp(q, zero), um(q, zero), gd(q, g);
    on_device<long> r(q, std::vector<long>(c.k, -1));
    std::vector<double> hwork(3 * n, -7.0);
    std::vector<long> hiwork(2 * n, -12345);
    std::vector<sycl::event> ev;
    const long status = stage::sttwr(q, n, c.k, lp.p, um.p, gd.p, 1e-15, r.p, hwork.data(), hiwork.data(), ev);
    for (auto& e : ev) e.wait_and_throw();
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(r.get(c.k), c.rows);
  }
}

// Inverse iteration on T = diag(0, 0, 1, 2, 5, 5, 7, 8) with made-up eigenvalues (0, 0, 0, 5, 5): the
// first tie group has three values and two twist rows, the second two of each. The first group's
// shortfall stays reported after the second group's success, and the vector whose starting vector
// repeated another's stays a vector of zeros through every orthonormalization, never one of NaNs; every
// other column has norm 1. The residual test then sends the first group to the host core's inverse
// iteration, which returns three vectors for a double eigenvalue without a word: the test after it
// reports the one that cannot be an eigenvector, and only that one.
TEST(ExpertSteps, EarlierTieGroupFailureKept) {
  sycl::queue q = make_queue(device_kind::gpu);
  const long n = 8, m = 5;
  const std::vector<double> d = {0, 0, 1, 2, 5, 5, 7, 8}, e(n, 0.0), w = {0, 0, 0, 5, 5};
  on_device<double> dd(q, d), ed(q, e), wd(q, w), z(q, size_t(n * m)), work(q, size_t(2 * n + 5 * n * m));
  std::vector<double> hwork(3 * n);
  std::vector<long> hiwork(4 * n, -12345);
  long info = -1;
  stage::stein(li::data_centre_plan(q), q, n, dd.p, d.data(), ed.p, e.data(), m, wd.p, w.data(), z.p, n, work.p,
               2 * n + 5 * n * m, &info, hwork.data(), hiwork.data(), {})
      .wait_and_throw();
  EXPECT_EQ(info, 3);
  const std::vector<double> Z = z.get(size_t(n * m));
  long zero_columns = 0;
  for (long j = 0; j < m; ++j) {
    double norm = 0;
    for (long i = 0; i < n; ++i) {
      EXPECT_FALSE(std::isnan(Z[i + j * n])) << i << " " << j;
      norm += Z[i + j * n] * Z[i + j * n];
    }
    if (norm == 0) ++zero_columns;
    else EXPECT_NEAR(norm, 1.0, 1e-14) << j;
  }
  EXPECT_GE(zero_columns, 1);
  const long isplit = n;
  std::vector<long> fail(m, -1);
  on_device<long> bad(q, size_t(m));
  sycl::event ev;
  EXPECT_EQ(stage::finish_vectors(q, n, dd.p, d.data(), ed.p, e.data(), m, 1, &isplit, &m, wd.p, w.data(), 0.0, z.p,
                                  n, bad.p, fail.data(), ev),
            1);
  ev.wait_and_throw();
  EXPECT_EQ(fail[0] + fail[1] + fail[2], 1);
  EXPECT_EQ(fail[3] + fail[4], 0);
}

// A NaN in the tridiagonal leaves its Sturm counts meaningless, and the bisection has no convergence test
// to notice: the call must end (a NaN first in d makes the Gershgorin bounds NaN, whose bit count must not
// become a pass count without end) and report the NaN (info > 0), as the host expert drivers do for a
// matrix with a NaN, for every range, with vectors (where the residual test catches it) and without (where
// only the NaN tells), never m values with info 0. The cases run in a child that an alarm ends.
TEST(ExpertSteps, NaNInTheTridiagonalIsReported) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto in_child = [] {
    alarm(120);
    sycl::queue q = make_queue(device_kind::gpu);
    const long n = 24, il = 3, iu = 10;
    const double vl = -0.5, vu = 0.5;
    int unreported = 0;
    for (const char* where : {"d0", "d7", "e7"})
      for (const char jobz : {'N', 'V'})
        for (const char range : {'A', 'V', 'I'}) {
          tridiagonal t = random_tridiagonal(n, 11);
          (where[0] == 'd' ? t.d : t.e)[where[1] - '0'] = std::numeric_limits<double>::quiet_NaN();
          const long lwork = stage::stevx_query<0>(jobz, range, n, il, iu);
          on_device<double> d(q, t.d), e(q, t.e), w(q, size_t(n)), z(q, size_t(n * n)), work(q, size_t(lwork));
          on_device<long> m(q, std::vector<long>{-1}), info(q, std::vector<long>{-1}), ifail(q, std::vector<long>(n, 9));
          double* hws = sycl::malloc_host<double>(size_t(stage::stevx_host_layout(n)), q);
          stage::stevx(li::data_centre_plan(q), q, jobz, range, n, d.p, e.p, vl, vu, il, iu, 0.0, m.p, w.p, z.p, n,
                       work.p, lwork, ifail.p, info.p, hws, {})
              .wait_and_throw();
          sycl::free(hws, q);
          if (info.get(1)[0] <= 0) {
            std::fprintf(stderr, "NaN in %s, jobz %c, range %c: info 0, m = %ld\n", where, jobz, range, m.get(1)[0]);
            ++unreported;
          }
        }
    std::fflush(stderr);
    std::_Exit(unreported == 0 ? 0 : 1);
  };
  EXPECT_EXIT(in_child(), ::testing::ExitedWithCode(0), "");
}

// The workspace formulas, and the host layout: inverse iteration's host doubles (3 x the largest block,
// at most 3n) never reach the block ends behind them, and the whole layout fits the host workspace the
// drivers hand over (131n doubles real, 134n complex) from the orders of the road on.
TEST(ExpertSteps, WorkspaceSizes) {
  EXPECT_EQ(stage::stevx_query<0>('V', 'A', 600, 1, 600), 600 * 600);
  EXPECT_EQ(stage::stevx_query<0>('N', 'A', 600, 1, 600), 2 * (3 * 600 + 32768));
  EXPECT_EQ(stage::stevx_query<0>('v', 'i', 600, 1, 10), 2 * (3 * 600 + 32768));
  EXPECT_EQ(stage::stevx_query<0>('V', 'I', 600, 1, 300), 600 * 600);
  EXPECT_EQ(stage::stevx_query<1>('V', 'A', 600, 1, 600), 12 * 600);
  EXPECT_EQ(stage::stevx_query<1>('N', 'A', 600, 1, 600), 5 * 600 + 8);
  EXPECT_EQ(stage::stevx_query<0>('N', 'V', 40000, 0, 0), 2 * (3 * 40000 + 40000));
  EXPECT_EQ(stage::stevx_query<1>('N', 'V', 40000, 0, 0), 5 * 40000 + 8);
  EXPECT_EQ(stage::bisection_points(513), 32768);
  EXPECT_EQ(stage::bisection_points(40001), 40008);
  for (long n : {513L, 10922L, 10923L, 40000L, 100000L}) {
    SCOPED_TRACE(n);
    EXPECT_GE(stage::stevx_host_front(n) - 3 * n, 3 * n);
    EXPECT_GE(stage::stevx_host_front(n) - 3 * n, stage::bisection_points(n));
    EXPECT_LE(stage::stevx_host_layout(n), 131 * n);
  }
}

}  // namespace
