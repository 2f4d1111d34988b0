// The two-stage road of the double-precision divide-and-conquer and expert solvers on a device that
// answers architecture code 6 (this program runs with QORV_GPU_BLAS_ARCH=6): which calls take it, LAPACK's
// eigen-solver test ratios against the host LAPACK on it, and the sizes of its stages and drivers.
#include "eigen_support.hpp"

#include <qorv_core_test.h>
#include <qorv_sycl_blas_testing.hpp>

#include <limits>
#include <random>

#include "../../opt/eigen/drivers.hpp"

using namespace eigen_test;
namespace stage = tavrin::qorv::lapack::internal::usm::opt::stage;
namespace li = tavrin::qorv::lapack::internal;
namespace gpu_testing = tavrin::qorv::gpu::testing;

namespace {

using two_stage_types = ::testing::Types<double, std::complex<double>>;

template <typename T>
class TwoStageEigen : public ::testing::Test {};
TYPED_TEST_SUITE(TwoStageEigen, two_stage_types);

// Host steps of the two-stage road that a call made (none on the reference road).
template <typename Call>
std::uint64_t steps_of(Call call) {
  const std::uint64_t before = qorv_core_test_eigen_step_calls();
  call();
  return qorv_core_test_eigen_step_calls() - before;
}

template <typename T>
long dc_scratch(sycl::queue& q, uplo ul, long n, long lda) {
  if constexpr (is_complex_v<T>)
    return lapack::heevd_scratchpad_size<T>(q, job::vec, ul, n, lda);
  else
    return lapack::syevd_scratchpad_size<T>(q, job::vec, ul, n, lda);
}

// syevx / heevx on USM copies of a, m, w and z, with the scratchpad its query asks for.
template <typename T>
void expert_call(sycl::queue& q, compz jobz, rangev range, uplo ul, long n, std::vector<T>& a, long lda, real_t<T> vl,
                 real_t<T> vu, long il, long iu, real_t<T> abstol, std::vector<long>& m, std::vector<real_t<T>>& w,
                 std::vector<T>& z, long ldz) {
  using R = real_t<T>;
  const long size = [&] {
    if constexpr (is_complex_v<T>)
      return lapack::heevx_scratchpad_size<T>(q, jobz, range, ul, n, lda, vl, vu, il, iu, abstol, ldz);
    else
      return lapack::syevx_scratchpad_size<T>(q, jobz, range, ul, n, lda, vl, vu, il, iu, abstol, ldz);
  }();
  std::vector<T> pad(static_cast<std::size_t>(size));
  run(
      q, memory_model::usm,
      [&](T* pa, long* pm, R* pw, T* pz, T* ps) {
        if constexpr (is_complex_v<T>)
          return lapack::heevx(q, jobz, range, ul, n, pa, lda, vl, vu, il, iu, abstol, pm, pw, pz, ldz, ps, size);
        else
          return lapack::syevx(q, jobz, range, ul, n, pa, lda, vl, vu, il, iu, abstol, pm, pw, pz, ldz, ps, size);
      },
      [](auto&...) {}, a, m, w, z, pad);
}

// syevd / heevd with eigenvectors on USM: n >= 513 takes the two-stage road in either triangle, with the
// band's reflectors applied by the generated kernel; n = 512 the reference road; both give LAPACK's
// accuracy.
TYPED_TEST(TwoStageEigen, DivideAndConquerMatchesTheHostLapack) {
  using T = TypeParam;
  using R = real_t<T>;
  struct shape {
    long n, lda;
    uplo ul;
    bool two_stage;
  };
  const shape shapes[] = {{513, 513, uplo::lower, true}, {520, 523, uplo::upper, true}, {512, 512, uplo::lower, false}};
  sycl::queue q = make_queue(device_kind::gpu);
  for (const shape& s : shapes) {
    SCOPED_TRACE("n=" + std::to_string(s.n) + (s.ul == uplo::upper ? " upper" : " lower"));
    const std::vector<T> a0 = hermitian<T>(s.n, s.lda, 11 + static_cast<unsigned>(s.n));
    const std::vector<R> want = host_eigenvalues<T>(s.n, a0, s.lda);
    const double anorm = norm1(s.n, s.n, a0, s.lda);
    std::vector<T> a = a0, pad(dc_scratch<T>(q, s.ul, s.n, s.lda));
    std::vector<R> w(s.n);
    const long size = static_cast<long>(pad.size());
    const auto simulated = tavrin::qorv::gpu::testing::simulated_instructions();
    const std::uint64_t steps = steps_of([&] {
      run(
          q, memory_model::usm,
          [&](T* pa, R* pw, T* ps) {
            if constexpr (is_complex_v<T>)
              return lapack::heevd(q, job::vec, s.ul, s.n, pa, s.lda, pw, ps, size);
            else
              return lapack::syevd(q, job::vec, s.ul, s.n, pa, s.lda, pw, ps, size);
          },
          [](auto&...) {}, a, w, pad);
    });
    EXPECT_EQ(steps > 0, s.two_stage);
    // The band's reflectors reached the accumulated matrix through the generated kernel.
    EXPECT_EQ(tavrin::qorv::gpu::testing::simulated_instructions() > simulated, s.two_stage);
    EXPECT_LT(eigenvalue_error<T>(s.n, s.n, w, want, anorm), qorv_test::residual_threshold);
    EXPECT_LT(eigen_residual<T>(s.n, s.n, a0, s.lda, a, s.lda, w), qorv_test::residual_threshold);
    EXPECT_LT(orthogonality<T>(s.n, s.n, a, s.lda), qorv_test::residual_threshold);
  }
}

// syevx / heevx on the two-stage road at n = 513, in either triangle, with and without vectors over an index
// range, and range A with vectors (divide and conquer): as the host LAPACK's expert drivers, they destroy the
// uplo triangle alone (the vectors go to z); the other strict triangle, which may hold a second matrix of the
// caller's, keeps its values, and the eigenvalues found are the host LAPACK's.
TYPED_TEST(TwoStageEigen, ExpertKeepsTheOtherTriangle) {
  using T = TypeParam;
  using R = real_t<T>;
  const long n = 513, lda = 514, ldz = n;
  const std::vector<T> a0 = hermitian<T>(n, lda, 47);
  const std::vector<R> all = host_eigenvalues<T>(n, a0, lda);
  const double anorm = norm1(n, n, a0, lda);
  struct call {
    compz jobz;
    rangev range;
    uplo ul;
  };
  std::vector<call> calls;
  for (const uplo ul : {uplo::lower, uplo::upper})
    for (const compz jobz : {compz::novectors, compz::vectors}) calls.push_back({jobz, rangev::indices, ul});
  calls.push_back({compz::vectors, rangev::all, uplo::lower});
  sycl::queue q = make_queue(device_kind::gpu);
  for (const call& c : calls) {
    const compz jobz = c.jobz;
    const uplo ul = c.ul;
    const bool whole = c.range == rangev::all;
    const long il = whole ? 1 : 3, iu = whole ? n : 5;
    SCOPED_TRACE(std::string(jobz == compz::vectors ? "vectors " : "values ") + (whole ? "all " : "indices ") +
                 (ul == uplo::upper ? "upper" : "lower"));
    const bool up = ul == uplo::upper;
    const T mark = T(-77);
    std::vector<T> a = a0, z(static_cast<std::size_t>(ldz * n));
    for (long j = 0; j < n; ++j)
      for (long i = 0; i < n; ++i)
        if (up ? i > j : i < j) a[i + j * lda] = mark;
    std::vector<long> m(1, -1);
    std::vector<R> w(n);
    EXPECT_GT(steps_of([&] {
                expert_call<T>(q, jobz, c.range, ul, n, a, lda, R(0), R(0), il, iu, R(0), m, w, z, ldz);
              }),
              0u);
    long overwritten = 0;
    for (long j = 0; j < n; ++j)
      for (long i = 0; i < n; ++i)
        if ((up ? i > j : i < j) && a[i + j * lda] != mark) ++overwritten;
    EXPECT_EQ(overwritten, 0);
    ASSERT_EQ(m[0], iu - il + 1);
    const std::vector<R> expected(all.begin() + il - 1, all.begin() + iu);
    EXPECT_LT(eigenvalue_error<T>(n, iu - il + 1, w, expected, anorm), qorv_test::residual_threshold);
    if (jobz == compz::vectors) {
      EXPECT_LT(eigen_residual<T>(n, iu - il + 1, a0, lda, z, ldz, w), qorv_test::residual_threshold);
      EXPECT_LT(orthogonality<T>(n, iu - il + 1, z, ldz), qorv_test::residual_threshold);
    }
  }
}

// ||A Q - Q B||_1 / (n ||A||_1 eps) for n x n matrices stored with leading dimension n.
template <typename T>
double similarity_residual(long n, const std::vector<T>& a, const std::vector<T>& q, const std::vector<T>& b) {
  const std::vector<T> aq = qorv_test::multiply(n, n, n, a.data(), n, q.data(), n);
  const std::vector<T> qb = qorv_test::multiply(n, n, n, q.data(), n, b.data(), n);
  double worst = 0;
  for (long j = 0; j < n; ++j) {
    double column = 0;
    for (long i = 0; i < n; ++i) column += std::abs(aq[i + j * n] - qb[i + j * n]);
    worst = std::max(worst, column);
  }
  return worst / (n * norm1(n, n, a, n) * lapack_eps<T>());
}

// Band to tridiagonal with the band width of the generated kernel: an order that is a multiple of the width
// (the last sweep block's last reflectors then have one row, which the real kernel leaves out) and a padded
// one. Q T Q^H must be the band, with Q orthonormal, and the generated kernel must have run.
TYPED_TEST(TwoStageEigen, BandToTridiagonalByTheGeneratedKernel) {
  using T = TypeParam;
  const long kd = stage::block_of<T>, ldab = 2 * kd + 1;
  sycl::queue q = make_queue(device_kind::gpu);
  for (long n : {2 * kd, 2 * kd + 5}) {
    SCOPED_TRACE("n=" + std::to_string(n));
    const long p = stage::padded(n, kd);
    const std::vector<T> full = hermitian<T>(n, n, 3 + static_cast<unsigned>(n));
    std::vector<T> band(n * n, T(0)), ab(ldab * n, T(0));
    for (long j = 0; j < n; ++j)
      for (long r = 0; r <= kd && j + r < n; ++r) {
        ab[r + j * ldab] = band[j + r + j * n] = full[j + r + j * n];
        band[j + (j + r) * n] = eigen_test::conj(full[j + r + j * n]);
      }
    const long host_len = stage::to_tridiagonal_query<1, T>('V', n, kd),
               scratch_len = stage::to_tridiagonal_query<0, T>('V', n, kd);
    T* z = sycl::malloc_shared<T>(p * p, q);
    T* scratch = sycl::malloc_device<T>(scratch_len, q);
    T* host_ws = sycl::malloc_host<T>(host_len, q);
    for (long k = 0; k < p * p; ++k) z[k] = k % (p + 1) == 0 ? T(1) : T(0);
    std::vector<double> d(n), e(n);
    const auto simulated = tavrin::qorv::gpu::testing::simulated_instructions();
    stage::to_tridiagonal<T>(li::data_centre_plan(q), q, 'V', n, kd, ab.data(), ldab, d.data(), e.data(), z, p, scratch,
                             host_ws, host_len, {})
        .wait_and_throw();
    EXPECT_GT(tavrin::qorv::gpu::testing::simulated_instructions(), simulated);
    std::vector<T> Q(n * n);
    for (long j = 0; j < n; ++j) std::copy(z + j * p, z + j * p + n, Q.begin() + j * n);
    sycl::free(z, q);
    sycl::free(scratch, q);
    sycl::free(host_ws, q);
    std::vector<T> t(n * n, T(0));
    for (long i = 0; i < n; ++i) {
      t[i + i * n] = d[i];
      if (i + 1 < n) t[i + 1 + i * n] = t[i + (i + 1) * n] = e[i];
    }
    EXPECT_LT(similarity_residual<T>(n, band, Q, t), qorv_test::residual_threshold);
    EXPECT_LT(orthogonality<T>(n, n, Q, n), qorv_test::residual_threshold);
  }
}

// Divide and conquer of tridiagonal matrices into an identity: orders with partial blocks at several
// levels, and spectra that deflate (repeated values, couplings near zero) beside ones that do not. The
// eigenvalues are the host LAPACK's and the vectors pass the residual and orthogonality ratios.
TYPED_TEST(TwoStageEigen, DivideAndConquerOfTridiagonals) {
  using T = TypeParam;
  const long nb = stage::block_of<T>;
  struct shape {
    long n, ldz;
    bool deflating;
  };
  const shape shapes[] = {{nb + 1, nb + 3, false}, {2 * nb + 2, 2 * nb + 2, true}, {3 * nb + 8, 3 * nb + 9, false},
                          {300, 301, true}, {700, 700, false}};
  sycl::queue q = make_queue(device_kind::gpu);
  for (const shape& s : shapes) {
    SCOPED_TRACE("n=" + std::to_string(s.n) + (s.deflating ? " deflating" : ""));
    const long n = s.n, ldz = s.ldz;
    std::mt19937 gen(static_cast<unsigned>(n));
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::vector<double> d(n), e(n - 1);
    for (long i = 0; i < n; ++i) d[i] = s.deflating ? double(i % 5) : u(gen);
    for (long i = 0; i + 1 < n; ++i) e[i] = s.deflating && i % 7 != 0 ? 1e-18 * u(gen) : u(gen);
    std::vector<T> t(n * n, T(0));
    for (long i = 0; i < n; ++i) {
      t[i + i * n] = d[i];
      if (i + 1 < n) t[i + 1 + i * n] = t[i + (i + 1) * n] = e[i];
    }
    const std::vector<double> want = host_eigenvalues<T>(n, t, n);
    const long host_len = stage::stedc_query<1, T>('V', n, ldz), scratch_len = stage::stedc_query<0, T>('V', n, ldz);
    T* z = sycl::malloc_shared<T>(ldz * n, q);
    T* scratch = sycl::malloc_shared<T>(std::max(1L, scratch_len), q);
    T* host_ws = sycl::malloc_host<T>(host_len, q);
    for (long k = 0; k < ldz * n; ++k) z[k] = k % (ldz + 1) == 0 ? T(1) : T(0);
    long info = -1;
    stage::stedc<T>(li::device_blas_plan(q, li::device_blas::lu_style), q, 'V', n, d.data(), e.data(), z, ldz, scratch,
                    host_ws, host_len, &info, {})
        .wait_and_throw();
    std::vector<T> got(z, z + ldz * n);
    sycl::free(z, q);
    sycl::free(scratch, q);
    sycl::free(host_ws, q);
    EXPECT_EQ(info, 0);
    const double tnorm = norm1(n, n, t, n);
    EXPECT_LT(eigenvalue_error<T>(n, n, d, want, tnorm), qorv_test::residual_threshold);
    EXPECT_LT(eigen_residual<T>(n, n, t, n, got, ldz, d), qorv_test::residual_threshold);
    EXPECT_LT(orthogonality<T>(n, n, got, ldz), qorv_test::residual_threshold);
  }
}

// Full to band with narrow panels, where each panel's host work is short and the update of q (all n
// rows, one panel late) is the long one: the chain of q updates falls behind the panels, so a panel
// buffer refilled before the q update that reads it has run gives a wrong q. B = Q^H A Q must hold, with
// Q orthonormal.
TYPED_TEST(TwoStageEigen, FullToBandOfNarrowPanels) {
  using T = TypeParam;
  const long n = 500, kd = 4, ldab = 2 * kd + 1;
  const std::vector<T> a0 = hermitian<T>(n, n, 5);
  sycl::queue q = make_queue(device_kind::gpu);
  const long scratch_len = stage::to_band_query<0, T>('V', n, kd), host_len = stage::to_band_query<1, T>('V', n, kd);
  T* a = sycl::malloc_shared<T>(n * n, q);
  T* z = sycl::malloc_shared<T>(n * n, q);
  T* scratch = sycl::malloc_device<T>(scratch_len, q);
  T* host_ws = sycl::malloc_host<T>(host_len, q);
  std::vector<T> ab(ldab * n);
  std::copy(a0.begin(), a0.end(), a);
  for (long k = 0; k < n * n; ++k) z[k] = k % (n + 1) == 0 ? T(1) : T(0);
  stage::to_band<T>(li::device_blas_plan(q, li::device_blas::lu_style), q, 'V', n, kd, a, n, ab.data(), ldab, z, n,
                    scratch, host_ws, {})
      .wait_and_throw();
  const std::vector<T> Q(z, z + n * n);
  sycl::free(a, q);
  sycl::free(z, q);
  sycl::free(scratch, q);
  sycl::free(host_ws, q);
  std::vector<T> band(n * n, T(0));
  for (long j = 0; j < n; ++j)
    for (long r = 0; r <= kd && j + r < n; ++r) {
      band[j + r + j * n] = ab[r + j * ldab];
      band[j + (j + r) * n] = eigen_test::conj(ab[r + j * ldab]);
    }
  EXPECT_LT(similarity_residual<T>(n, a0, Q, band), qorv_test::residual_threshold);
  EXPECT_LT(orthogonality<T>(n, n, Q, n), qorv_test::residual_threshold);
}

// syevx / heevx on USM at n = 513, in both triangles, over ranges A, V and I, on the two-stage road: the
// expert calls run their bisection and inverse iteration in generated kernels on the simulator (their
// launches are counted), range A with vectors runs divide and conquer. The vector counts stay modest, as
// the simulator's time grows with them; the real type adds an empty window and range A with vectors. The
// values found are the host LAPACK's, the vectors pass the residual and orthogonality ratios.
TYPED_TEST(TwoStageEigen, ExpertMatchesTheHostLapack) {
  using T = TypeParam;
  using R = real_t<T>;
  const long n = 513, lda = 515, ldz = 517;
  const std::vector<T> a0 = hermitian<T>(n, lda, 29);
  const std::vector<R> all = host_eigenvalues<T>(n, a0, lda);
  const double anorm = norm1(n, n, a0, lda);
  struct call {
    compz jobz;
    rangev range;
    uplo ul;
    long il, iu;  // 1-based: range I, and the values range V's window holds
  };
  std::vector<call> calls = {{compz::novectors, rangev::all, uplo::upper, 1, n},
                              {compz::vectors, rangev::values, uplo::upper, 40, 60},
                              {compz::vectors, rangev::indices, uplo::lower, 2, 20}};
  if constexpr (!is_complex_v<T>) {
    calls.push_back({compz::novectors, rangev::values, uplo::lower, 600, 600});
    calls.push_back({compz::vectors, rangev::all, uplo::lower, 1, n});
  }
  sycl::queue q = make_queue(device_kind::gpu);
  for (const call& c : calls) {
    SCOPED_TRACE("call " + std::to_string(&c - calls.data()));
    const bool none = c.il > n;  // an empty window
    // Range V: the window from midway between values il - 1 and il to midway between iu and iu + 1.
    const bool window = c.range == rangev::values;
    const R vl = !window ? R(0) : none ? all[n - 1] + 1 : (all[c.il - 2] + all[c.il - 1]) / 2;
    const R vu = !window ? R(0) : none ? all[n - 1] + 2 : (all[c.iu - 1] + all[c.iu]) / 2;
    const long want = c.range == rangev::all ? n : none ? 0 : c.iu - c.il + 1;
    std::vector<T> a = a0, z(static_cast<std::size_t>(ldz * n), T(7));
    std::vector<long> m(1, -1);
    std::vector<R> w(n);
    const bool expert = c.range != rangev::all || c.jobz == compz::novectors;
    const auto sturm = gpu_testing::simulated_launches("sturm0") + gpu_testing::simulated_launches("sturm");
    const auto solves = gpu_testing::simulated_launches("sttws") + gpu_testing::simulated_launches("stqrs");
    const std::uint64_t steps = steps_of(
        [&] { expert_call<T>(q, c.jobz, c.range, c.ul, n, a, lda, vl, vu, c.il, c.iu, R(0), m, w, z, ldz); });
    EXPECT_GT(steps, 0u);
    // The device steps ran: Sturm counts on every expert call, twisted and QR solves where vectors were found.
    EXPECT_EQ(gpu_testing::simulated_launches("sturm0") + gpu_testing::simulated_launches("sturm") > sturm, expert);
    EXPECT_EQ(gpu_testing::simulated_launches("sttws") + gpu_testing::simulated_launches("stqrs") > solves + 1,
              expert && c.jobz == compz::vectors && want > 0);
    ASSERT_EQ(m[0], want);
    const long first = c.range == rangev::all ? 0 : c.il - 1;
    const std::vector<R> expected(all.begin() + first, all.begin() + first + want);
    EXPECT_LT(eigenvalue_error<T>(n, want, w, expected, anorm), qorv_test::residual_threshold);
    if (c.jobz == compz::vectors && want > 0) {
      EXPECT_LT(eigen_residual<T>(n, want, a0, lda, z, ldz, w), qorv_test::residual_threshold);
      EXPECT_LT(orthogonality<T>(n, want, z, ldz), qorv_test::residual_threshold);
    }
    if (c.jobz == compz::novectors || want == 0) {
      EXPECT_EQ(z[0], T(7));
    }
  }
}

// Close eigenvalues on the expert road at n = 525: copies of Wilkinson's W(21) glued by 1e-14 or 1e-10
// (25 equal values each, the vectors of each in decoupled parts of the tridiagonal, where the sweeps
// started on too few of the parts give wrong vectors unless they are tested and done again) and a
// 100-fold eigenvalue of H D H (H a reflector, the tie sorted 295 .. 394); an index range that cuts the tie
// groups at both ends (with a whole one between) and a window of two whole ones. Ten eigenvalues 1e-13
// apart (sorted 385 .. 394), a window that ends between the fifth and the sixth, with the absolute
// tolerance 2 safmin, whose bisection closes its brackets as narrow as double precision resolves them. The
// zero matrix, whose tridiagonal splits into blocks of order 1: its eigenvalues are exactly 0.
// The simulator's time grows with the vectors found, so each range holds the ties it cuts and little
// else. The vectors pass the residual and orthogonality ratios beside the host LAPACK's values.
TYPED_TEST(TwoStageEigen, ExpertOnCloseEigenvalues) {
  using T = TypeParam;
  using R = real_t<T>;
  const long n = 525, ldz = n;
  struct call {
    const char* what;
    double glue;  // 0: `ties` eigenvalues from `from` on, `spacing` apart
    long ties;
    double from, spacing;
    rangev range;
    long il, iu;  // 1-based: range I, and the values range V's window holds
    R abstol;
  };
  std::vector<call> calls = {{"glued 1e-10, window", 1e-10, 0, 0, 0, rangev::values, 26, 75, R(0)},
                              {"zero matrix, indices", 0, n, 0, 0, rangev::indices, 1, 3, R(0)}};
  if constexpr (!is_complex_v<T>) {
    calls.push_back({"glued 1e-14, indices", 1e-14, 0, 0, 0, rangev::indices, 100, 160, R(0)});
    calls.push_back({"100-fold, indices", 0, 100, 0.5, 0, rangev::indices, 280, 330, R(0)});
    calls.push_back({"cluster 1e-12, window through it, abstol 2 safmin", 0, 10, 0.5, 1e-13, rangev::values, 370, 389,
                     2 * std::numeric_limits<R>::min()});
  }
  sycl::queue q = make_queue(device_kind::gpu);
  for (const call& c : calls) {
    SCOPED_TRACE(c.what);
    std::vector<T> a0(n * n, T(0));
    if (c.glue > 0) {
      for (long i = 0; i < n; ++i) a0[i + i * n] = T(std::fabs(10.0 - double(i % 21)));
      for (long i = 0; i + 1 < n; ++i) a0[i + 1 + i * n] = a0[i + (i + 1) * n] = T((i + 1) % 21 == 0 ? c.glue : 1.0);
    } else {
      // H D H with d_i = from + i spacing for i < ties and spread over (-1, 1) behind, H = I - 2 u u^H.
      std::mt19937 gen(17);
      std::vector<T> u = qorv_test::random_values<T>(n, gen);
      double unorm = 0;
      for (const T& x : u) unorm += std::norm(x);
      for (T& x : u) x /= R(std::sqrt(unorm));
      std::vector<double> dv(n);
      for (long i = 0; i < n; ++i)
        dv[i] = i < c.ties ? c.from + double(i) * c.spacing : -1.0 + 2.0 * double(i) / double(n);
      T udu = T(0);
      for (long i = 0; i < n; ++i) udu += eigen_test::conj(u[i]) * R(dv[i]) * u[i];
      for (long j = 0; j < n; ++j)
        for (long i = 0; i < n; ++i)
          a0[i + j * n] = (i == j ? T(dv[i]) : T(0)) - R(2) * u[i] * eigen_test::conj(u[j]) * R(dv[i] + dv[j]) +
                          R(4) * u[i] * eigen_test::conj(u[j]) * udu;
    }
    const std::vector<R> all = host_eigenvalues<T>(n, a0, n);
    const double anorm = norm1(n, n, a0, n);
    const bool window = c.range == rangev::values;
    const R vl = window ? (all[c.il - 2] + all[c.il - 1]) / 2 : R(0), vu = window ? (all[c.iu - 1] + all[c.iu]) / 2 : R(0);
    const long want = c.iu - c.il + 1;
    std::vector<T> a = a0, z(static_cast<std::size_t>(ldz * n));
    std::vector<long> m(1, -1);
    std::vector<R> w(n);
    expert_call<T>(q, compz::vectors, c.range, uplo::lower, n, a, n, vl, vu, c.il, c.iu, c.abstol, m, w, z, ldz);
    ASSERT_EQ(m[0], want);
    const std::vector<R> expected(all.begin() + c.il - 1, all.begin() + c.iu);
    EXPECT_LT(eigenvalue_error<T>(n, want, w, expected, anorm), qorv_test::residual_threshold);
    EXPECT_LT(eigen_residual<T>(n, want, a0, n, z, ldz, w), qorv_test::residual_threshold);
    EXPECT_LT(orthogonality<T>(n, want, z, ldz), qorv_test::residual_threshold);
  }
}

// A NaN in the matrix, on the expert road without vectors at n = 513: the host LAPACK's expert driver
// reports it as eigenvalues that did not converge (info > 0), over every range, and the two-stage road must
// too rather than return m values from Sturm counts that a NaN made meaningless.
TYPED_TEST(TwoStageEigen, ExpertReportsANaN) {
  using T = TypeParam;
  using R = real_t<T>;
  const long n = 513;
  std::vector<T> a0 = hermitian<T>(n, n, 31);
  a0[5 + 2 * n] = a0[2 + 5 * n] = T(std::numeric_limits<R>::quiet_NaN());
  sycl::queue q = make_queue(device_kind::gpu);
  for (const rangev range : {rangev::all, rangev::values, rangev::indices}) {
    SCOPED_TRACE(static_cast<int>(range));
    std::vector<T> a = a0, z(1);
    std::vector<long> m(1, -1);
    std::vector<R> w(n);
    long info = 0;
    try {
      expert_call<T>(q, compz::novectors, range, uplo::lower, n, a, n, R(-1), R(1), 2, 40, R(0), m, w, z, 1);
    } catch (const lapack::computation_error& e) {
      info = e.info();
    }
    EXPECT_GT(info, 0) << "m = " << m[0];
  }
}

// A NaN absolute tolerance on the expert road with vectors at n = 513: the host LAPACK's expert driver uses its
// default tolerance and finds every pair asked for, so the two-stage road must not report them as not converged;
// over an index range and a window of values.
TYPED_TEST(TwoStageEigen, ExpertTakesANanToleranceAsNone) {
  using T = TypeParam;
  using R = real_t<T>;
  const long n = 513, il = 3, iu = 6;
  const std::vector<T> a0 = hermitian<T>(n, n, 37);
  const std::vector<R> all = host_eigenvalues<T>(n, a0, n);
  const double anorm = norm1(n, n, a0, n);
  const R nan = std::numeric_limits<R>::quiet_NaN();
  sycl::queue q = make_queue(device_kind::gpu);
  for (const rangev range : {rangev::indices, rangev::values}) {
    SCOPED_TRACE(range == rangev::indices ? "indices" : "values");
    const R vl = (all[il - 2] + all[il - 1]) / 2, vu = (all[iu - 1] + all[iu]) / 2;
    std::vector<T> a = a0, z(static_cast<std::size_t>(n * n));
    std::vector<long> m(1, -1);
    std::vector<R> w(n);
    long info = 0;
    try {
      expert_call<T>(q, compz::vectors, range, uplo::lower, n, a, n, vl, vu, il, iu, nan, m, w, z, n);
    } catch (const lapack::computation_error& e) {
      info = e.info();
    }
    EXPECT_EQ(info, 0);
    ASSERT_EQ(m[0], iu - il + 1);
    const std::vector<R> expected(all.begin() + il - 1, all.begin() + iu);
    EXPECT_LT(eigenvalue_error<T>(n, iu - il + 1, w, expected, anorm), qorv_test::residual_threshold);
    EXPECT_LT(eigen_residual<T>(n, iu - il + 1, a0, n, z, n, w), qorv_test::residual_threshold);
  }
}

// s A for a unit-scale A at n = 520, on the two-stage road (the unit scale is the tests above): scales at
// which the merges' deflation would take couplings for negligible unless the tridiagonal is brought to unit
// scale (1e-8), at which squares leave the range unless the matrix is scaled into it (1e-160, 1e300), one
// whose entries all lie below the normal range (1e-310: the scaling into range and the tridiagonal's to unit
// scale, taken together as one factor, passed the largest double), and an input that is already tridiagonal. syevd / heevd, and the expert road over a window of values with an
// absolute tolerance, both of which must follow the matrix into the safe range. The eigenvalues are the
// host LAPACK's on the same input, the vectors pass the residual and orthogonality ratios.
TYPED_TEST(TwoStageEigen, EveryScaleOfTheMatrix) {
  using T = TypeParam;
  using R = real_t<T>;
  const long n = 520, lda = 523, ldz = 521;
  const uplo ul = is_complex_v<T> ? uplo::upper : uplo::lower;
  const std::vector<double> scales =
      is_complex_v<T> ? std::vector<double>{1e-8, 1e300, 1e-310} : std::vector<double>{1e-8, 1e-160, 1e300, 1e-310};
  const std::vector<T> dense = hermitian<T>(n, lda, 41);
  std::vector<T> tridiagonal(dense.size(), T(0));
  for (long j = 0; j < n; ++j)
    for (long i = std::max(0L, j - 1); i <= std::min(n - 1, j + 1); ++i) tridiagonal[i + j * lda] = dense[i + j * lda];
  sycl::queue q = make_queue(device_kind::gpu);
  for (const bool banded : {false, true})
    for (const double scale : scales) {
      SCOPED_TRACE(std::string(banded ? "tridiagonal" : "dense") + " scale=" + std::to_string(std::log10(scale)));
      std::vector<T> a0 = banded ? tridiagonal : dense;
      for (T& x : a0) x *= R(scale);
      const std::vector<R> all = host_eigenvalues<T>(n, a0, lda);
      const double anorm = norm1(n, n, a0, lda);
      {
        std::vector<T> a = a0, pad(dc_scratch<T>(q, ul, n, lda));
        std::vector<R> w(n);
        const long size = static_cast<long>(pad.size());
        EXPECT_GT(steps_of([&] {
                    run(
                        q, memory_model::usm,
                        [&](T* pa, R* pw, T* ps) {
                          if constexpr (is_complex_v<T>)
                            return lapack::heevd(q, job::vec, ul, n, pa, lda, pw, ps, size);
                          else
                            return lapack::syevd(q, job::vec, ul, n, pa, lda, pw, ps, size);
                        },
                        [](auto&...) {}, a, w, pad);
                  }),
                  0u);
        EXPECT_LT(eigenvalue_error<T>(n, n, w, all, anorm), qorv_test::residual_threshold) << "divide and conquer";
        EXPECT_LT(eigen_residual<T>(n, n, a0, lda, a, lda, w), qorv_test::residual_threshold) << "divide and conquer";
        EXPECT_LT(orthogonality<T>(n, n, a, lda), qorv_test::residual_threshold) << "divide and conquer";
      }
      if (banded) continue;
      // Values 41 .. 46 (1-based), to a tolerance of the matrix's own units.
      const long first = 40, count = 6;
      const R vl = (all[first - 1] + all[first]) / 2, vu = (all[first + count - 1] + all[first + count]) / 2;
      const R abstol = R(anorm) * lapack_eps<T>();
      std::vector<T> a = a0, z(static_cast<std::size_t>(ldz * n));
      std::vector<long> m(1, -1);
      std::vector<R> w(n);
      expert_call<T>(q, compz::vectors, rangev::values, ul, n, a, lda, vl, vu, 0, 0, abstol, m, w, z, ldz);
      ASSERT_EQ(m[0], count) << "expert";
      const std::vector<R> expected(all.begin() + first, all.begin() + first + count);
      EXPECT_LT(eigenvalue_error<T>(n, count, w, expected, anorm), qorv_test::residual_threshold) << "expert";
      EXPECT_LT(eigen_residual<T>(n, count, a0, lda, z, ldz, w), qorv_test::residual_threshold) << "expert";
      EXPECT_LT(orthogonality<T>(n, count, z, ldz), qorv_test::residual_threshold) << "expert";
    }
}

// The sizes of the stages and the drivers, against worked figures of their layouts.
TEST(TwoStageSizes, StagesAndDrivers) {
  using C = std::complex<double>;
  // Full to band, n = 300, kd = 64: device scratch without and with vectors, host workspace.
  EXPECT_EQ((stage::to_band_query<0, double>('N', 300, 64)), 100096);
  EXPECT_EQ((stage::to_band_query<0, double>('v', 300, 64)), 119296);
  EXPECT_EQ((stage::to_band_query<1, double>('V', 300, 64)), 78144);
  EXPECT_EQ((stage::to_band_query<0, C>('V', 513, 32)), 1024 + 192 * 513);
  EXPECT_EQ((stage::to_band_query<1, C>('V', 513, 32)), 96 * 513 + 9248);
  // Band to tridiagonal: two halves of (kd + 1) * p on the device with vectors only; the host adds the
  // sweep routine's own need.
  EXPECT_EQ((stage::to_tridiagonal_query<0, double>('V', 513, 64)), 130 * 576);
  EXPECT_EQ((stage::to_tridiagonal_query<0, double>('N', 513, 64)), 0);
  EXPECT_GT((stage::to_tridiagonal_query<1, C>('N', 513, 32)), 66 * 544);
  // Divide and conquer: the leaf path and the first tree orders.
  EXPECT_EQ((stage::stedc_query<0, double>('V', 64, 70)), 0);
  EXPECT_EQ((stage::stedc_query<1, double>('V', 64, 70)), 64 * 70 + 126);
  EXPECT_EQ((stage::stedc_query<1, double>('N', 64, 70)), 126);
  EXPECT_EQ((stage::stedc_query<0, double>('V', 65, 65)), 8450);
  EXPECT_EQ((stage::stedc_query<0, C>('V', 33, 33)), 1634);
  EXPECT_EQ((stage::stedc_query<1, C>('V', 32, 32)), 32 * 32 + 31);
  EXPECT_GT((stage::stedc_query<1, double>('V', 65, 65)), 8385);
  // Drivers at n = 513: the accumulated matrix and the stages on the device, the band and the stages on
  // the host, or what divide and conquer needs where that is more.
  const long p = 576, S0 = stage::to_band_query<0, double>('V', 513, 64),
             B0 = stage::to_tridiagonal_query<0, double>('V', 513, 64);
  const long D0 = stage::stedc_query<0, double>('V', 513, 513);
  EXPECT_EQ((stage::dc_query<0, double>('V', 513, 513)), std::max(p * p + std::max(S0, B0), D0));
  const long S1 = stage::to_band_query<1, double>('V', 513, 64), B1 = stage::to_tridiagonal_query<1, double>('V', 513, 64);
  const long D1 = stage::stedc_query<1, double>('V', 513, 513);
  EXPECT_EQ((stage::dc_query<1, double>('V', 513, 513)), std::max(129 * 513 + std::max(S1, B1), D1) + 2 * 513);
  const long X0 = stage::stevx_query<0>('V', 'I', 513, 2, 90);
  EXPECT_EQ(X0, std::max(513L * std::min(513L, 5L * 89), 2L * (3 * 513 + 32768)));
  EXPECT_EQ((stage::expert_query<0, double>('V', 'I', 513, 513, 2, 90, 513)),
            p * p + std::max(std::max(S0, B0), X0 + 513 * 513 + 2 * 513));
  EXPECT_EQ((stage::expert_query<1, double>('N', 'V', 513, 513, 0, 0, 513)),
            std::max(131 * 513 + std::max(stage::to_band_query<1, double>('N', 513, 64),
                                          stage::to_tridiagonal_query<1, double>('N', 513, 64)),
                     stage::stevx_query<1>('N', 'V', 513, 0, 0)));
  EXPECT_EQ((stage::expert_query<0, C>('V', 'A', 513, 513, 0, 0, 513)), (stage::dc_query<0, C>('V', 513, 513)));
}

}  // namespace
