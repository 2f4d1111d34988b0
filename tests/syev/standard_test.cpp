// syev, syevd (float, double), heev, heevd (the complex types) and the expert syevx, heevx through the
// public interface on both devices and both memory models: eigenvalues against the host LAPACK,
// the residual and orthogonality of the eigenvectors, every range of the expert drivers with m and
// ifail, the scratchpad layouts, and the faults of the host-copy roads.
#include "eigen_support.hpp"

#include "../common/late_write.hpp"
#include "../common/matrix_kinds.hpp"
#include "../common/stacked_calls.hpp"

#include <qorv/eigen.hpp>
#include <sycl/ext/standin/testing.hpp>

namespace eigen_test {
namespace {

template <typename T>
class StandardEigen : public ::testing::Test {};
TYPED_TEST_SUITE(StandardEigen, element_types);

// The QR-iteration (dc false) or divide-and-conquer driver of T.
template <typename T>
long standard_scratch(sycl::queue& q, bool dc, bool vectors, uplo ul, long n, long lda) {
  if constexpr (is_complex_v<T>)
    return dc ? lapack::heevd_scratchpad_size<T>(q, vectors ? job::vec : job::novec, ul, n, lda)
              : lapack::heev_scratchpad_size<T>(q, vectors ? compz::vectors : compz::novectors, ul, n, lda);
  else
    return dc ? lapack::syevd_scratchpad_size<T>(q, vectors ? job::vec : job::novec, ul, n, lda)
              : lapack::syev_scratchpad_size<T>(q, vectors ? compz::vectors : compz::novectors, ul, n, lda);
}

template <typename T>
void standard(sycl::queue& q, memory_model mm, bool dc, bool vectors, uplo ul, long n, std::vector<T>& a, long lda,
              std::vector<real_t<T>>& w, std::vector<T>& pad) {
  const long size = static_cast<long>(pad.size());
  const job jv = vectors ? job::vec : job::novec;
  const compz cv = vectors ? compz::vectors : compz::novectors;
  run(
      q, mm,
      [&](T* pa, real_t<T>* pw, T* ps) {
        if constexpr (is_complex_v<T>)
          return dc ? lapack::heevd(q, jv, ul, n, pa, lda, pw, ps, size) : lapack::heev(q, cv, ul, n, pa, lda, pw, ps, size);
        else
          return dc ? lapack::syevd(q, jv, ul, n, pa, lda, pw, ps, size) : lapack::syev(q, cv, ul, n, pa, lda, pw, ps, size);
      },
      [&](auto& ba, auto& bw, auto& bs) {
        if constexpr (is_complex_v<T>)
          dc ? lapack::heevd(q, jv, ul, n, ba, lda, bw, bs, size) : lapack::heev(q, cv, ul, n, ba, lda, bw, bs, size);
        else
          dc ? lapack::syevd(q, jv, ul, n, ba, lda, bw, bs, size) : lapack::syev(q, cv, ul, n, ba, lda, bw, bs, size);
      },
      a, w, pad);
}

TYPED_TEST(StandardEigen, EigenpairsMatchTheHostLapack) {
  using T = TypeParam;
  using R = real_t<T>;
  struct shape {
    long n, lda;
  };
  const shape shapes[] = {{0, 1}, {1, 1}, {2, 3}, {7, 7}, {33, 36}};
  unsigned seed = 40;
  for (const shape& s : shapes)
    for (bool dc : {false, true})
      for (bool vectors : {false, true}) {
        const uplo ul = (seed & 1) ? uplo::lower : uplo::upper;
        const std::vector<T> a0 = hermitian<T>(s.n, s.lda, ++seed);
        const std::vector<R> want = host_eigenvalues<T>(s.n, a0, s.lda);
        const double anorm = norm1(s.n, s.n, a0, s.lda);
        for (device_kind d : both_devices)
          for (memory_model mm : both_models) {
            sycl::queue q = make_queue(d);
            SCOPED_TRACE(where(d, mm, s.n) + (dc ? " d&c" : " qr") + (vectors ? " V" : " N"));
            std::vector<T> a = a0, pad(standard_scratch<T>(q, dc, vectors, ul, s.n, s.lda));
            std::vector<R> w(std::max(1L, s.n));
            standard<T>(q, mm, dc, vectors, ul, s.n, a, s.lda, w, pad);
            EXPECT_LT(eigenvalue_error<T>(s.n, s.n, w, want, anorm), qorv_test::residual_threshold);
            if (vectors) {
              EXPECT_LT(eigen_residual<T>(s.n, s.n, a0, s.lda, a, s.lda, w), qorv_test::residual_threshold);
              EXPECT_LT(orthogonality<T>(s.n, s.n, a, s.lda), qorv_test::residual_threshold);
            }
            // Rows lda - n below each column travel both ways on the host-copy road unchanged.
            for (long j = 0; j < s.n; ++j)
              for (long i = s.n; i < s.lda; ++i) ASSERT_TRUE(qorv_test::same_bits(a[i + j * s.lda], a0[i + j * s.lda]));
          }
      }
}

// LAPACK's matrix kinds, Hermitian positive definite (a zero-column kind empties the row as well, so
// 0 is an eigenvalue), through the QR-iteration and divide-and-conquer drivers with eigenvectors: the
// eigenvalues against the host's, ||A Z - Z W||_1 / (n ||A||_1 eps) and ||I - Z^H Z||_1 / (n eps),
// eps of the real type, below residual_threshold for the ill-conditioned and the scaled kinds alike.
TYPED_TEST(StandardEigen, LapackMatrixKinds) {
  using T = TypeParam;
  using R = real_t<T>;
  const long n = 20, lda = 22;
  for (qorv_test::lapack_kind kind : qorv_test::all_lapack_kinds) {
    const std::vector<T> a0 =
        qorv_test::lapack_matrix<T>(kind, n, n, lda, 47, qorv_test::make_value<T>(-77.0, 5.0), true);
    const std::vector<R> want = host_eigenvalues<T>(n, a0, lda);
    const double anorm = norm1(n, n, a0, lda);
    for (bool dc : {false, true})
      for (device_kind d : both_devices)
        for (memory_model mm : both_models) {
          sycl::queue q = make_queue(d);
          const uplo ul = dc ? uplo::lower : uplo::upper;
          SCOPED_TRACE(where(d, mm, n) + (dc ? " d&c " : " qr ") + qorv_test::name_of(kind));
          std::vector<T> a = a0, pad(standard_scratch<T>(q, dc, true, ul, n, lda));
          std::vector<R> w(n);
          standard<T>(q, mm, dc, true, ul, n, a, lda, w, pad);
          EXPECT_LT(eigenvalue_error<T>(n, n, w, want, anorm), qorv_test::residual_threshold);
          EXPECT_LT(eigen_residual<T>(n, n, a0, lda, a, lda, w), qorv_test::residual_threshold);
          EXPECT_LT(orthogonality<T>(n, n, a, lda), qorv_test::residual_threshold);
        }
  }
}

// Around the size where the double-precision divide-and-conquer road of code-6 devices branches off:
// every device takes the reference road and gives LAPACK's accuracy.
TYPED_TEST(StandardEigen, AroundTheOptimizedBranchPoint) {
  using T = TypeParam;
  using R = real_t<T>;
  for (long n : {512L, 513L}) {
    const std::vector<T> a0 = hermitian<T>(n, n, 7 + n);
    const std::vector<R> want = host_eigenvalues<T>(n, a0, n);
    const double anorm = norm1(n, n, a0, n);
    for (device_kind d : both_devices) {
      const memory_model mm = n == 512 ? memory_model::usm : memory_model::buffer;
      sycl::queue q = make_queue(d);
      SCOPED_TRACE(where(d, mm, n));
      std::vector<T> a = a0, pad(standard_scratch<T>(q, true, true, uplo::lower, n, n));
      std::vector<R> w(n);
      standard<T>(q, mm, true, true, uplo::lower, n, a, n, w, pad);
      EXPECT_LT(eigenvalue_error<T>(n, n, w, want, anorm), qorv_test::residual_threshold);
      EXPECT_LT(eigen_residual<T>(n, n, a0, n, a, n, w), qorv_test::residual_threshold);
      EXPECT_LT(orthogonality<T>(n, n, a, n), qorv_test::residual_threshold);
    }
  }
}

// ---- Expert drivers -----------------------------------------------------------------------------

template <typename T>
struct expert_call {
  compz jobz;
  rangev range;
  uplo ul;
  long n, lda;
  real_t<T> vl, vu;
  long il, iu;
  long ldz;
};

template <typename T>
long expert_scratch(sycl::queue& q, const expert_call<T>& c) {
  if constexpr (is_complex_v<T>)
    return lapack::heevx_scratchpad_size<T>(q, c.jobz, c.range, c.ul, c.n, c.lda, c.vl, c.vu, c.il, c.iu, 0, c.ldz);
  else
    return lapack::syevx_scratchpad_size<T>(q, c.jobz, c.range, c.ul, c.n, c.lda, c.vl, c.vu, c.il, c.iu, 0, c.ldz);
}

template <typename T>
void expert(sycl::queue& q, memory_model mm, const expert_call<T>& c, std::vector<T>& a, std::vector<long>& m,
            std::vector<real_t<T>>& w, std::vector<T>& z, std::vector<T>& pad) {
  const long size = static_cast<long>(pad.size());
  const real_t<T> tol = 0;
  run(
      q, mm,
      [&](T* pa, long* pm, real_t<T>* pw, T* pz, T* ps) {
        if constexpr (is_complex_v<T>)
          return lapack::heevx(q, c.jobz, c.range, c.ul, c.n, pa, c.lda, c.vl, c.vu, c.il, c.iu, tol, pm, pw, pz, c.ldz,
                               ps, size);
        else
          return lapack::syevx(q, c.jobz, c.range, c.ul, c.n, pa, c.lda, c.vl, c.vu, c.il, c.iu, tol, pm, pw, pz, c.ldz,
                               ps, size);
      },
      [&](auto& ba, auto& bm, auto& bw, auto& bz, auto& bs) {
        if constexpr (is_complex_v<T>)
          lapack::heevx(q, c.jobz, c.range, c.ul, c.n, ba, c.lda, c.vl, c.vu, c.il, c.iu, tol, bm, bw, bz, c.ldz, bs,
                        size);
        else
          lapack::syevx(q, c.jobz, c.range, c.ul, c.n, ba, c.lda, c.vl, c.vu, c.il, c.iu, tol, bm, bw, bz, c.ldz, bs,
                        size);
      },
      a, m, w, z, pad);
}

// The host LAPACK's work figure L for the call.
template <typename T>
long expert_lwork(const expert_call<T>& c) {
  using R = real_t<T>;
  const char jobz = c.jobz == compz::vectors ? 'V' : 'N';
  const char range = c.range == rangev::all ? 'A' : c.range == rangev::values ? 'V' : 'I';
  const char ul = c.ul == uplo::upper ? 'U' : 'L';
  long n = c.n, lda = c.lda, il = c.il, iu = c.iu, ldz = c.ldz, lwork = -1, m = 0, iw = 0, ifail = 0, info = 0;
  R vl = c.vl, vu = c.vu, tol = 0, w{}, rw{};
  T a{}, z{}, q{};
  if constexpr (is_complex_v<T>)
    host_heevx(&jobz, &range, &ul, &n, &a, &lda, &vl, &vu, &il, &iu, &tol, &m, &w, &z, &ldz, &q, &lwork, &rw, &iw,
               &ifail, &info, 1, 1, 1);
  else
    host_syevx(&jobz, &range, &ul, &n, &a, &lda, &vl, &vu, &il, &iu, &tol, &m, &w, &z, &ldz, &q, &lwork, &iw, &ifail,
               &info, 1, 1, 1);
  return static_cast<long>(std::real(q));
}

// The scratchpad pieces behind the work array L: real work 7n reals (complex), 5n + 1 integers,
// ifail n integers, info; each in whole elements of T on 8-byte boundaries. {ifail offset, size}.
template <typename T>
std::pair<long, long> expert_pieces(long lwork, long n) {
  const auto half = [](long x) { return (x + 1) / 2; };
  if constexpr (sizeof(T) == 4) {
    const long w = lwork + lwork % 2;
    return {w + 10 * n + 2, w + 12 * n + 4};
  } else if constexpr (sizeof(T) == 16) {
    const long ifail = lwork + half(7 * n) + half(5 * n + 1);
    return {ifail, ifail + half(n) + 1};
  } else {
    const long ifail = lwork + (is_complex_v<T> ? half(7 * n) : 0) + 5 * n + 1;
    return {ifail, ifail + n + 1};
  }
}

TYPED_TEST(StandardEigen, ExpertDriversOverEveryRange) {
  using T = TypeParam;
  using R = real_t<T>;
  unsigned seed = 700;
  for (long n : {0L, 1L, 7L, 40L}) {
    const long lda = n + 1;
    const std::vector<T> a0 = hermitian<T>(n, lda, ++seed);
    const std::vector<R> all = host_eigenvalues<T>(n, a0, lda);
    const double anorm = norm1(n, n, a0, lda);
    // (vl, vu] around the 2nd .. (n-1)th eigenvalues, and the indices 2 .. n-1 (1 .. n when small).
    const R vl = n >= 3 ? (all[0] + all[1]) / 2 : R(-100), vu = n >= 3 ? (all[n - 2] + all[n - 1]) / 2 : R(100);
    const long il = n >= 3 ? 2 : 1, iu = n >= 3 ? n - 1 : n;
    for (rangev range : {rangev::all, rangev::values, rangev::indices})
      for (compz jobz : {compz::novectors, compz::vectors}) {
        const long first = range == rangev::all ? 0 : il - 1;
        const long want_m = range == rangev::all ? n : iu - il + 1;
        const expert_call<T> c{jobz, range, (seed & 1) ? uplo::upper : uplo::lower, n, lda, vl, vu, il, iu,
                               std::max(1L, n)};
        for (device_kind d : both_devices)
          for (memory_model mm : both_models) {
            sycl::queue q = make_queue(d);
            SCOPED_TRACE(where(d, mm, n) + " range " + std::to_string(int(range)) + " jobz " + std::to_string(int(jobz)));
            std::vector<T> a = a0, z(c.ldz * std::max(1L, n)), pad(expert_scratch<T>(q, c));
            std::vector<long> m(1, -1);
            std::vector<R> w(std::max(1L, n));
            expert<T>(q, mm, c, a, m, w, z, pad);
            ASSERT_EQ(m[0], want_m);
            std::vector<R> want(all.begin() + first, all.begin() + first + want_m);
            EXPECT_LT(eigenvalue_error<T>(n, want_m, w, want, anorm), qorv_test::residual_threshold);
            if (jobz == compz::vectors) {
              EXPECT_LT(eigen_residual<T>(n, want_m, a0, lda, z, c.ldz, w), qorv_test::residual_threshold);
              EXPECT_LT(orthogonality<T>(n, want_m, z, c.ldz), qorv_test::residual_threshold);
              // Every eigenvector converged: ifail, in the scratchpad, holds zeros.
              // (A USM call off the CPU device keeps it at the start: its host copy holds the other pieces.)
              const auto [pieces_at, size] = expert_pieces<T>(expert_lwork<T>(c), n);
              const long at = mm == memory_model::usm && d != device_kind::cpu ? 0 : pieces_at;
              ASSERT_EQ(static_cast<long>(pad.size()), size);
              std::vector<long> ifail(n);
              if (n > 0) std::memcpy(ifail.data(), pad.data() + at, n * sizeof(long));
              for (long v : ifail) EXPECT_EQ(v, 0);
            }
          }
      }
  }
}

// A caller's z that LAPACK lets be short: one element for jobz 'N', m columns for an index range.
// Nothing past it may be written; the guards behind it, and w past the m values found, must survive
// on every road.
TYPED_TEST(StandardEigen, ExpertDriversWriteNothingPastAShortZ) {
  using T = TypeParam;
  using R = real_t<T>;
  const long n = 9, lda = 9, guard = 64;
  const std::vector<T> a0 = hermitian<T>(n, lda, 81);
  const T mark = qorv_test::make_value<T>(-4242.5, 1.5);
  struct shape {
    compz jobz;
    long ldz, il, iu;
  };
  for (const shape& s : {shape{compz::novectors, 1, 1, 1}, shape{compz::vectors, n + 2, 2, 3}})
    for (device_kind d : both_devices)
      for (memory_model mm : both_models) {
        sycl::queue q = make_queue(d);
        SCOPED_TRACE(where(d, mm, n) + " ldz=" + std::to_string(s.ldz));
        const long cols = s.jobz == compz::vectors ? s.iu - s.il + 1 : 1;
        const expert_call<T> c{s.jobz, rangev::indices, uplo::upper, n, lda, 0, 0, s.il, s.iu, s.ldz};
        std::vector<T> a = a0, pad(expert_scratch<T>(q, c));
        std::vector<T> z(s.ldz * cols + guard, mark);
        std::vector<long> m(1);
        std::vector<R> w(n, R(-4242.5));
        if (mm == memory_model::buffer) {
          // A buffer is checked against the footprint itself; the guards live in the same storage.
          std::vector<T> storage = z;
          {
            sycl::buffer<T, 1> whole(storage.data(), storage.size());
            sycl::buffer<T, 1> ba(a.data(), a.size()), bp(pad.data(), pad.size());
            sycl::buffer<long, 1> bm(m.data(), 1);
            sycl::buffer<R, 1> bw(w.data(), w.size());
            if constexpr (is_complex_v<T>)
              lapack::heevx(q, c.jobz, c.range, c.ul, n, ba, lda, R(0), R(0), c.il, c.iu, R(0), bm, bw, whole, c.ldz, bp,
                            static_cast<long>(pad.size()));
            else
              lapack::syevx(q, c.jobz, c.range, c.ul, n, ba, lda, R(0), R(0), c.il, c.iu, R(0), bm, bw, whole, c.ldz, bp,
                            static_cast<long>(pad.size()));
          }
          z = storage;
        } else {
          expert<T>(q, mm, c, a, m, w, z, pad);
        }
        EXPECT_EQ(m[0], s.iu - s.il + 1);
        for (long j = 0; j < cols; ++j)
          for (long i = (s.jobz == compz::vectors ? n : 0); i < s.ldz; ++i)
            ASSERT_TRUE(qorv_test::same_bits(z[i + j * s.ldz], mark)) << "row " << i << " of column " << j;
        for (long x = s.ldz * cols; x < static_cast<long>(z.size()); ++x) ASSERT_TRUE(qorv_test::same_bits(z[x], mark));
        // Of w, too, only the m values found are written.
        for (long i = m[0]; i < n; ++i) ASSERT_TRUE(qorv_test::same_bits(w[i], R(-4242.5))) << "w[" << i << "]";
      }
}

// The pinned host copy of a USM call off the CPU device holds A, the columns of Z the call can fill (none for
// jobz 'N', iu - il + 1 for an index range), the host work and O(n) besides: no n columns of Z that the host
// routine never writes, as much again as A.
TYPED_TEST(StandardEigen, ExpertHostCopyHoldsOnlyTheColumnsOfZItFills) {
  using T = TypeParam;
  using R = real_t<T>;
  namespace standin = sycl::ext::standin;
  const long n = 120, il = 1, iu = 5;
  const std::vector<T> a0 = hermitian<T>(n, n, 83);
  sycl::queue q = make_queue(device_kind::gpu);
  struct shape {
    compz jobz;
    rangev range;
    long columns;
  };
  for (const shape& s : {shape{compz::novectors, rangev::all, 0}, shape{compz::novectors, rangev::indices, 0},
                         shape{compz::vectors, rangev::indices, iu - il + 1}, shape{compz::vectors, rangev::all, n}}) {
    SCOPED_TRACE("jobz " + std::to_string(int(s.jobz)) + " range " + std::to_string(int(s.range)));
    const expert_call<T> c{s.jobz, s.range, uplo::lower, n, n, 0, 0, il, iu, n};
    std::vector<T> a = a0, z(n * n), pad(expert_scratch<T>(q, c));
    std::vector<long> m(1);
    std::vector<R> w(n);
    standin::reset_usm_peak();
    const std::size_t before = standin::live_usm_bytes(sycl::usm::alloc::host);
    expert<T>(q, memory_model::usm, c, a, m, w, z, pad);
    const std::size_t asked = standin::peak_usm_bytes(sycl::usm::alloc::host) - before;
    const long elements = n * n + s.columns * n + expert_lwork<T>(c) + 20 * n + 16;
    EXPECT_LE(asked, elements * sizeof(T));
  }
}

// Each driver on a matrix with another stacked in the rows past it under the same leading dimension
// (USM, off the CPU): what a call on the other writes there meanwhile must stay.
TYPED_TEST(StandardEigen, LeaveTheRowsPastTheMatrixToOtherCalls) {
  using T = TypeParam;
  using R = real_t<T>;
  const long big = 512, lda = big + 3;
  sycl::queue q = make_queue(device_kind::gpu);
  const std::vector<T> whole = hermitian<T>(lda, lda, 90);
  enum class driver { qr, dc, expert };
  for (driver d : {driver::qr, driver::dc, driver::expert}) {
    const auto call = [&](T* a, long n, const auto& go) {
      qorv_test::device_array<R> w(q, n);
      if (d == driver::expert) {
        const expert_call<T> c{compz::vectors, rangev::all, uplo::upper, n, lda, 0, 0, 0, 0, n};
        const long size = expert_scratch<T>(q, c);
        qorv_test::device_array<T> z(q, n * n), pad(q, size);
        qorv_test::device_array<long> m(q, 1);
        go();
        if constexpr (is_complex_v<T>)
          lapack::heevx(q, c.jobz, c.range, c.ul, n, a, lda, R(0), R(0), 0, 0, R(0), m.get(), w.get(), z.get(), n,
                        pad.get(), size).wait_and_throw();
        else
          lapack::syevx(q, c.jobz, c.range, c.ul, n, a, lda, R(0), R(0), 0, 0, R(0), m.get(), w.get(), z.get(), n,
                        pad.get(), size).wait_and_throw();
        return;
      }
      const bool dc = d == driver::dc;
      const long size = standard_scratch<T>(q, dc, true, uplo::upper, n, lda);
      qorv_test::device_array<T> ps(q, size);
      go();
      if constexpr (is_complex_v<T>)
        (dc ? lapack::heevd(q, job::vec, uplo::upper, n, a, lda, w.get(), ps.get(), size)
            : lapack::heev(q, compz::vectors, uplo::upper, n, a, lda, w.get(), ps.get(), size))
            .wait_and_throw();
      else
        (dc ? lapack::syevd(q, job::vec, uplo::upper, n, a, lda, w.get(), ps.get(), size)
            : lapack::syev(q, compz::vectors, uplo::upper, n, a, lda, w.get(), ps.get(), size))
            .wait_and_throw();
    };
    qorv_test::expect_rows_past_the_matrix_kept(q, whole, lda, big, call, "driver " + std::to_string(int(d)));
  }
}

// Without eigenvectors the drivers read and destroy the uplo triangle alone (the expert drivers whatever jobz,
// their vectors going to z): what the caller writes into the other triangle while they run must stay
// (other_triangle_overwritten, USM off the CPU).
TYPED_TEST(StandardEigen, OtherTriangleWrittenMeanwhileKeepsItsValues) {
  using T = TypeParam;
  using R = real_t<T>;
  const long n = 100;
  sycl::queue q = make_queue(device_kind::gpu);
  const std::vector<T> input = hermitian<T>(n, n, 95);
  enum class driver { qr, dc, expert_novectors, expert_vectors };
  for (driver d : {driver::qr, driver::dc, driver::expert_novectors, driver::expert_vectors})
    for (bool shared : {false, true})
      for (uplo ul : {uplo::upper, uplo::lower}) {
        SCOPED_TRACE("driver " + std::to_string(int(d)) + (shared ? " shared" : " device") +
                     (ul == uplo::upper ? " upper" : " lower"));
        qorv_test::device_array<R> w(q, n);
        qorv_test::device_array<T> z(q, n * n);
        qorv_test::device_array<long> m(q, 1);
        const bool expert_driver = d == driver::expert_novectors || d == driver::expert_vectors;
        const expert_call<T> c{d == driver::expert_vectors ? compz::vectors : compz::novectors, rangev::all, ul, n, n,
                               0, 0, 0, 0, n};
        const bool dc = d == driver::dc;
        const long size = expert_driver ? expert_scratch<T>(q, c) : standard_scratch<T>(q, dc, false, ul, n, n);
        qorv_test::device_array<T> pad(q, size);
        const auto call = [&](T* a) {
          if (expert_driver) {
            if constexpr (is_complex_v<T>)
              lapack::heevx(q, c.jobz, c.range, ul, n, a, n, R(0), R(0), 0, 0, R(0), m.get(), w.get(), z.get(), n,
                            pad.get(), size).wait_and_throw();
            else
              lapack::syevx(q, c.jobz, c.range, ul, n, a, n, R(0), R(0), 0, 0, R(0), m.get(), w.get(), z.get(), n,
                            pad.get(), size).wait_and_throw();
          } else if constexpr (is_complex_v<T>) {
            (dc ? lapack::heevd(q, job::novec, ul, n, a, n, w.get(), pad.get(), size)
                : lapack::heev(q, compz::novectors, ul, n, a, n, w.get(), pad.get(), size))
                .wait_and_throw();
          } else {
            (dc ? lapack::syevd(q, job::novec, ul, n, a, n, w.get(), pad.get(), size)
                : lapack::syev(q, compz::novectors, ul, n, a, n, w.get(), pad.get(), size))
                .wait_and_throw();
          }
        };
        EXPECT_EQ(other_triangle_overwritten<T>(q, shared, ul, n, input, call), 0);
      }
}

// ---- Scratchpad sizes ---------------------------------------------------------------------------

// The scratchpad of the standard drivers: work, real work, integer work and the 8-byte info slot, in
// whole elements of T, against the host LAPACK's figures for the same arguments.
TYPED_TEST(StandardEigen, ScratchpadHoldsTheHostFiguresAndTheInfoSlot) {
  using T = TypeParam;
  using R = real_t<T>;
  sycl::queue q = make_queue(device_kind::gpu);
  const auto half = [](long x) { return (x + 1) / 2; };
  const auto even = [](long x) { return x + x % 2; };
  for (long n : {0L, 1L, 5L, 64L}) {
    long lwork = -1, lrwork = -1, liwork = -1, iq = 0, info = 0, lda = std::max(1L, n);
    T wq{};
    R rq{}, w{};
    T a{};
    if constexpr (is_complex_v<T>) {
      host_heevd("V", "U", &n, &a, &lda, &w, &wq, &lwork, &rq, &lrwork, &iq, &liwork, &info, 1, 1);
      const long lw = static_cast<long>(std::real(wq)), lr = static_cast<long>(rq);
      const long want = sizeof(T) == 8 ? lw + half(lr) + iq + 1 : lw + half(lr) + half(iq) + 1;
      EXPECT_EQ(lapack::heevd_scratchpad_size<T>(q, job::vec, uplo::upper, n, lda), want) << n;
      // heev: work, max(1, 3n - 2) reals (one at n = 0), then the info slot.
      lwork = -1;
      if constexpr (sizeof(T) == 8)
        qorv_lapack_cheev("V", "U", &n, &a, &lda, &w, &wq, &lwork, &rq, &info, 1, 1);
      else
        qorv_lapack_zheev("V", "U", &n, &a, &lda, &w, &wq, &lwork, &rq, &info, 1, 1);
      EXPECT_EQ(lapack::heev_scratchpad_size<T>(q, compz::vectors, uplo::upper, n, lda),
                static_cast<long>(std::real(wq)) + half(std::max(1L, 3 * n - 2)) + 1)
          << n;
    } else {
      host_syevd("V", "U", &n, &a, &lda, &w, &wq, &lwork, &iq, &liwork, &info, 1, 1);
      const long lw = static_cast<long>(wq);
      const long want = sizeof(T) == 4 ? even(lw) + 2 * iq + 2 : lw + iq + 1;
      EXPECT_EQ(lapack::syevd_scratchpad_size<T>(q, job::vec, uplo::upper, n, lda), want) << n;
      // syev: work, then the info slot (float: from the next even element).
      lwork = -1;
      if constexpr (sizeof(T) == 4)
        qorv_lapack_ssyev("V", "U", &n, &a, &lda, &w, &wq, &lwork, &info, 1, 1);
      else
        qorv_lapack_dsyev("V", "U", &n, &a, &lda, &w, &wq, &lwork, &info, 1, 1);
      const long lq = static_cast<long>(wq);
      EXPECT_EQ(lapack::syev_scratchpad_size<T>(q, compz::vectors, uplo::upper, n, lda),
                sizeof(T) == 4 ? even(lq) + 2 : lq + 1)
          << n;
    }
  }
}

// Off the CPU device a USM call up to order 512 solves on a host copy whose pinned block holds the
// host LAPACK's work arrays beside the copies, so it takes a scratchpad of the info slot alone and
// writes nothing past it (it asked for the host figures on the device as well, which nothing touched).
TYPED_TEST(StandardEigen, HostCopyRoadTakesTheInfoSlotAlone) {
  using T = TypeParam;
  using R = real_t<T>;
  sycl::queue q = make_queue(device_kind::gpu);
  const long slot = sizeof(T) == 4 ? 2 : 1, guard = 8;
  for (long n : {0L, 1L, 7L, 40L})
    for (bool dc : {false, true})
      for (bool vectors : {false, true}) {
        SCOPED_TRACE(::testing::Message() << "n=" << n << (dc ? " d&c" : " qr") << (vectors ? " V" : " N"));
        const long lda = std::max(1L, n);
        const std::vector<T> a0 = hermitian<T>(n, lda, 90 + n);
        std::vector<T> a = a0, fill(slot + guard), pad;
        std::vector<R> w(std::max(1L, n));
        std::memset(static_cast<void*>(fill.data()), 0x5A, fill.size() * sizeof(T));
        pad = fill;
        run(
            q, memory_model::usm,
            [&](T* pa, R* pw, T* ps) {
              const job jv = vectors ? job::vec : job::novec;
              const compz cv = vectors ? compz::vectors : compz::novectors;
              if constexpr (is_complex_v<T>)
                return dc ? lapack::heevd(q, jv, uplo::upper, n, pa, lda, pw, ps, slot)
                          : lapack::heev(q, cv, uplo::upper, n, pa, lda, pw, ps, slot);
              else
                return dc ? lapack::syevd(q, jv, uplo::upper, n, pa, lda, pw, ps, slot)
                          : lapack::syev(q, cv, uplo::upper, n, pa, lda, pw, ps, slot);
            },
            [](auto&...) {}, a, w, pad);
        EXPECT_LT(eigenvalue_error<T>(n, n, w, host_eigenvalues<T>(n, a0, lda), norm1(n, n, a0, lda)),
                  qorv_test::residual_threshold);
        long info = -1;
        std::memcpy(&info, pad.data(), sizeof info);
        EXPECT_EQ(info, 0);
        EXPECT_EQ(std::memcmp(pad.data() + slot, fill.data() + slot, guard * sizeof(T)), 0);
      }
}

// The expert drivers' host copy holds work, real work and integer work as well: a USM call off the
// CPU device takes a scratchpad of ifail (which it writes with eigenvectors) and the info slot alone.
TYPED_TEST(StandardEigen, ExpertHostCopyRoadTakesIfailAndTheInfoSlot) {
  using T = TypeParam;
  using R = real_t<T>;
  sycl::queue q = make_queue(device_kind::gpu);
  const long each = static_cast<long>(sizeof(T)), guard = 8;
  for (long n : {1L, 7L, 40L})
    for (compz jobz : {compz::novectors, compz::vectors}) {
      SCOPED_TRACE(::testing::Message() << "n=" << n << " jobz " << int(jobz));
      const long ifail = (8 * n + each - 1) / each, used = ifail + (8 + each - 1) / each;
      const expert_call<T> c{jobz, rangev::all, uplo::lower, n, n, 0, 0, 1, n, n};
      const std::vector<T> a0 = hermitian<T>(n, n, 50 + n);
      std::vector<T> a = a0, z(n * n), fill(used + guard), pad;
      std::memset(static_cast<void*>(fill.data()), 0x5A, fill.size() * sizeof(T));
      pad = fill;
      std::vector<long> m(1, -1);
      std::vector<R> w(n);
      run(
          q, memory_model::usm,
          [&](T* pa, long* pm, R* pw, T* pz, T* ps) {
            if constexpr (is_complex_v<T>)
              return lapack::heevx(q, c.jobz, c.range, c.ul, n, pa, n, c.vl, c.vu, c.il, c.iu, R(0), pm, pw, pz, n, ps,
                                   used);
            else
              return lapack::syevx(q, c.jobz, c.range, c.ul, n, pa, n, c.vl, c.vu, c.il, c.iu, R(0), pm, pw, pz, n, ps,
                                   used);
          },
          [](auto&...) {}, a, m, w, z, pad);
      ASSERT_EQ(m[0], n);
      EXPECT_LT(eigenvalue_error<T>(n, n, w, host_eigenvalues<T>(n, a0, n), norm1(n, n, a0, n)),
                qorv_test::residual_threshold);
      std::vector<long> slots(n + 1);
      std::memcpy(slots.data(), pad.data(), n * sizeof(long));
      std::memcpy(slots.data() + n, pad.data() + ifail, sizeof(long));
      for (long v = 0; v < n && jobz == compz::vectors; ++v) EXPECT_EQ(slots[v], 0) << "ifail " << v;
      EXPECT_EQ(slots[n], 0) << "info";
      EXPECT_EQ(std::memcmp(pad.data() + used, fill.data() + used, guard * sizeof(T)), 0);
    }
}

// Single-precision divide and conquer from n = 2895 on: the host's workspace answers (1 + 6n + 2n^2 work, and
// for heevd as many real work elements) pass 2^24 and come rounded to a float, below what the host routine then
// demands of the length it is handed. A diagonal matrix keeps the run short; its eigenvalues are its diagonal.
TEST(StandardEigenSingle, WorkAnswersPastTwoToThe24) {
  const long n = 2900;
  for (device_kind d : both_devices) {
    sycl::queue q = make_queue(d);
    SCOPED_TRACE(where(d, memory_model::usm, n));
    auto check = [&](auto zero, const char* what) {
      using T = decltype(zero);
      SCOPED_TRACE(what);
      std::vector<T> a(n * n);
      for (long i = 0; i < n; ++i) a[i + i * n] = T(float(n - i));
      std::vector<float> w(n, -1.0f);
      std::vector<T> pad(standard_scratch<T>(q, true, true, uplo::lower, n, n));
      standard<T>(q, memory_model::usm, true, true, uplo::lower, n, a, n, w, pad);
      for (long i = 0; i < n; i += 579) EXPECT_EQ(w[i], float(i + 1)) << i;
    };
    check(0.0f, "syevd");
    check(std::complex<float>(), "heevd");
  }
}

// Called with no dependencies on an in-order queue, syevd and heevd start after the work submitted before
// them, which here writes a late (shared memory, which the GPU's host-copy road uploads on the calling
// thread): the eigenpairs equal those of a call on the written values.
TYPED_TEST(StandardEigen, UsmCallsOnAnInOrderQueueStartAfterEarlierWork) {
  using T = TypeParam;
  using R = real_t<T>;
  const long n = 20;
  const std::vector<T> input = qorv_test::dominant_matrix<T>(n);
  for (device_kind d : both_devices) {
    SCOPED_TRACE(name_of(d));
    sycl::queue q = qorv_test::in_order_queue(d);
    const long size = standard_scratch<T>(q, true, true, uplo::lower, n, n);
    auto solve = [&](bool late) {
      R* w = sycl::malloc_shared<R>(n, q);
      T* pad = sycl::malloc_shared<T>(size, q);
      std::vector<T> out = qorv_test::in_place_after(q, input, std::vector<T>(input.size(), T(0)), late, [&](T* a) {
        if constexpr (is_complex_v<T>)
          lapack::heevd(q, job::vec, uplo::lower, n, a, n, w, pad, size);
        else
          lapack::syevd(q, job::vec, uplo::lower, n, a, n, w, pad, size);
      });
      for (long i = 0; i < n; ++i) out.push_back(T(w[i]));
      sycl::free(pad, q);
      sycl::free(w, q);
      return out;
    };
    const std::vector<T> late = solve(true), at_once = solve(false);
    long differ = 0;
    for (std::size_t i = 0; i < late.size(); ++i) differ += !qorv_test::same_bits(late[i], at_once[i]);
    EXPECT_EQ(differ, 0);
  }
}

// Worked examples of the host-copy layouts (elements of T): where each piece of the pinned host copy
// goes, for given host figures.
TEST(EigenLayouts, HostCopyPiecesOfTheWorkedExamples) {
  using namespace tavrin::qorv::lapack::internal;
  // syevd, lwork 5, liwork 3, n 2, lda 2: float puts iwork at the even element after A, w, work.
  EXPECT_EQ((eigen_host_copy_layout<float, float>(2, 2, 5, 0, 3).iwork), 12);
  EXPECT_EQ((eigen_host_copy_layout<float, float>(2, 2, 5, 0, 3).size), 12 + 6 + 2);
  EXPECT_EQ((eigen_host_copy_layout<double, double>(2, 2, 5, 0, 3).size), 4 + 2 + 5 + 3 + 1);
  // heev at n = 0: max(1, 3n - 2) reals of real work, and the info slot after them.
  const eigen_host_layout h0 = eigen_host_copy_layout<std::complex<float>, float>(0, 1, 3, heev_rwork(0), 0);
  EXPECT_EQ(h0.rwork, 3);
  EXPECT_EQ(h0.info, 4);
  EXPECT_EQ(h0.size, 5);
  // sytrd: float n = 2, lda = 2, lwork = 1: D 4, E 6, TAU 7, WORK 8, INFO 10, 12 in all.
  const tridiagonal_host_layout t = tridiagonal_host_copy_layout<float, float>(2, 2, 1);
  EXPECT_EQ(t.d, 4);
  EXPECT_EQ(t.e, 6);
  EXPECT_EQ(t.tau, 7);
  EXPECT_EQ(t.work, 8);
  EXPECT_EQ(t.info, 10);
  EXPECT_EQ(t.size, 12);
  // hetrd: std::complex<float> n = 3, lda = 3: D 9, E 11, TAU 12, WORK 14, 15 + lwork in all.
  const tridiagonal_host_layout c = tridiagonal_host_copy_layout<std::complex<float>, float>(3, 3, 4);
  EXPECT_EQ(c.d, 9);
  EXPECT_EQ(c.e, 11);
  EXPECT_EQ(c.tau, 12);
  EXPECT_EQ(c.work, 14);
  EXPECT_EQ(c.size, 15 + 4);
  // steqr: float n = 2 'N' (6), float n = 2 ldz = 2 'V' (z 3, work 7, info 10, 12), double (10),
  // std::complex<float> n = 3 ldz = 3 'V' (z 3, work 12, info 14, 15).
  EXPECT_EQ((steqr_host_copy_layout<float, float>('N', 2, 1).info), 4);
  EXPECT_EQ((steqr_host_copy_layout<float, float>('N', 2, 1).size), 6);
  const steqr_host_layout sv = steqr_host_copy_layout<float, float>('V', 2, 2);
  EXPECT_EQ(sv.z, 3);
  EXPECT_EQ(sv.work, 7);
  EXPECT_EQ(sv.info, 10);
  EXPECT_EQ(sv.size, 12);
  EXPECT_EQ((steqr_host_copy_layout<double, double>('V', 2, 2).size), 10);
  const steqr_host_layout cv = steqr_host_copy_layout<std::complex<float>, float>('V', 3, 3);
  EXPECT_EQ(cv.z, 3);
  EXPECT_EQ(cv.work, 12);
  EXPECT_EQ(cv.info, 14);
  EXPECT_EQ(cv.size, 15);
  // syevx, float, L = 7, n = 3, with n columns of Z: the host copy is E(E(lda n) + n + ldz n + L) + 12n + 6.
  EXPECT_EQ((expert_host_copy_layout<float, float>(3, 3, 3, 3, 7, false).size), 30 + 36 + 6);
  EXPECT_EQ((expert_host_copy_layout<std::complex<double>, double>(3, 3, 3, 3, 7, true).size),
            7 + 18 + 4 + 11 + 8 + 2);
}

// The expert scratchpad: the host work figure, then every piece (a float L of 7 with n = 3 takes 48
// floats; std::complex<double> with n = 3 takes L + 22 elements).
TYPED_TEST(StandardEigen, ExpertScratchpadCountsEveryPiece) {
  using T = TypeParam;
  for (device_kind d : both_devices) {
    sycl::queue q = make_queue(d);
    for (long n : {0L, 3L, 10L})
      for (rangev range : {rangev::all, rangev::indices}) {
        const expert_call<T> c{compz::vectors, range, uplo::upper, n, std::max(1L, n), 0, 0, 1, n, std::max(1L, n)};
        EXPECT_EQ(expert_scratch<T>(q, c), expert_pieces<T>(expert_lwork<T>(c), n).second) << n;
      }
  }
  EXPECT_EQ(expert_pieces<float>(7, 3).second, 48);
  EXPECT_EQ(expert_pieces<std::complex<double>>(7, 3).second, 7 + 22);
}

}  // namespace
}  // namespace eigen_test
