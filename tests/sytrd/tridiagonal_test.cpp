// sytrd, hetrd and steqr through the public interface on both devices and both memory models: the
// reduction through ||A - Q T Q^H|| with Q formed by the host LAPACK, the QR iteration against the
// host LAPACK for each compz, rows of z beyond n left alone, and the empty problem.
#include "../syev/eigen_support.hpp"
#include "../common/stacked_calls.hpp"

namespace eigen_test {
namespace {

template <typename T>
class Tridiagonal : public ::testing::Test {};
TYPED_TEST_SUITE(Tridiagonal, element_types);

template <typename T>
long tridiagonal_scratch(sycl::queue& q, uplo ul, long n, long lda) {
  if constexpr (is_complex_v<T>)
    return lapack::hetrd_scratchpad_size<T>(q, ul, n, lda);
  else
    return lapack::sytrd_scratchpad_size<T>(q, ul, n, lda);
}

template <typename T>
void tridiagonal(sycl::queue& q, memory_model mm, uplo ul, long n, std::vector<T>& a, long lda,
                 std::vector<real_t<T>>& d, std::vector<real_t<T>>& e, std::vector<T>& tau, std::vector<T>& pad) {
  const long size = static_cast<long>(pad.size());
  run(
      q, mm,
      [&](T* pa, real_t<T>* pd, real_t<T>* pe, T* pt, T* ps) {
        if constexpr (is_complex_v<T>)
          return lapack::hetrd(q, ul, n, pa, lda, pd, pe, pt, ps, size);
        else
          return lapack::sytrd(q, ul, n, pa, lda, pd, pe, pt, ps, size);
      },
      [&](auto& ba, auto& bd, auto& be, auto& bt, auto& bs) {
        if constexpr (is_complex_v<T>)
          lapack::hetrd(q, ul, n, ba, lda, bd, be, bt, bs, size);
        else
          lapack::sytrd(q, ul, n, ba, lda, bd, be, bt, bs, size);
      },
      a, d, e, tau, pad);
}

// Q of the reduction left in a and tau, formed by the host LAPACK (n x n, leading dimension n).
template <typename T>
std::vector<T> host_q(uplo ul, long n, const std::vector<T>& a, long lda, std::vector<T> tau) {
  std::vector<T> q(std::max(1L, n * n));
  for (long j = 0; j < n; ++j)
    for (long i = 0; i < n; ++i) q[i + j * n] = a[i + j * lda];
  const char c = ul == uplo::upper ? 'U' : 'L';
  long nn = n, ld = std::max(1L, n), lwork = -1, info = 0;
  T w{};
  tau.resize(std::max(1L, n));
  if constexpr (is_complex_v<T>) {
    host_ungtr(&c, &nn, q.data(), &ld, tau.data(), &w, &lwork, &info, 1);
    lwork = std::max(1L, static_cast<long>(std::real(w)));
    std::vector<T> work(lwork);
    host_ungtr(&c, &nn, q.data(), &ld, tau.data(), work.data(), &lwork, &info, 1);
  } else {
    host_orgtr(&c, &nn, q.data(), &ld, tau.data(), &w, &lwork, &info, 1);
    lwork = std::max(1L, static_cast<long>(w));
    std::vector<T> work(lwork);
    host_orgtr(&c, &nn, q.data(), &ld, tau.data(), work.data(), &lwork, &info, 1);
  }
  return q;
}

TYPED_TEST(Tridiagonal, ReductionReproducesTheMatrix) {
  using T = TypeParam;
  using R = real_t<T>;
  unsigned seed = 300;
  for (long n : {1L, 2L, 9L, 40L})
    for (uplo ul : {uplo::upper, uplo::lower}) {
      const long lda = n + 3;
      const std::vector<T> a0 = hermitian<T>(n, lda, ++seed);
      const double anorm = norm1(n, n, a0, lda);
      for (device_kind dev : both_devices)
        for (memory_model mm : both_models) {
          sycl::queue q = make_queue(dev);
          SCOPED_TRACE(where(dev, mm, n) + (ul == uplo::upper ? " U" : " L"));
          std::vector<T> a = a0, tau(std::max(1L, n - 1)), pad(tridiagonal_scratch<T>(q, ul, n, lda));
          std::vector<R> d(n), e(std::max(1L, n - 1));
          tridiagonal<T>(q, mm, ul, n, a, lda, d, e, tau, pad);
          const std::vector<T> qm = host_q<T>(ul, n, a, lda, tau);
          // A - Q T Q^H with T = tridiag(e, d, e).
          std::vector<T> qt(n * n, T(0)), r(n * n);
          for (long j = 0; j < n; ++j)
            for (long i = 0; i < n; ++i) {
              T s = qm[i + j * n] * T(d[j]);
              if (j > 0) s += qm[i + (j - 1) * n] * T(e[j - 1]);
              if (j + 1 < n) s += qm[i + (j + 1) * n] * T(e[j]);
              qt[i + j * n] = s;
            }
          for (long j = 0; j < n; ++j)
            for (long i = 0; i < n; ++i) {
              T s = a0[i + j * lda];
              for (long k = 0; k < n; ++k) s -= qt[i + k * n] * conj(qm[j + k * n]);
              r[i + j * n] = s;
            }
          EXPECT_LT(norm1(n, n, r, n) / (n * anorm * lapack_eps<T>()), qorv_test::residual_threshold);
        }
    }
}

template <typename T>
void steqr(sycl::queue& q, memory_model mm, compz cz, long n, std::vector<real_t<T>>& d, std::vector<real_t<T>>& e,
           std::vector<T>& z, long ldz, std::vector<T>& pad) {
  const long size = static_cast<long>(pad.size());
  run(
      q, mm,
      [&](real_t<T>* pd, real_t<T>* pe, T* pz, T* ps) { return lapack::steqr(q, cz, n, pd, pe, pz, ldz, ps, size); },
      [&](auto& bd, auto& be, auto& bz, auto& bs) { lapack::steqr(q, cz, n, bd, be, bz, ldz, bs, size); }, d, e, z,
      pad);
}

// For each compz against the host LAPACK on the same input; z has ldz > n, and rows n .. ldz-1 of
// each column keep the caller's values (compz 'I' included, where z is not read).
// The reduction of a matrix with another stacked in the rows past it under the same leading dimension
// (USM, off the CPU): what a call on the other writes there meanwhile must stay.
TYPED_TEST(Tridiagonal, LeavesTheRowsPastTheMatrixToOtherCalls) {
  using T = TypeParam;
  using R = real_t<T>;
  const long big = 512, lda = big + 3;
  sycl::queue q = make_queue(device_kind::gpu);
  const auto call = [&](T* a, long n, const auto& go) {
    const long size = tridiagonal_scratch<T>(q, uplo::lower, n, lda);
    qorv_test::device_array<R> d(q, n), e(q, n);
    qorv_test::device_array<T> tau(q, n), pad(q, size);
    go();
    if constexpr (is_complex_v<T>)
      lapack::hetrd(q, uplo::lower, n, a, lda, d.get(), e.get(), tau.get(), pad.get(), size).wait_and_throw();
    else
      lapack::sytrd(q, uplo::lower, n, a, lda, d.get(), e.get(), tau.get(), pad.get(), size).wait_and_throw();
  };
  qorv_test::expect_rows_past_the_matrix_kept(q, hermitian<T>(lda, lda, 91), lda, big, call, "sytrd");
}

// The reduction reads and overwrites the uplo triangle alone: what the caller writes into the other triangle
// while it runs must stay (other_triangle_overwritten, USM off the CPU).
TYPED_TEST(Tridiagonal, OtherTriangleWrittenMeanwhileKeepsItsValues) {
  using T = TypeParam;
  using R = real_t<T>;
  const long n = 100;
  sycl::queue q = make_queue(device_kind::gpu);
  const std::vector<T> input = hermitian<T>(n, n, 96);
  for (bool shared : {false, true})
    for (uplo ul : {uplo::upper, uplo::lower}) {
      SCOPED_TRACE(std::string(shared ? "shared" : "device") + (ul == uplo::upper ? " upper" : " lower"));
      const long size = tridiagonal_scratch<T>(q, ul, n, n);
      qorv_test::device_array<R> d(q, n), e(q, n);
      qorv_test::device_array<T> tau(q, n), pad(q, size);
      const auto call = [&](T* a) {
        if constexpr (is_complex_v<T>)
          lapack::hetrd(q, ul, n, a, n, d.get(), e.get(), tau.get(), pad.get(), size).wait_and_throw();
        else
          lapack::sytrd(q, ul, n, a, n, d.get(), e.get(), tau.get(), pad.get(), size).wait_and_throw();
      };
      EXPECT_EQ(other_triangle_overwritten<T>(q, shared, ul, n, input, call), 0);
    }
}

TYPED_TEST(Tridiagonal, QrIterationMatchesTheHostLapackForEachCompz) {
  using T = TypeParam;
  using R = real_t<T>;
  const T mark = qorv_test::make_value<T>(-4242.5, 1.5);
  unsigned seed = 500;
  for (long n : {1L, 2L, 11L, 60L})
    for (compz cz : {compz::novectors, compz::vectors, compz::initvectors}) {
      std::mt19937 gen(++seed);
      std::vector<R> d0 = qorv_test::random_values<R>(n, gen), e0 = qorv_test::random_values<R>(std::max(1L, n - 1), gen);
      const long ldz = cz == compz::novectors ? 1 : n + 2;
      // compz 'V' starts from an orthogonal (unitary) Q: the reduction of a random matrix.
      std::vector<T> z0(ldz * n, mark);
      if (cz == compz::vectors) {
        std::vector<T> a = hermitian<T>(n, n, seed), tau(std::max(1L, n - 1));
        std::vector<R> dd(n), ee(std::max(1L, n - 1));
        long nn = n, lda = n, lwork = 64 * n, info = 0;
        std::vector<T> work(lwork);
        if constexpr (is_complex_v<T>)
          host_hetrd("U", &nn, a.data(), &lda, dd.data(), ee.data(), tau.data(), work.data(), &lwork, &info, 1);
        else
          host_sytrd("U", &nn, a.data(), &lda, dd.data(), ee.data(), tau.data(), work.data(), &lwork, &info, 1);
        const std::vector<T> qm = host_q<T>(uplo::upper, n, a, n, tau);
        for (long j = 0; j < n; ++j)
          for (long i = 0; i < n; ++i) z0[i + j * ldz] = qm[i + j * n];
      }
      // The host oracle on the same input.
      std::vector<R> dw = d0, ew = e0, work(std::max(1L, 2 * n - 2));
      std::vector<T> zw = z0;
      long nn = n, lz = ldz, info = 0;
      const char c = cz == compz::novectors ? 'N' : cz == compz::vectors ? 'V' : 'I';
      host_steqr(&c, &nn, dw.data(), ew.data(), zw.data(), &lz, work.data(), &info, 1);
      for (device_kind dev : both_devices)
        for (memory_model mm : both_models) {
          sycl::queue q = make_queue(dev);
          SCOPED_TRACE(where(dev, mm, n) + " compz " + c);
          std::vector<R> d = d0, e = e0;
          std::vector<T> z = z0, pad(lapack::steqr_scratchpad_size<T>(q, cz, n, ldz));
          steqr<T>(q, mm, cz, n, d, e, z, ldz, pad);
          for (long i = 0; i < n; ++i) EXPECT_NEAR(d[i], dw[i], 30 * n * lapack_eps<T>() * (1 + std::abs(dw[i])));
          for (long j = 0; j < n && cz != compz::novectors; ++j)
            for (long i = 0; i < ldz; ++i) {
              if (i < n) {
                ASSERT_LT(std::abs(z[i + j * ldz] - zw[i + j * ldz]), 30 * n * lapack_eps<T>()) << i << "," << j;
              } else {
                ASSERT_TRUE(qorv_test::same_bits(z[i + j * ldz], mark)) << "row " << i << " of column " << j;
              }
            }
          if (cz == compz::novectors) {
            ASSERT_TRUE(qorv_test::same_bits(z[0], mark));
          }
        }
    }
}

// n = 0 takes an explicit quick path: the call completes with info 0 in the scratchpad's slot and
// nothing else written, on every device.
TYPED_TEST(Tridiagonal, EmptyProblemsLeaveInfoZero) {
  using T = TypeParam;
  using R = real_t<T>;
  for (device_kind dev : both_devices)
    for (memory_model mm : both_models) {
      sycl::queue q = make_queue(dev);
      SCOPED_TRACE(where(dev, mm, 0));
      {
        std::vector<T> a(1, T(3)), tau(1, T(5)), pad(tridiagonal_scratch<T>(q, uplo::lower, 0, 1));
        std::vector<R> d(1, R(7)), e(1, R(9));
        std::memset(static_cast<void*>(pad.data()), 0x5A, pad.size() * sizeof(T));
        tridiagonal<T>(q, mm, uplo::lower, 0, a, 1, d, e, tau, pad);
        // A USM call off the CPU device runs on a host copy, whose work area is in the pinned block: its
        // scratchpad holds the info slot alone, at its start.
        const bool slot_alone = dev != device_kind::cpu && mm == memory_model::usm;
        long info = -1;
        std::memcpy(&info,
                    slot_alone ? reinterpret_cast<const char*>(pad.data())
                               : reinterpret_cast<const char*>(pad.data() + pad.size()) - 8 - (sizeof(T) == 16 ? 8 : 0),
                    8);
        EXPECT_EQ(info, 0);
        EXPECT_EQ(a[0], T(3));
        EXPECT_EQ(d[0], R(7));
      }
      for (compz cz : {compz::novectors, compz::vectors, compz::initvectors}) {
        std::vector<T> z(1, T(3)), pad(lapack::steqr_scratchpad_size<T>(q, cz, 0, 1));
        std::vector<R> d(1, R(7)), e(1, R(9));
        EXPECT_EQ(static_cast<long>(pad.size()), sizeof(T) == 4 ? 2 : 1);
        std::memset(static_cast<void*>(pad.data()), 0x5A, pad.size() * sizeof(T));
        steqr<T>(q, mm, cz, 0, d, e, z, 1, pad);
        long info = -1;
        std::memcpy(&info, pad.data(), 8);
        EXPECT_EQ(info, 0);
        EXPECT_EQ(z[0], T(3));
      }
    }
}

// Off the CPU device a USM call solves on a host copy whose pinned block holds the host routine's
// work array beside the copies, so it takes a scratchpad of the info slot alone, writes nothing past
// it and gives what a call on the queried scratchpad gives (it asked for the work area on the device
// as well, which nothing touched).
TYPED_TEST(Tridiagonal, HostCopyRoadTakesTheInfoSlotAlone) {
  using T = TypeParam;
  using R = real_t<T>;
  sycl::queue q = make_queue(device_kind::gpu);
  const long slot = sizeof(T) == 4 ? 2 : 1, guard = 8;
  std::vector<T> fill(slot + guard);
  std::memset(static_cast<void*>(fill.data()), 0x5A, fill.size() * sizeof(T));
  const auto check_slot = [&](const std::vector<T>& pad) {
    long info = -1;
    std::memcpy(&info, pad.data(), sizeof info);
    EXPECT_EQ(info, 0);
    EXPECT_EQ(std::memcmp(pad.data() + slot, fill.data() + slot, guard * sizeof(T)), 0);
  };
  for (long n : {1L, 7L, 40L}) {
    SCOPED_TRACE(::testing::Message() << "n=" << n);
    const std::vector<T> a0 = hermitian<T>(n, n, 30 + n);
    std::vector<T> a = a0, tau(n), pad = fill, want_a = a0, want_tau(n), full(tridiagonal_scratch<T>(q, uplo::upper, n, n));
    std::vector<R> d(n), e(n), want_d(n), want_e(n);
    tridiagonal<T>(q, memory_model::usm, uplo::upper, n, want_a, n, want_d, want_e, want_tau, full);
    run(
        q, memory_model::usm,
        [&](T* pa, R* pd, R* pe, T* pt, T* ps) {
          if constexpr (is_complex_v<T>)
            return lapack::hetrd(q, uplo::upper, n, pa, n, pd, pe, pt, ps, slot);
          else
            return lapack::sytrd(q, uplo::upper, n, pa, n, pd, pe, pt, ps, slot);
        },
        [](auto&...) {}, a, d, e, tau, pad);
    EXPECT_EQ(a, want_a);
    EXPECT_EQ(d, want_d);
    check_slot(pad);
    for (compz cz : {compz::novectors, compz::vectors, compz::initvectors}) {
      std::vector<T> z(n * n, T(0)), want_z = z;
      for (long i = 0; i < n; ++i) z[i + i * n] = want_z[i + i * n] = T(1);
      std::vector<R> dd = want_d, ee = want_e, want_dd = want_d, want_ee = want_e;
      std::vector<T> spad = fill, sfull(lapack::steqr_scratchpad_size<T>(q, cz, n, n));
      steqr<T>(q, memory_model::usm, cz, n, want_dd, want_ee, want_z, n, sfull);
      run(
          q, memory_model::usm,
          [&](R* pd, R* pe, T* pz, T* ps) { return lapack::steqr(q, cz, n, pd, pe, pz, n, ps, slot); },
          [](auto&...) {}, dd, ee, z, spad);
      EXPECT_EQ(dd, want_dd);
      EXPECT_EQ(z, want_z);
      check_slot(spad);
    }
  }
}

// The query's 2n - 2 reals of work with eigenvectors: for an order past half the 64-bit range it wrapped
// to a few elements instead of an answer no memory holds.
TYPED_TEST(Tridiagonal, QueryOfAnImpossibleOrderIsNotWrapped) {
  using T = TypeParam;
  sycl::queue q = make_queue(device_kind::gpu);
  const long huge = std::numeric_limits<long>::max();
  for (long n : {huge / 2 + 1, huge})
    for (compz cz : {compz::vectors, compz::initvectors})
      EXPECT_GE(lapack::steqr_scratchpad_size<T>(q, cz, n, n), n) << n;
}

}  // namespace
}  // namespace eigen_test

