// sygvd, sygvx (float, double), hegvd, hegvx (the complex types) through the public interface on both
// devices and both memory models: eigenvalues against the host LAPACK, the residual of each problem
// type and the normalization of the eigenvectors, the expert ranges with m, B not positive definite on
// every road, sizes around the reduction's block, the argument checks, and the faults mended in the
// reduction and the Cholesky forwarder.
#include "../syev/eigen_support.hpp"

#include <qorv/generalized.hpp>
#include <qorv/plans/eigen.hpp>
#include <qorv_core_test.h>

#include "../common/argument_errors.hpp"

namespace eigen_test {
namespace {

template <typename T>
class Generalized : public ::testing::Test {};
TYPED_TEST_SUITE(Generalized, element_types);

template <typename T>
constexpr long block() {
  return is_complex_v<T> ? 256 : 512;
}

// The scratchpad a USM call of order n up to 512 takes off the CPU device, where the reduced problem (at
// n <= 1 the whole one) is solved on a host copy whose pinned block holds that solver's work arrays: the
// reduction's two m x m diagonal blocks (m = min(n, block), none at n <= 1), ifail (the expert driver)
// and the info slot.
template <typename T>
long usm_taken(long n, bool expert) {
  const long each = static_cast<long>(sizeof(T)), m = n > 1 ? std::min(n, block<T>()) : 0;
  return 2 * m * m + (expert ? (8 * n + each - 1) / each : 0) + (8 + each - 1) / each;
}

// A well-conditioned Hermitian positive definite B: n on the diagonal plus a random Hermitian part of
// entries below 1; rows n .. ldb-1 hold a guard value.
template <typename T>
std::vector<T> definite(long n, long ldb, unsigned seed) {
  std::vector<T> b = hermitian<T>(n, ldb, seed);
  for (long i = 0; i < n; ++i) b[i + i * ldb] = T(std::real(b[i + i * ldb]) + real_t<T>(n + 1));
  return b;
}

// c = x y over n x n x cols (x with leading dimension ldx, y with ldy), c with leading dimension n.
template <typename T>
std::vector<T> product(long n, long cols, const std::vector<T>& x, long ldx, const std::vector<T>& y, long ldy) {
  return qorv_test::multiply(n, cols, n, x.data(), ldx, y.data(), ldy);
}

// The residual of the problem type over the first m columns of z, scaled by n ||A|| ||Z|| eps (and
// ||B|| where B multiplies A): itype 1 ||A Z - B Z D||, itype 2 ||A B Z - Z D||, itype 3
// ||B A Z - Z D||.
template <typename T>
double generalized_residual(long itype, long n, long m, const std::vector<T>& a, long lda, const std::vector<T>& b,
                            long ldb, const std::vector<T>& z, long ldz, const std::vector<real_t<T>>& w) {
  if (n == 0 || m == 0) return 0;
  std::vector<T> left, right;
  if (itype == 1) {
    left = product<T>(n, m, a, lda, z, ldz);
    right = product<T>(n, m, b, ldb, z, ldz);
  } else if (itype == 2) {
    left = product<T>(n, m, a, lda, product<T>(n, m, b, ldb, z, ldz), n);
    right.assign(n * m, T(0));
    for (long j = 0; j < m; ++j)
      for (long i = 0; i < n; ++i) right[i + j * n] = z[i + j * ldz];
  } else {
    left = product<T>(n, m, b, ldb, product<T>(n, m, a, lda, z, ldz), n);
    right.assign(n * m, T(0));
    for (long j = 0; j < m; ++j)
      for (long i = 0; i < n; ++i) right[i + j * n] = z[i + j * ldz];
  }
  for (long j = 0; j < m; ++j)
    for (long i = 0; i < n; ++i) left[i + j * n] -= right[i + j * n] * T(w[j]);
  double scale = n * norm1(n, n, a, lda) * norm1(n, m, z, ldz) * lapack_eps<T>();
  if (itype != 1) scale *= norm1(n, n, b, ldb);
  return norm1(n, m, left, n) / std::max(scale, 1e-300);
}

// ||Z^H B Z - I|| / (n eps) (itype 1 and 2) or ||Z^H inv(B) Z - I|| / (n eps) (itype 3).
template <typename T>
double normalization(long itype, long n, long m, std::vector<T> b, long ldb, const std::vector<T>& z, long ldz) {
  if (n == 0 || m == 0) return 0;
  std::vector<T> bz;
  if (itype == 3) {
    bz.assign(n * m, T(0));
    for (long j = 0; j < m; ++j)
      for (long i = 0; i < n; ++i) bz[i + j * n] = z[i + j * ldz];
    long info = 0, nn = n, mm = m;
    qorv_test::host_potrf("L", &nn, b.data(), &ldb, &info, 1);
    qorv_test::host_potrs("L", &nn, &mm, b.data(), &ldb, bz.data(), &nn, &info, 1);
  } else {
    bz = product<T>(n, m, b, ldb, z, ldz);
  }
  return gram_error<T>(n, m, z, ldz, bz, n);
}


// The host LAPACK's eigenvalues of the same problem.
template <typename T>
std::vector<real_t<T>> host_generalized_values(long itype, long n, std::vector<T> a, long lda, std::vector<T> b,
                                               long ldb) {
  using R = real_t<T>;
  std::vector<R> w(std::max(1L, n));
  long lwork = -1, lrwork = -1, liwork = -1, info = 0, iq = 0;
  T q{};
  R rq{};
  if constexpr (is_complex_v<T>) {
    qorv_test::host_hegvd(&itype, "N", "U", &n, a.data(), &lda, b.data(), &ldb, w.data(), &q, &lwork, &rq, &lrwork,
                          &iq, &liwork, &info, 1, 1);
    lwork = static_cast<long>(std::real(q)), lrwork = static_cast<long>(rq), liwork = iq;
    std::vector<T> work(lwork);
    std::vector<R> rwork(lrwork);
    std::vector<long> iwork(liwork);
    qorv_test::host_hegvd(&itype, "N", "U", &n, a.data(), &lda, b.data(), &ldb, w.data(), work.data(), &lwork,
                          rwork.data(), &lrwork, iwork.data(), &liwork, &info, 1, 1);
  } else {
    qorv_test::host_sygvd(&itype, "N", "U", &n, a.data(), &lda, b.data(), &ldb, w.data(), &q, &lwork, &iq, &liwork,
                          &info, 1, 1);
    lwork = static_cast<long>(q), liwork = iq;
    std::vector<T> work(lwork);
    std::vector<long> iwork(liwork);
    qorv_test::host_sygvd(&itype, "N", "U", &n, a.data(), &lda, b.data(), &ldb, w.data(), work.data(), &lwork,
                          iwork.data(), &liwork, &info, 1, 1);
  }
  EXPECT_EQ(info, 0);
  return w;
}

// One problem: A, B and the options of a divide-and-conquer or expert call.
struct problem {
  long itype, n, lda, ldb;
  uplo ul;
  bool vectors;
};

template <typename T>
long dc_scratch(sycl::queue& q, const problem& p) {
  const job jv = p.vectors ? job::vec : job::novec;
  if constexpr (is_complex_v<T>)
    return lapack::hegvd_scratchpad_size<T>(q, p.itype, jv, p.ul, p.n, p.lda, p.ldb);
  else
    return lapack::sygvd_scratchpad_size<T>(q, p.itype, jv, p.ul, p.n, p.lda, p.ldb);
}

template <typename T>
void dc(sycl::queue& q, memory_model mm, const problem& p, std::vector<T>& a, std::vector<T>& b,
        std::vector<real_t<T>>& w, std::vector<T>& pad) {
  const long size = static_cast<long>(pad.size());
  const job jv = p.vectors ? job::vec : job::novec;
  run(
      q, mm,
      [&](T* pa, T* pb, real_t<T>* pw, T* ps) {
        if constexpr (is_complex_v<T>)
          return lapack::hegvd(q, p.itype, jv, p.ul, p.n, pa, p.lda, pb, p.ldb, pw, ps, size);
        else
          return lapack::sygvd(q, p.itype, jv, p.ul, p.n, pa, p.lda, pb, p.ldb, pw, ps, size);
      },
      [&](auto& ba, auto& bb, auto& bw, auto& bs) {
        if constexpr (is_complex_v<T>)
          lapack::hegvd(q, p.itype, jv, p.ul, p.n, ba, p.lda, bb, p.ldb, bw, bs, size);
        else
          lapack::sygvd(q, p.itype, jv, p.ul, p.n, ba, p.lda, bb, p.ldb, bw, bs, size);
      },
      a, b, w, pad);
}

// The range of an expert call.
template <typename R>
struct selection {
  rangev range;
  R vl, vu;
  long il, iu;
};

template <typename T>
long x_scratch(sycl::queue& q, const problem& p, const selection<real_t<T>>& s, long ldz) {
  const compz jv = p.vectors ? compz::vectors : compz::novectors;
  if constexpr (is_complex_v<T>)
    return lapack::hegvx_scratchpad_size<T>(q, p.itype, jv, s.range, p.ul, p.n, p.lda, p.ldb, s.vl, s.vu, s.il, s.iu,
                                            0, ldz);
  else
    return lapack::sygvx_scratchpad_size<T>(q, p.itype, jv, s.range, p.ul, p.n, p.lda, p.ldb, s.vl, s.vu, s.il, s.iu,
                                            0, ldz);
}

template <typename T>
void x(sycl::queue& q, memory_model mm, const problem& p, const selection<real_t<T>>& s, std::vector<T>& a,
       std::vector<T>& b, std::vector<long>& m, std::vector<real_t<T>>& w, std::vector<T>& z, long ldz,
       std::vector<T>& pad) {
  using R = real_t<T>;
  const long size = static_cast<long>(pad.size());
  const compz jv = p.vectors ? compz::vectors : compz::novectors;
  run(
      q, mm,
      [&](T* pa, T* pb, long* pm, R* pw, T* pz, T* ps) {
        if constexpr (is_complex_v<T>)
          return lapack::hegvx(q, p.itype, jv, s.range, p.ul, p.n, pa, p.lda, pb, p.ldb, s.vl, s.vu, s.il, s.iu, R(0),
                               pm, pw, pz, ldz, ps, size);
        else
          return lapack::sygvx(q, p.itype, jv, s.range, p.ul, p.n, pa, p.lda, pb, p.ldb, s.vl, s.vu, s.il, s.iu, R(0),
                               pm, pw, pz, ldz, ps, size);
      },
      [&](auto& ba, auto& bb, auto& bm, auto& bw, auto& bz, auto& bs) {
        if constexpr (is_complex_v<T>)
          lapack::hegvx(q, p.itype, jv, s.range, p.ul, p.n, ba, p.lda, bb, p.ldb, s.vl, s.vu, s.il, s.iu, R(0), bm, bw,
                        bz, ldz, bs, size);
        else
          lapack::sygvx(q, p.itype, jv, s.range, p.ul, p.n, ba, p.lda, bb, p.ldb, s.vl, s.vu, s.il, s.iu, R(0), bm, bw,
                        bz, ldz, bs, size);
      },
      a, b, m, w, z, pad);
}

// Runs the divide-and-conquer driver and the expert driver (range all) on one problem, A of the given
// scale, and checks the eigenvalues, the residual and the normalization.
template <typename T>
void check_problem(device_kind d, memory_model mm, const problem& p, unsigned seed, double scale = 1) {
  using R = real_t<T>;
  std::vector<T> a0 = hermitian<T>(p.n, p.lda, seed);
  for (T& x : a0) x *= R(scale);
  const std::vector<T> b0 = definite<T>(p.n, p.ldb, seed + 1000);
  const std::vector<R> want = host_generalized_values<T>(p.itype, p.n, a0, p.lda, b0, p.ldb);
  const double anorm = norm1(p.n, p.n, a0, p.lda) * (p.itype == 1 ? 1.0 : norm1(p.n, p.n, b0, p.ldb));
  sycl::queue q = make_queue(d);
  SCOPED_TRACE(where(d, mm, p.n) + " itype=" + std::to_string(p.itype) + (p.ul == uplo::upper ? " U" : " L") +
               (p.vectors ? " V" : " N") + (scale != 1 ? " scale=" + std::to_string(std::log10(scale)) : ""));
  {
    std::vector<T> a = a0, b = b0, pad(dc_scratch<T>(q, p));
    std::vector<R> w(std::max(1L, p.n));
    dc<T>(q, mm, p, a, b, w, pad);
    EXPECT_LT(eigenvalue_error<T>(p.n, p.n, w, want, anorm), qorv_test::residual_threshold) << "d&c";
    if (p.vectors) {
      EXPECT_LT(generalized_residual<T>(p.itype, p.n, p.n, a0, p.lda, b0, p.ldb, a, p.lda, w),
                qorv_test::residual_threshold)
          << "d&c";
      EXPECT_LT(normalization<T>(p.itype, p.n, p.n, b0, p.ldb, a, p.lda), qorv_test::residual_threshold) << "d&c";
    }
  }
  {
    const long ldz = p.n + 1;
    std::vector<T> a = a0, b = b0, z(ldz * std::max(1L, p.n)), pad;
    std::vector<long> m(1, -1);
    std::vector<R> w(std::max(1L, p.n));
    const selection<R> all{rangev::all, 0, 0, 1, p.n};
    pad.resize(x_scratch<T>(q, p, all, ldz));
    x<T>(q, mm, p, all, a, b, m, w, z, ldz, pad);
    EXPECT_EQ(m[0], p.n) << "expert";
    EXPECT_LT(eigenvalue_error<T>(p.n, p.n, w, want, anorm), qorv_test::residual_threshold) << "expert";
    if (p.vectors) {
      EXPECT_LT(generalized_residual<T>(p.itype, p.n, p.n, a0, p.lda, b0, p.ldb, z, ldz, w),
                qorv_test::residual_threshold)
          << "expert";
      EXPECT_LT(normalization<T>(p.itype, p.n, p.n, b0, p.ldb, z, ldz), qorv_test::residual_threshold) << "expert";
    }
  }
}

TYPED_TEST(Generalized, EveryProblemTypeAndTriangleMatchesTheHostLapack) {
  using T = TypeParam;
  struct shape {
    long n, lda, ldb;
  };
  const shape shapes[] = {{0, 1, 1}, {1, 2, 1}, {2, 2, 3}, {9, 11, 10}};
  unsigned seed = 10;
  for (const shape& s : shapes)
    for (long itype : {1L, 2L, 3L})
      for (uplo ul : {uplo::upper, uplo::lower})
        for (device_kind d : both_devices)
          for (memory_model mm : both_models)
            check_problem<T>(d, mm, {itype, s.n, s.lda, s.ldb, ul, (seed & 1) == 0}, ++seed);
}

// Orders of one whole block (no device update) and one past it (a last block of order 1) on the
// device road, every problem type once in each triangle and memory model.
TYPED_TEST(Generalized, OrdersAroundTheReductionBlock) {
  using T = TypeParam;
  const long nb = block<T>();
  const struct {
    long itype, n;
    uplo ul;
    memory_model mm;
  } cases[] = {{1, nb, uplo::lower, memory_model::usm},      {2, nb, uplo::upper, memory_model::buffer},
               {1, nb + 1, uplo::upper, memory_model::usm},  {1, nb + 1, uplo::lower, memory_model::buffer},
               {2, nb + 1, uplo::lower, memory_model::usm},  {2, nb + 1, uplo::upper, memory_model::buffer},
               {3, nb + 1, uplo::upper, memory_model::usm},  {3, nb + 1, uplo::lower, memory_model::buffer}};
  unsigned seed = 300;
  for (const auto& c : cases) check_problem<T>(device_kind::gpu, c.mm, {c.itype, c.n, c.n, c.n + 1, c.ul, true}, ++seed);
}

// A problem smaller than the reduction's block asks for a scratchpad of its own order, not of a whole block
// (which the calls above, given exactly the query's answer, never touch).
TYPED_TEST(Generalized, SmallProblemsAskForTheirOwnScratchpad) {
  using T = TypeParam;
  using R = real_t<T>;
  const long nb = block<T>();
  sycl::queue q = make_queue(device_kind::gpu);
  for (const bool vectors : {false, true}) {
    const problem small{1, 20, 20, 20, uplo::upper, vectors}, whole{1, nb, nb, nb, uplo::upper, vectors};
    SCOPED_TRACE(vectors ? "V" : "N");
    EXPECT_LT(dc_scratch<T>(q, small), dc_scratch<T>(q, whole));
    const selection<R> all_small{rangev::all, 0, 0, 1, small.n}, all_whole{rangev::all, 0, 0, 1, whole.n};
    EXPECT_LT(x_scratch<T>(q, small, all_small, small.n), x_scratch<T>(q, whole, all_whole, whole.n));
  }
}

// Off the CPU device a USM call whose reduced problem (or, at n <= 1, the whole one) is solved on a host
// copy keeps that solver's work arrays in the pinned block: the scratchpad holds the reduction's two
// m x m diagonal blocks (m = min(n, block), none at n <= 1), which it writes whole, then ifail (the
// expert driver, which copies it back) and the info slot, and nothing past them is written. It asked for
// the host LAPACK's work arrays on the device too, which nothing touched.
TYPED_TEST(Generalized, HostCopySolverTakesTheReductionBlocksAlone) {
  using T = TypeParam;
  using R = real_t<T>;
  sycl::queue q = make_queue(device_kind::gpu);
  const long guard = 8;
  for (long n : {1L, 9L, 40L})
    for (bool expert : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "n=" << n << (expert ? " expert" : " d&c"));
      const long m = n > 1 ? std::min(n, block<T>()) : 0, work = 2 * m * m, used = usm_taken<T>(n, expert);
      const std::vector<T> a0 = hermitian<T>(n, n, 60 + n), b0 = definite<T>(n, n, 70 + n);
      std::vector<T> a = a0, b = b0, z(n * n), fill(used + guard), pad;
      std::memset(static_cast<void*>(fill.data()), 0x5A, fill.size() * sizeof(T));
      pad = fill;
      std::vector<R> w(n);
      std::vector<long> found(1, -1);
      run(
          q, memory_model::usm,
          [&](T* pa, T* pb, long* pm, R* pw, T* pz, T* ps) {
            if constexpr (is_complex_v<T>)
              return expert ? lapack::hegvx(q, 1, compz::vectors, rangev::all, uplo::upper, n, pa, n, pb, n, R(0), R(0),
                                            1, n, R(0), pm, pw, pz, n, ps, used)
                            : lapack::hegvd(q, 1, job::vec, uplo::upper, n, pa, n, pb, n, pw, ps, used);
            else
              return expert ? lapack::sygvx(q, 1, compz::vectors, rangev::all, uplo::upper, n, pa, n, pb, n, R(0), R(0),
                                            1, n, R(0), pm, pw, pz, n, ps, used)
                            : lapack::sygvd(q, 1, job::vec, uplo::upper, n, pa, n, pb, n, pw, ps, used);
          },
          [](auto&...) {}, a, b, found, w, z, pad);
      const std::vector<R> want = host_generalized_values<T>(1, n, a0, n, b0, n);
      EXPECT_LT(eigenvalue_error<T>(n, n, w, want, norm1(n, n, a0, n)), qorv_test::residual_threshold);
      EXPECT_LT(generalized_residual<T>(1, n, n, a0, n, b0, n, expert ? z : a, n, w), qorv_test::residual_threshold);
      long untouched = 0;
      for (long x = 0; x < work; ++x) untouched += qorv_test::same_bits(pad[x], fill[x]);
      EXPECT_EQ(untouched, 0) << "of " << work << " elements of work area";
      EXPECT_EQ(std::memcmp(pad.data() + used, fill.data() + used, guard * sizeof(T)), 0);
    }
}

// At n = 513 on USM the double-precision drivers solve the reduced problem on the two-stage road when
// the device answers architecture code 6 (the _code6 run) and on the reference road otherwise; both give
// LAPACK's accuracy: the divide-and-conquer driver and the expert one over all (on the code-6 road also for
// an A of large scale beside a B of unit scale, which the reduction must carry to the two-stage road's
// scaling; the scales of that road itself, small ones among them, are eigen_two_stage's), a value window and
// an index range (on the code-6 road a narrow window for the real type, the range for the complex one: the
// simulator's time grows with the vectors found), each leaving the strict lower triangle of a (uplo U) alone.
TYPED_TEST(Generalized, TwoStageRoadOfTheReducedProblem) {
  using T = TypeParam;
  using R = real_t<T>;
  if constexpr (std::is_same_v<R, double>) {
    const char* arch = std::getenv("QORV_GPU_BLAS_ARCH");
    const bool code6 = arch != nullptr && std::string(arch) == "6";
    const long n = 513, ldz = n + 2;
    auto steps_of = [](auto call) {
      const std::uint64_t before = qorv_core_test_eigen_step_calls();
      call();
      return qorv_core_test_eigen_step_calls() - before;
    };
    EXPECT_EQ(steps_of([&] { check_problem<T>(device_kind::gpu, memory_model::usm, {2, n, n, n, uplo::lower, true}, 77); }) > 0,
              code6);
    // The two-stage road scales as the host driver does (the reference road is the host driver).
    if (code6) check_problem<T>(device_kind::gpu, memory_model::usm, {1, n, n, n, uplo::lower, true}, 80, 1e300);
    const std::vector<T> a0 = hermitian<T>(n, n, 78), b0 = definite<T>(n, n, 79);
    const std::vector<R> all = host_generalized_values<T>(1, n, a0, n, b0, n);
    const double anorm = norm1(n, n, a0, n);
    const struct {
      selection<R> s;
      long first, count;
    } ranges[] = {{{rangev::values, (all[9] + all[10]) / 2, (all[200] + all[201]) / 2, 1, 0}, 10, 191},
                  {{rangev::indices, 0, 0, 300, 513}, 299, 214},
                  {{rangev::indices, 0, 0, 300, 305}, 299, 6},
                  {{rangev::values, (all[9] + all[10]) / 2, (all[30] + all[31]) / 2, 1, 0}, 10, 21}};
    sycl::queue q = make_queue(device_kind::gpu);
    for (const auto& r : ranges) {
      // On the code-6 road a bisection runs minutes on the simulator: one range per type there, each
      // with few vectors.
      if (code6 && &r - ranges != (is_complex_v<T> ? 2 : 3)) continue;
      SCOPED_TRACE("count=" + std::to_string(r.count));
      const problem p{1, n, n, n, uplo::upper, true};
      std::vector<T> a = a0, b = b0, z(ldz * n), pad(x_scratch<T>(q, p, r.s, ldz));
      std::vector<long> m(1, -1);
      std::vector<R> w(n);
      EXPECT_EQ(steps_of([&] { x<T>(q, memory_model::usm, p, r.s, a, b, m, w, z, ldz, pad); }) > 0, code6);
      // As the host driver, the call leaves the strict lower triangle of a to the caller.
      long changed = 0;
      for (long j = 0; j < n; ++j)
        for (long i = j + 1; i < n; ++i) changed += !(a[i + j * n] == a0[i + j * n]);
      EXPECT_EQ(changed, 0);
      ASSERT_EQ(m[0], r.count);
      const std::vector<R> want(all.begin() + r.first, all.begin() + r.first + r.count);
      EXPECT_LT(eigenvalue_error<T>(n, r.count, w, want, anorm), qorv_test::residual_threshold);
      EXPECT_LT(generalized_residual<T>(1, n, r.count, a0, n, b0, n, z, ldz, w), qorv_test::residual_threshold);
      EXPECT_LT(normalization<T>(1, n, r.count, b0, n, z, ldz), qorv_test::residual_threshold);
    }
  }
}

// On the code-6 road (the _code6 run), reduced vectors that did not converge are reported as the host
// driver reports them: info counts them, m becomes info - 1, and those first columns are transformed
// back. The host core's inverse iteration is made to report every vector it computes as not converged;
// it runs on the clusters whose device vectors fail the residual test, which copies of W(21) glued by
// 1e-14 have. B = 4 I keeps the reduced problem glued and makes the back-transformation show (the reduced
// vectors are twice the generalized ones).
TYPED_TEST(Generalized, TwoStageRoadOfTheReducedProblemReportsUnconvergedVectors) {
  using T = TypeParam;
  using R = real_t<T>;
  const char* arch = std::getenv("QORV_GPU_BLAS_ARCH");
  if constexpr (std::is_same_v<T, double>) {
    if (arch == nullptr || std::string(arch) != "6") return;
    const long n = 525, ldz = n;
    std::vector<T> a0(n * n, T(0)), b0(n * n, T(0));
    for (long i = 0; i < n; ++i) {
      a0[i + i * n] = T(std::fabs(10.0 - double(i % 21)));
      b0[i + i * n] = T(4);
      if (i + 1 < n) a0[i + 1 + i * n] = a0[i + (i + 1) * n] = T((i + 1) % 21 == 0 ? 1e-14 : 1.0);
    }
    sycl::queue q = make_queue(device_kind::gpu);
    const problem p{1, n, n, n, uplo::lower, true};
    const selection<R> s{rangev::indices, 0, 0, 100, 160};
    std::vector<T> a = a0, b = b0, z(ldz * n), pad(x_scratch<T>(q, p, s, ldz));
    std::vector<long> m(1, -1);
    std::vector<R> w(n);
    long info = 0;
    qorv_core_test_fail_next_steins(1000);
    try {
      x<T>(q, memory_model::usm, p, s, a, b, m, w, z, ldz, pad);
    } catch (const lapack::computation_error& e) {
      info = e.info();
    }
    qorv_core_test_fail_next_steins(0);
    ASSERT_GT(info, 1);
    EXPECT_LE(info, 61);
    ASSERT_EQ(m[0], info - 1);
    EXPECT_LT(generalized_residual<T>(1, n, m[0], a0, n, b0, n, z, ldz, w), qorv_test::residual_threshold);
    EXPECT_LT(normalization<T>(1, n, m[0], b0, n, z, ldz), qorv_test::residual_threshold);
  }
}

TYPED_TEST(Generalized, ExpertRangesReportHowManyTheyFound) {
  using T = TypeParam;
  using R = real_t<T>;
  const long n = 12, ld = 12, ldz = 14;
  const std::vector<T> a0 = hermitian<T>(n, ld, 7), b0 = definite<T>(n, ld, 8);
  for (long itype : {1L, 3L}) {
    const std::vector<R> all = host_generalized_values<T>(itype, n, a0, ld, b0, ld);
    const R vl = (all[2] + all[3]) / 2, vu = (all[8] + all[9]) / 2;
    const struct {
      selection<R> s;
      long first, count;
    } ranges[] = {{{rangev::values, vl, vu, 1, 0}, 3, 6}, {{rangev::indices, 0, 0, 4, 7}, 3, 4},
                  {{rangev::values, all[n - 1] + 1, all[n - 1] + 2, 1, 0}, 0, 0}};
    for (const auto& r : ranges)
      for (bool vectors : {true, false})
        for (device_kind d : both_devices)
          for (memory_model mm : both_models) {
            sycl::queue q = make_queue(d);
            SCOPED_TRACE(where(d, mm, n) + " itype=" + std::to_string(itype) + " count=" + std::to_string(r.count));
            const problem p{itype, n, ld, ld, itype == 1 ? uplo::lower : uplo::upper, vectors};
            const T guard = qorv_test::make_value<T>(-5.0, 3.0);
            std::vector<T> a = a0, b = b0, z(ldz * n, guard), pad(x_scratch<T>(q, p, r.s, ldz));
            std::vector<long> m(1, -1);
            std::vector<R> w(n, R(-4242.5));
            x<T>(q, mm, p, r.s, a, b, m, w, z, ldz, pad);
            ASSERT_EQ(m[0], r.count);
            const std::vector<R> want(all.begin() + r.first, all.begin() + r.first + r.count);
            const double anorm = norm1(n, n, a0, ld) * (itype == 1 ? 1.0 : norm1(n, n, b0, ld));
            EXPECT_LT(eigenvalue_error<T>(n, r.count, w, want, anorm), qorv_test::residual_threshold);
            if (vectors) {
              EXPECT_LT(generalized_residual<T>(itype, n, r.count, a0, ld, b0, ld, z, ldz, w),
                        qorv_test::residual_threshold);
              EXPECT_LT(normalization<T>(itype, n, r.count, b0, ld, z, ldz), qorv_test::residual_threshold);
            }
            // Rows below n and columns past m are the caller's, and so are the values of w past m.
            for (long i = r.count; i < n; ++i) ASSERT_TRUE(qorv_test::same_bits(w[i], R(-4242.5))) << "w[" << i << "]";
            for (long j = 0; j < n; ++j)
              for (long i = 0; i < ldz; ++i) {
                if (vectors && i < n && j < r.count) continue;
                ASSERT_TRUE(qorv_test::same_bits(z[i + j * ldz], guard));
              }
          }
  }
}

// The host-copy road of a one-element problem writes of w and z only what the routine found:
// nothing of z without eigenvectors (a null z passes), the leading row of the first column with
// them (the rows below n keep their values); nothing of either when the value range misses the
// eigenvalue 0.75.
TYPED_TEST(Generalized, ExpertHostRoadWritesOnlyTheVectorsFound) {
  using T = TypeParam;
  using R = real_t<T>;
  sycl::queue q = make_queue(device_kind::gpu);
  const long ldz = 4;
  const T guard = qorv_test::make_value<T>(-5.0, 3.0);
  const R w_guard = R(-4242.5);
  for (bool found : {true, false})
    for (bool vectors : {false, true}) {
      SCOPED_TRACE(std::string(vectors ? "V" : "N") + (found ? " all" : " (1, 2]"));
      const problem p{1, 1, 1, 1, uplo::upper, vectors};
      const selection<R> s = found ? selection<R>{rangev::all, 0, 0, 1, 1} : selection<R>{rangev::values, 1, 2, 1, 1};
      const long size = x_scratch<T>(q, p, s, ldz);
      qorv_test::device_array<T> da(q, std::vector<T>{T(3)}), db(q, std::vector<T>{T(4)}), pad(q, size);
      qorv_test::device_array<T> dz(q, std::vector<T>(ldz, guard));
      qorv_test::device_array<long> m(q, 1);
      qorv_test::device_array<R> w(q, std::vector<R>{w_guard});
      T* z = vectors ? dz.get() : nullptr;
      const compz jv = vectors ? compz::vectors : compz::novectors;
      if constexpr (is_complex_v<T>)
        lapack::hegvx(q, 1, jv, s.range, uplo::upper, 1, da.get(), 1, db.get(), 1, s.vl, s.vu, s.il, s.iu, R(0),
                      m.get(), w.get(), z, ldz, pad.get(), size)
            .wait_and_throw();
      else
        lapack::sygvx(q, 1, jv, s.range, uplo::upper, 1, da.get(), 1, db.get(), 1, s.vl, s.vu, s.il, s.iu, R(0),
                      m.get(), w.get(), z, ldz, pad.get(), size)
            .wait_and_throw();
      std::vector<long> hm(1);
      std::vector<R> hw(1);
      std::vector<T> hz(ldz);
      m.read_into(hm);
      w.read_into(hw);
      dz.read_into(hz);
      EXPECT_EQ(hm[0], found ? 1 : 0);
      if (found)
        EXPECT_NEAR(double(hw[0]), 0.75, 1e-6);
      else
        EXPECT_TRUE(qorv_test::same_bits(hw[0], w_guard));
      // x = 1 / sqrt(b): x^H b x = 1.
      EXPECT_NEAR(std::abs(hz[0]), vectors && found ? 0.5 : std::abs(guard), 1e-6);
      for (long i = 1; i < ldz; ++i) EXPECT_TRUE(qorv_test::same_bits(hz[i], guard));
    }
}

// The drivers read and write B's uplo triangle alone (its Cholesky factor) and A's alone, but for the
// divide-and-conquer driver's vectors (the expert driver's go to z): what the caller writes into the other
// triangle of either while they run must stay (other_triangle_overwritten, USM off the CPU; the matrix not
// marked is restored before each call).
TYPED_TEST(Generalized, OtherTriangleWrittenMeanwhileKeepsItsValues) {
  using T = TypeParam;
  using R = real_t<T>;
  const long n = 100;
  sycl::queue q = make_queue(device_kind::gpu);
  const std::vector<T> a0 = hermitian<T>(n, n, 97), b0 = definite<T>(n, n, 98);
  const struct {
    long itype;
    bool expert, vectors, on_b;
  } cases[] = {{1, false, false, false}, {2, false, false, true}, {3, false, true, true},
               {1, true, false, false},  {3, true, true, false},  {2, true, true, true}};
  for (const auto& c : cases)
    for (bool shared : {false, true})
      for (uplo ul : {uplo::upper, uplo::lower}) {
        SCOPED_TRACE(std::string(c.expert ? "expert" : "d&c") + " itype=" + std::to_string(c.itype) +
                     (c.vectors ? " V" : " N") + (c.on_b ? " B" : " A") + (shared ? " shared" : " device") +
                     (ul == uplo::upper ? " upper" : " lower"));
        const problem p{c.itype, n, n, n, ul, c.vectors};
        const selection<R> all{rangev::all, 0, 0, 1, n};
        const long size = c.expert ? x_scratch<T>(q, p, all, n) : dc_scratch<T>(q, p);
        qorv_test::device_array<T> other(q, c.on_b ? a0 : b0), kept(q, c.on_b ? a0 : b0), z(q, n * n), pad(q, size);
        qorv_test::device_array<R> w(q, n);
        qorv_test::device_array<long> m(q, 1);
        const compz jx = c.vectors ? compz::vectors : compz::novectors;
        const job jd = c.vectors ? job::vec : job::novec;
        const auto call = [&](T* marked) {
          q.memcpy(other.get(), kept.get(), n * n * sizeof(T)).wait();
          T* const a = c.on_b ? other.get() : marked;
          T* const b = c.on_b ? marked : other.get();
          if (c.expert) {
            if constexpr (is_complex_v<T>)
              lapack::hegvx(q, c.itype, jx, rangev::all, ul, n, a, n, b, n, R(0), R(0), 0, 0, R(0), m.get(), w.get(),
                            z.get(), n, pad.get(), size).wait_and_throw();
            else
              lapack::sygvx(q, c.itype, jx, rangev::all, ul, n, a, n, b, n, R(0), R(0), 0, 0, R(0), m.get(), w.get(),
                            z.get(), n, pad.get(), size).wait_and_throw();
          } else if constexpr (is_complex_v<T>) {
            lapack::hegvd(q, c.itype, jd, ul, n, a, n, b, n, w.get(), pad.get(), size).wait_and_throw();
          } else {
            lapack::sygvd(q, c.itype, jd, ul, n, a, n, b, n, w.get(), pad.get(), size).wait_and_throw();
          }
        };
        EXPECT_EQ(other_triangle_overwritten<T>(q, shared, ul, n, c.on_b ? b0 : a0, call), 0);
      }
}

// B whose leading minor of order 3 is not positive: every road (a CPU device; n <= 1 anywhere; the
// device's reference road) reports LAPACK's n + i from the routine, a value no solver failure takes, and the
// expert driver's m is 0, as LAPACK sets it before it factors B.
TYPED_TEST(Generalized, BNotPositiveDefiniteIsNPlusIOnEveryRoad) {
  using T = TypeParam;
  using R = real_t<T>;
  const struct {
    device_kind d;
    long n, info;
  } roads[] = {{device_kind::cpu, 5, 5 + 3}, {device_kind::gpu, 1, 1 + 1}, {device_kind::gpu, 5, 5 + 3}};
  for (const auto& road : roads)
    for (memory_model mm : both_models)
      for (bool expert : {false, true}) {
        sycl::queue q = make_queue(road.d);
        SCOPED_TRACE(where(road.d, mm, road.n) + (expert ? " expert" : " d&c"));
        const long n = road.n, fail = std::min(3L, n);
        std::vector<T> a = hermitian<T>(n, n, 5), b = definite<T>(n, n, 6);
        b[(fail - 1) + (fail - 1) * n] = T(-1);
        std::vector<R> w(n);
        const problem p{1, n, n, n, uplo::lower, true};
        long thrown = 0;
        std::string text;
        std::vector<long> m(1, -1);
        try {
          if (expert) {
            std::vector<T> z(n * n), pad(x_scratch<T>(q, p, {rangev::all, 0, 0, 1, n}, n));
            x<T>(q, mm, p, {rangev::all, 0, 0, 1, n}, a, b, m, w, z, n, pad);
          } else {
            std::vector<T> pad(dc_scratch<T>(q, p));
            dc<T>(q, mm, p, a, b, w, pad);
          }
        } catch (const lapack::computation_error& e) {
          thrown = e.info();
          text = e.what();
        }
        EXPECT_EQ(thrown, road.info);
        if (expert) {
          EXPECT_EQ(m[0], 0);
        }
        const std::string routine = (is_complex_v<T> ? "he" : "sy") + std::string(expert ? "gvx" : "gvd");
        EXPECT_NE(text.find("tavrin::qorv::lapack::" + routine), std::string::npos) << text;
      }
}

TYPED_TEST(Generalized, RefusesHostileArgumentsBeforeSubmitting) {
  using T = TypeParam;
  using R = real_t<T>;
  const std::string dname = is_complex_v<T> ? "hegvd" : "sygvd", xname = is_complex_v<T> ? "hegvx" : "sygvx";
  const long n = 4, huge = long(1) << 62;
  for (device_kind d : both_devices) {
    sycl::queue q = make_queue(d);
    const problem ok{1, n, n, n, uplo::upper, true};
    const selection<R> all{rangev::all, 0, 0, 1, n};
    // A USM call off the CPU device takes less than the query's answer (usm_taken).
    const bool cpu = d == device_kind::cpu;
    const long need = cpu ? dc_scratch<T>(q, ok) : usm_taken<T>(n, false);
    const long xneed = cpu ? x_scratch<T>(q, ok, all, n) : usm_taken<T>(n, true);
    qorv_test::device_array<T> a(q, 16), b(q, 16), z(q, 16), pad(q, std::max(need, xneed));
    qorv_test::device_array<R> w(q, 4);
    qorv_test::device_array<long> m(q, 1);
    struct dc_case {
      long itype;
      job jz;
      uplo ul;
      long n, lda, ldb;
      bool null_a, null_b, null_w;
      long size, position;
      const char* name;
    };
    const job bad_job = static_cast<job>(7);
    const uplo bad_uplo = static_cast<uplo>(7);
    const dc_case dcases[] = {
        {0, job::vec, uplo::upper, n, n, n, false, false, false, need, 2, ""},
        {4, bad_job, uplo::upper, -1, n, n, false, false, false, need, 2, ""},
        {1, bad_job, uplo::upper, n, n, n, false, false, false, need, 3, ""},
        {1, job::vec, bad_uplo, n, n, n, false, false, false, need, 4, ""},
        {1, job::vec, uplo::upper, -1, n, n, false, false, false, need, 5, ""},
        {1, job::vec, uplo::upper, n, n - 1, n, false, false, false, need, 7, ""},
        {1, job::vec, uplo::upper, n, n, n - 1, false, false, false, need, 9, ""},
        {1, job::vec, uplo::upper, n, n, n, true, false, false, need, 6, "a"},
        {1, job::vec, uplo::upper, n, n, n, false, true, false, need, 8, "b"},
        {1, job::vec, uplo::upper, n, n, n, false, false, true, need, 10, "w"},
        {1, job::vec, uplo::upper, 2, huge, 2, false, false, false, need, 6, "a"},
        {1, job::vec, uplo::upper, n, n, n, false, false, false, need - 1, 11, ""},
    };
    for (const dc_case& c : dcases) {
      SCOPED_TRACE(std::string(name_of(d)) + " position " + std::to_string(c.position));
      qorv_test::expect_illegal_argument(
          [&] {
            T* pa = c.null_a ? nullptr : a.get();
            T* pb = c.null_b ? nullptr : b.get();
            R* pw = c.null_w ? nullptr : w.get();
            if constexpr (is_complex_v<T>)
              lapack::hegvd(q, c.itype, c.jz, c.ul, c.n, pa, c.lda, pb, c.ldb, pw, pad.get(), c.size);
            else
              lapack::sygvd(q, c.itype, c.jz, c.ul, c.n, pa, c.lda, pb, c.ldb, pw, pad.get(), c.size);
          },
          dname, c.position, c.name);
    }
    // Buffers shorter than the operands.
    {
      const long queried = dc_scratch<T>(q, ok);
      sycl::buffer<T, 1> ba(15), bb(16), bs(queried);
      sycl::buffer<R, 1> bw(4);
      qorv_test::expect_illegal_argument(
          [&] {
            if constexpr (is_complex_v<T>)
              lapack::hegvd(q, 1, job::vec, uplo::lower, n, ba, n, bb, n, bw, bs, queried);
            else
              lapack::sygvd(q, 1, job::vec, uplo::lower, n, ba, n, bb, n, bw, bs, queried);
          },
          dname, 6, "a");
    }
    // The expert driver: range and bounds, z with vectors, the scratchpad.
    struct x_case {
      compz jz;
      rangev range;
      R vl, vu;
      long il, iu, ldz;
      bool null_m, null_z;
      long size, position;
      const char* name;
    };
    const x_case xcases[] = {
        {compz::initvectors, rangev::all, 0, 0, 1, n, n, false, false, xneed, 3, ""},
        {compz::vectors, static_cast<rangev>(7), 0, 0, 1, n, n, false, false, xneed, 4, ""},
        {compz::vectors, rangev::values, 1, 1, 1, n, n, false, false, xneed, 12, ""},
        {compz::vectors, rangev::indices, 0, 0, 0, n, n, false, false, xneed, 13, ""},
        {compz::vectors, rangev::indices, 0, 0, 2, n + 1, n, false, false, xneed, 14, ""},
        {compz::vectors, rangev::all, 0, 0, 1, n, n - 1, false, false, xneed, 19, ""},
        {compz::vectors, rangev::all, 0, 0, 1, n, n, true, false, xneed, 16, "m"},
        {compz::vectors, rangev::all, 0, 0, 1, n, n, false, true, xneed, 18, "z"},
        {compz::vectors, rangev::all, 0, 0, 1, n, n, false, false, xneed - 1, 20, ""},
    };
    for (const x_case& c : xcases) {
      SCOPED_TRACE(std::string(name_of(d)) + " expert position " + std::to_string(c.position));
      qorv_test::expect_illegal_argument(
          [&] {
            long* pm = c.null_m ? nullptr : m.get();
            T* pz = c.null_z ? nullptr : z.get();
            if constexpr (is_complex_v<T>)
              lapack::hegvx(q, 1, c.jz, c.range, uplo::upper, n, a.get(), n, b.get(), n, c.vl, c.vu, c.il, c.iu, R(0),
                            pm, w.get(), pz, c.ldz, pad.get(), c.size);
            else
              lapack::sygvx(q, 1, c.jz, c.range, uplo::upper, n, a.get(), n, b.get(), n, c.vl, c.vu, c.il, c.iu, R(0),
                            pm, w.get(), pz, c.ldz, pad.get(), c.size);
          },
          xname, c.position, c.name);
    }
  }
}

// The Cholesky forwarder on buffers factors the block at the offsets it is given: the elements before
// the offset keep their values and the block holds the host LAPACK's factor.
TYPED_TEST(Generalized, CholeskyForwarderHonoursBufferOffsets) {
  using T = TypeParam;
  using R = real_t<T>;
  namespace in = tavrin::qorv::lapack::internal;
  sycl::queue q = make_queue(device_kind::gpu);
  const long n = 5, off = 7;
  const std::vector<T> block = definite<T>(n, n, 21);
  std::vector<T> host(off + n * n, T(9));
  std::copy(block.begin(), block.end(), host.begin() + off);
  std::vector<T> want = block;
  long info = 0, nn = n;
  qorv_test::host_potrf("U", &nn, want.data(), &nn, &info, 1);
  std::vector<T> pad(3 + 1);
  {
    sycl::buffer<T, 1> ba(host.data(), host.size()), bs(pad.data(), pad.size());
    in::buf::potrf<T, long, R>(in::generalized_driver_plan<T>(q, n), q, 'U', n, ba, off, n, bs, 3, 1);
  }
  for (long i = 0; i < off; ++i) ASSERT_TRUE(qorv_test::same_bits(host[i], T(9)));
  for (long j = 0; j < n; ++j)
    for (long i = 0; i <= j; ++i)
      EXPECT_NEAR(std::abs(host[off + i + j * n] - want[i + j * n]), 0.0, 100 * lapack_eps<T>() * n * n);
}

// The USM reduction's host workspace covers the road n takes: for n = 1 its compact copies of A and B
// and info, which follow the matrices and not lda and ldb, and a workspace of the query's size serves.
TYPED_TEST(Generalized, ReductionHostWorkspaceCoversTheSmallRoad) {
  using T = TypeParam;
  using R = real_t<T>;
  namespace in = tavrin::qorv::lapack::internal;
  sycl::queue q = make_queue(device_kind::gpu);
  const long n = 1, lda = 700000, ldb = 600000;
  long query = 0;
  if constexpr (is_complex_v<T>)
    query = in::usm::ref::hegst_query<1, T, long>(q, 1, 'U', n, lda, ldb);
  else
    query = in::usm::ref::sygst_query<1, T, long>(q, 1, 'U', n, lda, ldb);
  const long copies = n * (in::compact_ld<T>(n, lda) + in::compact_ld<T>(n, ldb));
  ASSERT_GE(query * long(sizeof(T)), copies * long(sizeof(T)) + 8);
  EXPECT_LT(query, n * lda);
  std::vector<T> a(lda, T(1)), b(ldb, T(1));
  a[0] = T(8);
  b[0] = T(2);
  qorv_test::device_array<T> da(q, a), db(q, b);
  qorv_test::device_array<long> info(q, 1);
  T* host_ws = sycl::malloc_host<T>(query, q);
  sycl::event e;
  if constexpr (is_complex_v<T>)
    e = in::usm::hegst<T, long, R>(in::generalized_plan(q, n), q, 1, 'U', n, da.get(), lda, db.get(), ldb, nullptr, 0,
                                   info.get(), host_ws, query, {});
  else
    e = in::usm::sygst<T, long, R>(in::generalized_plan(q, n), q, 1, 'U', n, da.get(), lda, db.get(), ldb, nullptr, 0,
                                   info.get(), host_ws, query, {});
  e.wait_and_throw();
  sycl::free(host_ws, q);
  std::vector<T> got(2);
  q.memcpy(got.data(), da.get(), 2 * sizeof(T)).wait();
  EXPECT_NEAR(std::abs(got[0] - T(2)), 0.0, 1e-5);  // 8 / (2 * 2)
  EXPECT_TRUE(qorv_test::same_bits(got[1], T(1)));
}

}  // namespace
}  // namespace eigen_test
