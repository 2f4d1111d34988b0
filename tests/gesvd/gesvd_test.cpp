// The public gesvd on both devices and both memory models: singular values against the host LAPACK, the
// factorization residual and the orthogonality of U and V for every job pair the routine accepts, with
// guard rows below U and V^H that must survive; the argument checks with their positions; the
// scratchpad query as the exact limit; a convergence failure reported, not swallowed.
#include "svd_support.hpp"

#include "../common/late_write.hpp"
#include "../common/matrix_kinds.hpp"

namespace svd_test {
namespace {

template <typename T>
class Gesvd : public ::testing::Test {};
TYPED_TEST_SUITE(Gesvd, element_types);

const jobsvd jobs[] = {jobsvd::N, jobsvd::A, jobsvd::S, jobsvd::O};

// Rows and columns of what job writes into u (left) or vt (right); O and N write nothing there.
long written_rows(jobsvd job, bool left, long m, long n) {
  const long k = std::min(m, n);
  if (job == jobsvd::A) return left ? m : n;
  if (job == jobsvd::S) return left ? m : k;
  return 0;
}
long written_cols(jobsvd job, bool left, long m, long n) {
  const long k = std::min(m, n);
  if (job == jobsvd::A) return left ? m : n;
  if (job == jobsvd::S) return left ? k : n;
  return 0;
}

// Returns the scratchpad as the call left it.
template <typename T>
std::vector<T> run_gesvd(sycl::queue& q, memory_model mm, jobsvd ju, jobsvd jv, long m, long n, std::vector<T>& a,
                         long lda, std::vector<real_t<T>>& s, std::vector<T>& u, long ldu, std::vector<T>& vt,
                         long ldvt, long scratch) {
  std::vector<T> pad(scratch, T(0));
  run_on(
      q, mm,
      [&](auto&& pa, auto&& ps, auto&& pu, auto&& pvt, auto&& pw) {
        return lapack::gesvd(q, ju, jv, m, n, pa, lda, ps, pu, ldu, pvt, ldvt, pw, scratch);
      },
      a, s, u, vt, pad);
  return pad;
}

TYPED_TEST(Gesvd, FactorsEveryAcceptedJobPairWithGuardsKept) {
  using T = TypeParam;
  using R = real_t<T>;
  struct shape {
    long m, n, lda_pad;
  };
  const shape shapes[] = {{7, 4, 2}, {4, 7, 0}, {5, 5, 1}};
  unsigned seed = 2100;
  for (const shape& sh : shapes) {
    const long m = sh.m, n = sh.n, k = std::min(m, n), lda = m + sh.lda_pad, ldu = m + 2, ldvt = n + 3;
    const std::vector<T> a0 = random_matrix<T>(m, n, lda, ++seed);
    const std::vector<R> want = host_singular_values(m, n, a0, lda);
    for (jobsvd ju : jobs)
      for (jobsvd jv : jobs) {
        if (ju == jobsvd::O && jv == jobsvd::O) continue;
        for (device_kind d : both_devices)
          for (memory_model mm : both_models) {
            sycl::queue q = qorv_test::make_queue(d);
            SCOPED_TRACE(std::string(name_of(d)) + " " + name_of(mm) + " m=" + std::to_string(m) +
                         " n=" + std::to_string(n) + " jobu=" + std::to_string(int(ju)) +
                         " jobvt=" + std::to_string(int(jv)));
            std::vector<T> a = a0, u(ldu * m, guard_value<T>()), vt(ldvt * n, guard_value<T>());
            std::vector<R> s(k + 2, guard_value<R>());
            const long scratch = lapack::gesvd_scratchpad_size<T>(q, ju, jv, m, n, lda, ldu, ldvt);
            run_gesvd(q, mm, ju, jv, m, n, a, lda, s, u, ldu, vt, ldvt, scratch);

            const double tol = residual_threshold * std::max(m, n) * lapack_eps<T>() * std::max<double>(1, want[0]);
            for (long i = 0; i < k; ++i) EXPECT_NEAR(s[i], want[i], tol) << "s[" << i << "]";
            EXPECT_TRUE(guards_kept(s, 1, k, 1, k, 0, "s"));
            EXPECT_TRUE(guards_kept(u, 1, written_rows(ju, true, m, n), written_cols(ju, true, m, n), ldu, 0, "u"));
            EXPECT_TRUE(
                guards_kept(vt, 1, written_rows(jv, false, m, n), written_cols(jv, false, m, n), ldvt, 0, "vt"));
            // Where each factor lies: U in u or in a's first k columns, V^H in vt or in a's first k rows.
            const T* left = ju == jobsvd::O ? a.data() : ju == jobsvd::N ? nullptr : u.data();
            const long ldl = ju == jobsvd::O ? lda : ldu;
            const T* right = jv == jobsvd::O ? a.data() : jv == jobsvd::N ? nullptr : vt.data();
            const long ldr = jv == jobsvd::O ? lda : ldvt;
            if (left != nullptr) {
              EXPECT_LE(orthogonality(m, ju == jobsvd::A ? m : k, left, ldl, true), residual_threshold) << "U";
            }
            if (right != nullptr) {
              EXPECT_LE(orthogonality(jv == jobsvd::A ? n : k, n, right, ldr, false), residual_threshold) << "V";
            }
            if ((left == nullptr) != (right == nullptr)) {
              EXPECT_LE(one_sided_residual(m, n, a0, lda, left != nullptr ? left : right, left != nullptr ? ldl : ldr,
                                           k, s.data(), left != nullptr),
                        residual_threshold);
            }
            if (left != nullptr && right != nullptr) {
              EXPECT_LE(factor_residual(m, n, a0, lda, left, ldl, k, s.data(), nullptr, true, right, ldr),
                        residual_threshold);
            }
            // Padding rows of a travel to the host and back: they must come back as they went.
            for (long j = 0; j < n; ++j)
              for (long i = m; i < lda; ++i) EXPECT_TRUE(qorv_test::same_bits(a[i + j * lda], a0[i + j * lda]));
          }
      }
  }
}

// LAPACK's matrix kinds, tall and wide, with jobu = jobvt = S on both devices and memory models: the
// singular values against the host's within residual_threshold * max(m, n) * eps * s_0, U and V^H
// orthonormal, and ||A - U S V^H|| / (max(m, n) ||A|| eps) below residual_threshold, eps of the real
// type. The residual is taken on A and S divided by a power of two near ||A|| (exact), so that the
// kind scaled near overflow does not overflow its squares.
TYPED_TEST(Gesvd, LapackMatrixKinds) {
  using T = TypeParam;
  using R = real_t<T>;
  struct shape {
    long m, n;
  };
  for (const shape sh : {shape{12, 8}, shape{8, 12}}) {
    const long m = sh.m, n = sh.n, k = std::min(m, n), lda = m + 1, ldu = m, ldvt = k;
    for (qorv_test::lapack_kind kind : qorv_test::all_lapack_kinds) {
      const std::vector<T> a0 = qorv_test::lapack_matrix<T>(kind, m, n, lda, 53, guard_value<T>());
      const std::vector<R> want = host_singular_values(m, n, a0, lda);
      double biggest = 0;
      for (long j = 0; j < n; ++j)
        for (long i = 0; i < m; ++i) biggest = std::max(biggest, double(std::abs(a0[i + j * lda])));
      const double scale = std::exp2(std::floor(std::log2(biggest)));
      std::vector<T> scaled = a0;
      for (T& x : scaled) x = T(x / static_cast<R>(scale));
      for (device_kind d : both_devices)
        for (memory_model mm : both_models) {
          sycl::queue q = qorv_test::make_queue(d);
          SCOPED_TRACE(std::string(name_of(d)) + " " + name_of(mm) + " m=" + std::to_string(m) +
                       " n=" + std::to_string(n) + " " + qorv_test::name_of(kind));
          std::vector<T> a = a0, u(ldu * k, guard_value<T>()), vt(ldvt * n, guard_value<T>());
          std::vector<R> s(k, guard_value<R>());
          const long scratch = lapack::gesvd_scratchpad_size<T>(q, jobsvd::S, jobsvd::S, m, n, lda, ldu, ldvt);
          run_gesvd(q, mm, jobsvd::S, jobsvd::S, m, n, a, lda, s, u, ldu, vt, ldvt, scratch);
          const double tol = residual_threshold * std::max(m, n) * lapack_eps<T>() * double(want[0]);
          for (long i = 0; i < k; ++i) EXPECT_NEAR(s[i], want[i], tol) << "s[" << i << "]";
          EXPECT_LE(orthogonality(m, k, u.data(), ldu, true), residual_threshold) << "U";
          EXPECT_LE(orthogonality(k, n, vt.data(), ldvt, false), residual_threshold) << "V";
          std::vector<R> s_scaled(k);
          for (long i = 0; i < k; ++i) s_scaled[i] = static_cast<R>(s[i] / static_cast<R>(scale));
          EXPECT_LE(factor_residual(m, n, scaled, lda, u.data(), ldu, k, s_scaled.data(), nullptr, true, vt.data(),
                                    ldvt),
                    residual_threshold);
        }
    }
  }
}

// Single precision, a column of 2^25 + 2 rows with U in a: the host's least work (3n + m) passes 2^24 and its
// answer comes rounded to a float below it, which the host routine then refused as too short.
TEST(GesvdSingle, WorkAnswerPastTwoToThe24) {
  sycl::queue q = qorv_test::make_queue(device_kind::gpu);
  const long m = (1L << 25) + 2, n = 1;
  float* a = sycl::malloc_shared<float>(m, q);
  float* s = sycl::malloc_shared<float>(1, q);
  q.fill(a, 0.0f, m).wait();
  a[0] = 3;
  a[1] = 4;
  const long size = lapack::gesvd_scratchpad_size<float>(q, jobsvd::O, jobsvd::N, m, n, m, 1, 1);
  float* pad = sycl::malloc_device<float>(size, q);
  EXPECT_NO_THROW(lapack::gesvd(q, jobsvd::O, jobsvd::N, m, n, a, m, s, nullptr, 1, nullptr, 1, pad, size).wait());
  EXPECT_FLOAT_EQ(s[0], 5.0f);
  EXPECT_FLOAT_EQ(std::abs(a[1]), 0.8f);
  sycl::free(pad, q);
  sycl::free(s, q);
  sycl::free(a, q);
}

// Called with no dependencies on an in-order queue, gesvd starts after the work submitted before it, which
// here writes a late (shared memory, which the GPU's host-copy road uploads on the calling thread): the
// singular values equal those of a call on the written values.
TYPED_TEST(Gesvd, UsmCallsOnAnInOrderQueueStartAfterEarlierWork) {
  using T = TypeParam;
  using R = tavrin::qorv::lapack::real_t<T>;
  const long n = 20;
  const std::vector<T> input = qorv_test::dominant_matrix<T>(n);
  for (device_kind d : both_devices) {
    SCOPED_TRACE(name_of(d));
    sycl::queue q = qorv_test::in_order_queue(d);
    const long size = lapack::gesvd_scratchpad_size<T>(q, jobsvd::N, jobsvd::N, n, n, n, 1, 1);
    auto values = [&](bool late) {
      R* s = sycl::malloc_shared<R>(n, q);
      T* pad = sycl::malloc_shared<T>(size, q);
      qorv_test::in_place_after(q, input, std::vector<T>(input.size(), T(0)), late, [&](T* a) {
        lapack::gesvd(q, jobsvd::N, jobsvd::N, n, n, a, n, s, nullptr, 1, nullptr, 1, pad, size);
      });
      std::vector<R> out(s, s + n);
      sycl::free(pad, q);
      sycl::free(s, q);
      return out;
    };
    EXPECT_EQ(values(true), values(false));
  }
}

TYPED_TEST(Gesvd, EmptyMatricesPass) {
  using T = TypeParam;
  for (device_kind d : both_devices)
    for (memory_model mm : both_models)
      for (long m : {0L, 3L}) {
        const long n = 3 - m;  // 0 x 3 and 3 x 0
        sycl::queue q = qorv_test::make_queue(d);
        SCOPED_TRACE(std::string(name_of(d)) + " " + name_of(mm) + " m=" + std::to_string(m));
        std::vector<T> a(4, guard_value<T>()), u(9, guard_value<T>()), vt(9, guard_value<T>());
        std::vector<real_t<T>> s(1, guard_value<real_t<T>>());
        const long scratch = lapack::gesvd_scratchpad_size<T>(q, jobsvd::A, jobsvd::A, m, n, 3, 3, 3);
        EXPECT_GE(scratch, 1);
        run_gesvd(q, mm, jobsvd::A, jobsvd::A, m, n, a, 3, s, u, 3, vt, 3, scratch);
        EXPECT_TRUE(qorv_test::same_bits(s[0], guard_value<real_t<T>>()));
        // LAPACK returns before touching U or V^H: an empty problem writes neither.
        EXPECT_TRUE(guards_kept(u, 0, 0, 0, 3, 0, "u"));
        EXPECT_TRUE(guards_kept(vt, 0, 0, 0, 3, 0, "vt"));
      }
}

TYPED_TEST(Gesvd, RefusesEachBadArgumentAtItsPosition) {
  using T = TypeParam;
  using R = real_t<T>;
  const auto bad_job = static_cast<jobsvd>(4);
  struct bad {
    jobsvd ju, jv;
    long m, n, lda, ldu, ldvt;
    int short_operand;  // 0 none, else the position of the operand given null (USM) or one element short
    long scratch_less;
    long position;
  };
  const bad cases[] = {
      {bad_job, jobsvd::N, -1, 4, 5, 5, 4, 0, 0, 2},       // the first failing check wins
      {jobsvd::N, bad_job, 5, 4, 5, 5, 4, 0, 0, 3},
      {jobsvd::O, jobsvd::O, 5, 4, 5, 1, 1, 0, 0, 3},      // LAPACK refuses the pair at jobvt
      {jobsvd::A, jobsvd::A, -1, 4, 5, 5, 4, 0, 0, 4},
      {jobsvd::A, jobsvd::A, 5, -1, 5, 5, 4, 0, 0, 5},
      {jobsvd::A, jobsvd::A, 5, 4, 4, 5, 4, 0, 0, 7},
      {jobsvd::N, jobsvd::N, 0, 4, 0, 1, 1, 0, 0, 7},      // every leading dimension is at least 1
      {jobsvd::S, jobsvd::N, 5, 4, 5, 4, 1, 0, 0, 10},
      {jobsvd::N, jobsvd::N, 5, 4, 5, 0, 1, 0, 0, 10},
      {jobsvd::N, jobsvd::A, 5, 4, 5, 1, 3, 0, 0, 12},
      {jobsvd::N, jobsvd::S, 4, 6, 4, 1, 3, 0, 0, 12},
      {jobsvd::A, jobsvd::A, 5, 4, 5, 5, 4, 6, 0, 6},
      {jobsvd::A, jobsvd::A, 5, 4, 5, 5, 4, 8, 0, 8},
      {jobsvd::A, jobsvd::A, 5, 4, 5, 5, 4, 9, 0, 9},
      {jobsvd::S, jobsvd::S, 5, 4, 5, 5, 4, 11, 0, 11},
      {jobsvd::A, jobsvd::A, 5, 4, 5, 5, 4, 0, 1, 13},
  };
  for (device_kind d : both_devices)
    for (memory_model mm : both_models)
      for (const bad& c : cases) {
        sycl::queue q = qorv_test::make_queue(d);
        SCOPED_TRACE(std::string(name_of(d)) + " " + name_of(mm) + " position " + std::to_string(c.position));
        const long m = std::max(0L, c.m), n = std::max(0L, c.n), k = std::min(m, n);
        const long scratch =
            lapack::gesvd_scratchpad_size<T>(q, jobsvd::A, jobsvd::A, m, n, std::max(1L, m), std::max(1L, m), n) -
            c.scratch_less;
        // Each operand exactly its footprint for these arguments, one element less when it is the short one.
        const auto size = [&](int pos, long need) { return std::max(1L, need - (c.short_operand == pos ? 1 : 0)); };
        std::vector<T> a(size(6, (n - 1) * std::max(1L, c.lda) + m)), u(size(9, (m - 1) * std::max(1L, c.ldu) + m)),
            vt(size(11, (n - 1) * std::max(1L, c.ldvt) + n)), pad(std::max(1L, scratch));
        std::vector<R> s(size(8, k));
        const qorv_test::argument_failure f = qorv_test::failure_of([&] {
          if (mm == memory_model::usm) {
            const auto ptr = [&](auto& v, int pos) { return c.short_operand == pos ? nullptr : v.data(); };
            lapack::gesvd(q, c.ju, c.jv, c.m, c.n, ptr(a, 6), c.lda, ptr(s, 8), ptr(u, 9), c.ldu, ptr(vt, 11), c.ldvt,
                          pad.data(), scratch, {})
                .wait();
          } else {
            sycl::buffer<T, 1> ba(a.data(), a.size()), bu(u.data(), u.size()), bvt(vt.data(), vt.size()),
                bp(pad.data(), pad.size());
            sycl::buffer<R, 1> bs(s.data(), s.size());
            lapack::gesvd(q, c.ju, c.jv, c.m, c.n, ba, c.lda, bs, bu, c.ldu, bvt, c.ldvt, bp, scratch);
          }
        });
        EXPECT_EQ(f.routine, "gesvd");
        EXPECT_EQ(f.position, c.position);
        EXPECT_EQ(f.what, qorv_test::illegal_argument_text("gesvd", c.position));
      }
}

// A NaN keeps the bidiagonal QR iteration from converging: the host LAPACK reports info > 0. The call
// throws it where it waits for the result (USM off the CPU), the asynchronous handler receives it
// otherwise; never a silent success. The unconverged superdiagonal is where LAPACK leaves it, in the
// scratchpad: work[1..k-1] for the real types, rwork[0..k-2] (behind the work array) for the complex.
TYPED_TEST(Gesvd, ReportsAConvergenceFailure) {
  using T = TypeParam;
  using R = real_t<T>;
  const long m = 6, n = 5, k = 5;
  // The host LAPACK on the same matrix and work length: the oracle of the superdiagonal.
  std::vector<T> ha = random_matrix<T>(m, n, m, 77), hu(m * k), hvt(k * n), hw(1);
  ha[8] = qorv_test::nan_value<T>();
  std::vector<R> hs(k), hrw(5 * k);
  long hm = m, hn = n, hk = k, lwork = -1, hinfo = 0;
  const auto host_call = [&] {
    if constexpr (lapack::is_complex_v<T>)
      host_gesvd("S", "S", &hm, &hn, ha.data(), &hm, hs.data(), hu.data(), &hm, hvt.data(), &hk, hw.data(), &lwork,
                 hrw.data(), &hinfo, 1, 1);
    else
      host_gesvd("S", "S", &hm, &hn, ha.data(), &hm, hs.data(), hu.data(), &hm, hvt.data(), &hk, hw.data(), &lwork,
                 &hinfo, 1, 1);
  };
  host_call();
  lwork = std::max(1L, static_cast<long>(std::real(hw[0])));
  hw.assign(lwork, T(0));
  host_call();
  ASSERT_GT(hinfo, 0);
  std::vector<R> want(k - 1);
  for (long i = 0; i + 1 < k; ++i) want[i] = lapack::is_complex_v<T> ? hrw[i] : std::real(hw[i + 1]);
  for (device_kind d : both_devices)
    for (memory_model mm : both_models) {
      SCOPED_TRACE(std::string(name_of(d)) + " " + name_of(mm));
      collecting_queue cq(d);
      std::vector<T> a = random_matrix<T>(m, n, m, 77), u(m * k), vt(k * n);
      a[8] = qorv_test::nan_value<T>();
      std::vector<real_t<T>> s(k);
      const long scratch = lapack::gesvd_scratchpad_size<T>(cq.q, jobsvd::S, jobsvd::S, m, n, m, m, k);
      std::vector<T> pad;
      const computation_failures f = computation_failures_of(
          cq, [&] { pad = run_gesvd(cq.q, mm, jobsvd::S, jobsvd::S, m, n, a, m, s, u, m, vt, k, scratch); });
      const bool call_waits = mm == memory_model::usm && d == device_kind::gpu;
      EXPECT_GT(call_waits ? f.thrown : f.delivered, 0);
      EXPECT_EQ(call_waits ? f.delivered : f.thrown, 0);
      if (call_waits) {
        // The throw skipped run_on's copies back: the scratchpad again, kept past the throw.
        auto da = to_device(cq.q, a), du = to_device(cq.q, u), dvt = to_device(cq.q, vt);
        auto ds = to_device(cq.q, s);
        auto dp = to_device(cq.q, std::vector<T>(scratch, T(0)));
        EXPECT_THROW(lapack::gesvd(cq.q, jobsvd::S, jobsvd::S, m, n, da.get(), m, ds.get(), du.get(), m, dvt.get(), k,
                                   dp.get(), scratch, {}),
                     lapack::computation_error);
        pad.assign(scratch, T(0));
        cq.q.memcpy(pad.data(), dp.get(), scratch * sizeof(T)).wait();
      }
      const R* rw = reinterpret_cast<const R*>(pad.data() + lwork);
      for (long i = 0; i + 1 < k; ++i) {
        const R got = lapack::is_complex_v<T> ? rw[i] : std::real(pad[i + 1]);
        EXPECT_TRUE(qorv_test::same_bits(got, want[i]) || (std::isnan(got) && std::isnan(want[i])))
            << "superdiagonal[" << i << "] " << got << " want " << want[i];
      }
    }
}

}  // namespace
}  // namespace svd_test
