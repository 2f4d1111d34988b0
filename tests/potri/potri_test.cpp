// potri: the blocked product stage on its own, the whole inverse against the host LAPACK on both
// devices and both memory models, a zero on the factor's diagonal, argument errors with their
// positions, the scratchpad query, empty matrices and the verbose lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <sycl/sycl.hpp>
#include <sycl/ext/standin/testing.hpp>

#include <qorv/potri.hpp>
#include <qorv/types.hpp>
#include <qorv_sycl_blas_testing.hpp>
#include <tavrin/qorv/lapack.hpp>

#include "../common/argument_errors.hpp"
#include "../common/late_write.hpp"
#include "../common/callable.hpp"
#include "../common/host_lapack.hpp"
#include "../common/matrix_kinds.hpp"
#include "../common/test_kit.hpp"
#include "../common/test_values.hpp"

#include <qorv_core_test.h>
#include "../common/element_types.hpp"

namespace lapack = tavrin::qorv::lapack;
namespace gpu_testing = tavrin::qorv::gpu::testing;
using tavrin::qorv::uplo;
using namespace qorv_test;

namespace {

using qorv_test::element_types;

template <typename T>
T conj_of(const T& x) {
  if constexpr (lapack::is_complex_v<T>) {
    return std::conj(x);
  } else {
    return x;
  }
}

// What lies outside the stored triangle: a value no computation produces.
template <typename T>
T guard() {
  return make_value<T>(-4242.5, 17.25);
}

bool stored(bool upper, long r, long c) { return upper ? r <= c : r >= c; }

// An n x n Hermitian positive definite matrix (leading dimension lda, rows beyond n are guards),
// well conditioned: random entries with both parts set, and a dominant real diagonal.
template <typename T>
std::vector<T> spd_matrix(long n, long lda, unsigned seed) {
  std::mt19937 gen(seed);
  std::vector<T> a(static_cast<std::size_t>(lda * std::max(n, 1L)), guard<T>());
  for (long c = 0; c < n; ++c) {
    for (long r = 0; r < c; ++r) {
      a[r + c * lda] = random_value<T>(gen);
      a[c + r * lda] = conj_of(a[r + c * lda]);
    }
    a[c + c * lda] = make_value<T>(n + 1.0, 0.0);
  }
  return a;
}

// The host factor of a (in the stored triangle; the other triangle keeps guards).
template <typename T>
std::vector<T> host_factor(bool upper, long n, const std::vector<T>& a, long lda) {
  std::vector<T> f = a;
  for (long c = 0; c < n; ++c)
    for (long r = 0; r < n; ++r)
      if (!stored(upper, r, c)) f[r + c * lda] = guard<T>();
  const char u = upper ? 'U' : 'L';
  long info = 0;
  host_potrf(&u, &n, f.data(), &lda, &info, 1);
  EXPECT_EQ(info, 0);
  return f;
}

// The full Hermitian matrix whose stored triangle x holds.
template <typename T>
std::vector<T> full_from(bool upper, long n, const std::vector<T>& x, long lda) {
  std::vector<T> f(static_cast<std::size_t>(n * n));
  for (long c = 0; c < n; ++c)
    for (long r = 0; r < n; ++r) f[r + c * n] = stored(upper, r, c) ? x[r + c * lda] : conj_of(x[c + r * lda]);
  return f;
}

// ||A X - I||_1 / (n ||A||_1 ||X||_1 eps) with X the Hermitian matrix of the stored triangle of x.
template <typename T>
double inverse_residual(bool upper, long n, const std::vector<T>& a, long lda, const std::vector<T>& x) {
  const std::vector<T> af = full_from(upper, n, a, lda), xf = full_from(upper, n, x, lda);
  std::vector<T> r = multiply(n, n, n, af.data(), n, xf.data(), n);
  for (long c = 0; c < n; ++c) r[c + c * n] -= T(1);
  return norm1(n, n, r.data(), n) / (n * norm1(n, n, af.data(), n) * norm1(n, n, xf.data(), n) * lapack_eps<T>());
}

// Elements outside the stored triangle (other triangle, rows beyond n, anything past the matrix)
// that differ bitwise from before.
template <typename T>
long changed_outside(bool upper, long n, long lda, const std::vector<T>& before, const std::vector<T>& after) {
  long changed = 0;
  for (long x = 0; x < static_cast<long>(after.size()); ++x) {
    const long r = x % lda, c = x / lda;
    const bool inside = c < n && r < n && stored(upper, r, c);
    if (!inside && !same_bits(before[x], after[x])) ++changed;
  }
  return changed;
}

// Runs f on a device copy of host data (USM or buffer) and gives the data back.
template <typename T>
std::vector<T> on_device(sycl::queue& q, bool usm, std::vector<T> data, const qorv_test::callable<void(T*)>& with_usm,
                         const qorv_test::callable<void(sycl::buffer<T>&)>& with_buffer) {
  if (usm) {
    T* d = sycl::malloc_device<T>(data.size(), q);
    q.memcpy(d, data.data(), data.size() * sizeof(T)).wait();
    try {
      with_usm(d);
    } catch (...) {
      q.memcpy(data.data(), d, data.size() * sizeof(T)).wait();
      sycl::free(d, q);
      throw;
    }
    q.memcpy(data.data(), d, data.size() * sizeof(T)).wait();
    sycl::free(d, q);
  } else {
    sycl::buffer<T> b(data.data(), sycl::range<1>(data.size()));
    with_buffer(b);
  }
  return data;
}

std::string text_of(const qorv_test::callable<void()>& call) {
  try {
    call();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "no exception";
}

template <typename T>
class Potri : public ::testing::Test {
 protected:
  void SetUp() override { gpu_testing::reset_verbose_depth(); }
};
TYPED_TEST_SUITE(Potri, element_types);

// The product stage alone on the GPU: the stored triangle becomes that of U U^H (upper) or L^H L
// (lower), against a plain triple loop; NaN in the other triangle does not reach the result and,
// like the rows beyond n, is left bit for bit. The sizes cover the empty and one-element
// products, a lone partial block, one full block, and several blocks with a partial last one, in
// 32-wide blocks and in wider ones: one wide block, two (the second row reads no tail), and four
// with a partial last one (every row's tail is read while the next rows run).
TYPED_TEST(Potri, ProductStageMatchesExplicitProduct) {
  using T = TypeParam;
  sycl::queue q = make_queue(device_kind::gpu);
  const T nan = make_value<T>(std::numeric_limits<double>::quiet_NaN(), 1.0);
  const std::pair<long, long> shapes[] = {{0, 32},  {1, 32},  {2, 32},  {7, 32},   {32, 32},
                                          {33, 32}, {70, 32}, {50, 64}, {100, 64}, {230, 64}};
  for (const auto& [n, nb] : shapes) {
    const long lda = n + 3;
    for (const bool upper : {true, false}) {
      std::mt19937 gen(static_cast<unsigned>(n * 2 + upper));
      std::vector<T> a(static_cast<std::size_t>(lda * std::max(n, 1L)), guard<T>());
      for (long c = 0; c < n; ++c)
        for (long r = 0; r < n; ++r) a[r + c * lda] = stored(upper, r, c) ? random_value<T>(gen) : nan;
      // want(r, c) = sum_k t(r, k) conj(t(c, k)) (upper) or sum_k conj(t(k, r)) t(k, c) (lower).
      std::vector<T> want = a;
      for (long c = 0; c < n; ++c)
        for (long r = 0; r < n; ++r) {
          if (!stored(upper, r, c)) continue;
          T s(0);
          for (long k = 0; k < n; ++k) {
            if (upper && k >= c) s += a[r + k * lda] * conj_of(a[c + k * lda]);
            if (!upper && k >= r) s += conj_of(a[k + r * lda]) * a[k + c * lda];
          }
          want[r + c * lda] = s;
        }
      for (const bool usm : {true, false}) {
        SCOPED_TRACE(::testing::Message() << (usm ? "usm" : "buffer") << (upper ? " upper" : " lower") << " n=" << n
                                          << " nb=" << nb);
        const std::vector<T> got = on_device<T>(
            q, usm, a,
            [&](T* d) {
              tavrin::qorv::gpu::internal::lauum_blocked<T>(q, upper, n, lapack::internal::operand(d), lda,
                                                            sycl::event(), nb)
                  .wait();
            },
            [&](sycl::buffer<T>& b) {
              tavrin::qorv::gpu::internal::lauum_blocked<T>(q, upper, n, lapack::internal::operand(b), lda,
                                                            sycl::event(), nb);
            });
        EXPECT_EQ(changed_outside(upper, n, lda, a, got), 0);
        double scale = 1;
        for (long c = 0; c < n; ++c)
          for (long r = 0; r < n; ++r)
            if (stored(upper, r, c)) scale = std::max(scale, static_cast<double>(std::abs(want[r + c * lda])));
        const double tolerance = 4.0 * (n + 1) * lapack_eps<T>() * scale;
        long wrong = 0;
        for (long c = 0; c < n; ++c)
          for (long r = 0; r < n; ++r)
            // Written so that a NaN that leaked into the triangle counts as wrong.
            if (stored(upper, r, c) && !(std::abs(got[r + c * lda] - want[r + c * lda]) <= tolerance)) ++wrong;
        EXPECT_EQ(wrong, 0);
      }
    }
  }
}

// The whole inverse on both devices and both memory models against the host LAPACK's potri of the
// same factor, and as a backward check ||A inv(A) - I|| scaled. Sizes on each side of the block
// width 32 and of the triangular inverse's ladder levels 64 (and 512 for two types).
TYPED_TEST(Potri, InverseMatchesHostLapack) {
  using T = TypeParam;
  std::vector<long> sizes = {1, 5, 32, 33, 64, 65, 100};
  if (std::is_same_v<T, double> || std::is_same_v<T, std::complex<float>>) sizes.push_back(530);
  for (device_kind d : both_devices) {
    sycl::queue q = make_queue(d);
    for (const long n : sizes) {
      const long lda = n + 2;
      const std::vector<T> a = spd_matrix<T>(n, lda, static_cast<unsigned>(n));
      for (const bool upper : {true, false}) {
        const std::vector<T> factor = host_factor(upper, n, a, lda);
        std::vector<T> want = factor;
        const char u = upper ? 'U' : 'L';
        long info = 0;
        host_potri(&u, &n, want.data(), &lda, &info, 1);
        ASSERT_EQ(info, 0);
        const uplo ul = upper ? uplo::upper : uplo::lower;
        const long size = lapack::potri_scratchpad_size<T>(q, ul, n, lda);
        for (const bool usm : {true, false}) {
          // Large sizes on buffers for double alone: there the GPU road copies the triangle in and out
          // by columns longer than a work-group; the rest the memory models share.
          if (n > 512 && !usm && !std::is_same_v<T, double>) continue;
          SCOPED_TRACE(::testing::Message() << name_of(d) << (usm ? " usm" : " buffer") << (upper ? " upper" : " lower")
                                            << " n=" << n);
          const std::vector<T> got = on_device<T>(
              q, usm, factor,
              [&](T* m) {
                // The factor lands only through the dependency (shuffle mode delays it), and the info
                // word starts positive: the call must wait for the one and clear the other.
                const std::size_t bytes = factor.size() * sizeof(T);
                q.memset(m, 0, bytes).wait();
                const sycl::event load = q.memcpy(m, factor.data(), bytes);
                T* scratch = sycl::malloc_device<T>(size, q);
                q.memset(scratch, 0x7f, size * sizeof(T)).wait();
                sycl::event e = lapack::potri(q, ul, n, m, lda, scratch, size, {load});
                EXPECT_EQ(e.get_info<sycl::info::event::command_execution_status>(),
                          sycl::info::event_command_status::complete);
                sycl::free(scratch, q);
              },
              [&](sycl::buffer<T>& m) {
                sycl::buffer<T> scratch{sycl::range<1>(size)};
                lapack::potri(q, ul, n, m, lda, scratch, size);
              });
          EXPECT_EQ(changed_outside(upper, n, lda, factor, got), 0);
          EXPECT_LT(inverse_residual(upper, n, a, lda, got), residual_threshold);
          std::vector<T> diff(got.size(), T(0));
          for (long c = 0; c < n; ++c)
            for (long r = 0; r < n; ++r)
              if (stored(upper, r, c)) diff[r + c * lda] = got[r + c * lda] - want[r + c * lda];
          const double cond = norm1(n, n, full_from(upper, n, a, lda).data(), n) *
                              norm1(n, n, full_from(upper, n, want, lda).data(), n);
          EXPECT_LE(norm1(n, n, diff.data(), lda), residual_threshold * n * lapack_eps<T>() * cond *
                                                       norm1(n, n, full_from(upper, n, want, lda).data(), n));
        }
      }
    }
  }
}

// LAPACK's matrix kinds, Hermitian positive definite, on both devices, memory models and triangles:
// the inverse of the host's factor meets ||A X - I||_1 / (n ||A||_1 ||X||_1 eps) < residual_threshold,
// eps of the real type, for the ill-conditioned and the scaled kinds. Kinds the host cannot factor (a
// zero row and column, a non-positive pivot at condition 1/eps) belong to potrf's table and are
// skipped here.
TYPED_TEST(Potri, LapackMatrixKinds) {
  using T = TypeParam;
  const long n = 40, lda = n + 2;
  for (device_kind d : both_devices) {
    sycl::queue q = make_queue(d);
    for (const bool upper : {true, false}) {
      for (lapack_kind kind : all_lapack_kinds) {
        std::vector<T> a = lapack_matrix<T>(kind, n, n, lda, 61, guard<T>(), true);
        std::vector<T> factor = a;
        for (long c = 0; c < n; ++c)
          for (long r = 0; r < n; ++r)
            if (!stored(upper, r, c)) factor[r + c * lda] = guard<T>();
        a = factor;
        const char u = upper ? 'U' : 'L';
        long n_ = n, lda_ = lda, info = 0;
        host_potrf(&u, &n_, factor.data(), &lda_, &info, 1);
        if (info != 0) continue;
        const uplo ul = upper ? uplo::upper : uplo::lower;
        const long size = lapack::potri_scratchpad_size<T>(q, ul, n, lda);
        for (const bool usm : {true, false}) {
          SCOPED_TRACE(::testing::Message() << name_of(d) << (usm ? " usm" : " buffer") << (upper ? " upper" : " lower")
                                            << " " << name_of(kind));
          const std::vector<T> got = on_device<T>(
              q, usm, factor,
              [&](T* m) {
                T* scratch = sycl::malloc_device<T>(size, q);
                lapack::potri(q, ul, n, m, lda, scratch, size).wait();
                sycl::free(scratch, q);
              },
              [&](sycl::buffer<T>& m) {
                sycl::buffer<T> scratch{sycl::range<1>(size)};
                lapack::potri(q, ul, n, m, lda, scratch, size);
              });
          EXPECT_LT(inverse_residual(upper, n, a, lda, got), residual_threshold);
        }
      }
    }
  }
}

// A zero on the factor's diagonal: computation_error with its index and the library's text, the
// same on both devices and both memory models. A failed call logs no potri line (on the GPU its
// first stage has logged itself already) and leaves the verbose depth where it was.
TYPED_TEST(Potri, ZeroDiagonalOfTheFactorIsReported) {
  using T = TypeParam;
  const long n = 5, lda = 6, zero = 2;  // A(3,3) in 1-based terms
  const std::vector<T> a = spd_matrix<T>(n, lda, 4);
  const std::string want =
      "tavrin::qorv::lapack::potri: computation error: info = 3: the (3,3) element of the factor U or L is zero, "
      "and the inverse could not be computed.";
  gpu_testing::verbose_capture capture;
  qorv_core_test_set_verbose_mode(1);
  for (device_kind d : both_devices) {
    sycl::queue q = make_queue(d);
    for (const bool upper : {true, false}) {
      std::vector<T> factor = host_factor(upper, n, a, lda);
      factor[zero + zero * lda] = T(0);
      const uplo ul = upper ? uplo::upper : uplo::lower;
      for (const bool usm : {true, false}) {
        SCOPED_TRACE(::testing::Message() << name_of(d) << (usm ? " usm" : " buffer") << (upper ? " upper" : " lower"));
        auto check = [&](const qorv_test::callable<void()>& call) {
          try {
            call();
            ADD_FAILURE() << "no computation error";
          } catch (const lapack::computation_error& e) {
            EXPECT_EQ(e.info(), zero + 1);
            EXPECT_EQ(e.detail(), 0);
            EXPECT_EQ(std::string(e.what()), want);
          }
        };
        on_device<T>(
            q, usm, factor,
            [&](T* m) {
              T* scratch = sycl::malloc_device<T>(1, q);
              check([&] { lapack::potri(q, ul, n, m, lda, scratch, 1); });
              sycl::free(scratch, q);
            },
            [&](sycl::buffer<T>& m) {
              sycl::buffer<T> scratch{sycl::range<1>(1)};
              check([&] { lapack::potri(q, ul, n, m, lda, scratch, 1); });
            });
      }
    }
  }
  qorv_core_test_set_verbose_mode(0);
  const std::vector<std::string> lines = capture.lines();
  EXPECT_EQ(lines.size(), 4u);  // the GPU calls' first stage
  for (const std::string& line : lines) EXPECT_NE(line.find("tavrin::qorv::lapack::trtri("), std::string::npos) << line;
  EXPECT_EQ(gpu_testing::verbose_depth(), 0);
}

// Called with no dependencies on an in-order queue, potri starts after the work submitted before it,
// which here writes the factor late (over the identity): the inverse is that of the written factor.
TYPED_TEST(Potri, UsmCallsOnAnInOrderQueueStartAfterEarlierWork) {
  using T = TypeParam;
  const long n = 6;
  const std::vector<T> a0 = dominant_matrix<T>(n), before = identity_matrix<T>(n);
  for (device_kind d : both_devices) {
    SCOPED_TRACE(name_of(d));
    sycl::queue q = in_order_queue(d);
    const long size = lapack::potri_scratchpad_size<T>(q, uplo::upper, n, n);
    T* scratch = sycl::malloc_shared<T>(static_cast<std::size_t>(size), q);
    auto invert = [&](bool late) {
      return in_place_after(q, a0, before, late, [&](T* a) {
        lapack::potri(q, uplo::upper, n, a, n, scratch, size).wait_and_throw();
      });
    };
    EXPECT_EQ(invert(true), invert(false));
    sycl::free(scratch, q);
  }
}

// A matrix buffer one element short of n + (n - 1) * lda is refused as an argument error at a's position on
// both devices, before anything touches it.
TYPED_TEST(Potri, ShortBufferIsRefused) {
  using T = TypeParam;
  const long n = 3, lda = 4;
  for (device_kind d : both_devices) {
    sycl::queue q = make_queue(d);
    SCOPED_TRACE(name_of(d));
    std::vector<T> host(n + (n - 1) * lda - 1, guard<T>());
    {
      sycl::buffer<T> ab(host.data(), sycl::range<1>(host.size())), sb{sycl::range<1>(1)};
      try {
        lapack::potri(q, uplo::upper, n, ab, lda, sb, 1);
        ADD_FAILURE() << "a short buffer was accepted";
      } catch (const lapack::invalid_argument& e) {
        EXPECT_EQ(e.info(), -4) << e.what();
      }
    }
    for (const T& x : host) EXPECT_TRUE(same_bits(x, guard<T>()));
  }
  EXPECT_EQ(gpu_testing::verbose_depth(), 0);
}

// The buffer form takes sub-buffers of the caller's, for the matrix and for the scratchpad, on both devices;
// nothing around the matrix or outside its triangle is touched.
TYPED_TEST(Potri, BufferFormTakesSubBuffers) {
  using T = TypeParam;
  const long n = 40, lda = 41, front = 6;
  for (device_kind d : both_devices) {
    sycl::queue q = make_queue(d);
    for (const bool upper : {true, false}) {
      SCOPED_TRACE(::testing::Message() << name_of(d) << (upper ? " upper" : " lower"));
      const std::vector<T> a = spd_matrix<T>(n, lda, 8);
      const std::vector<T> factor = host_factor(upper, n, a, lda);
      std::vector<T> storage(front + factor.size() + 1, guard<T>());
      std::vector<T> scratch(4, T(0));
      std::copy(factor.begin(), factor.end(), storage.begin() + front);
      {
        sycl::buffer<T> whole(storage.data(), sycl::range<1>(storage.size()));
        sycl::buffer<T> matrix(whole, sycl::id<1>(front), sycl::range<1>(factor.size()));
        sycl::buffer<T> scratch_whole(scratch.data(), sycl::range<1>(scratch.size()));
        sycl::buffer<T> scratch_part(scratch_whole, sycl::id<1>(2), sycl::range<1>(1));
        ASSERT_NO_THROW(lapack::potri(q, upper ? uplo::upper : uplo::lower, n, matrix, lda, scratch_part, 1));
      }
      for (long k = 0; k < front; ++k) EXPECT_TRUE(same_bits(storage[k], guard<T>()));
      EXPECT_TRUE(same_bits(storage.back(), guard<T>()));
      const std::vector<T> got(storage.begin() + front, storage.end() - 1);
      EXPECT_EQ(changed_outside(upper, n, lda, factor, got), 0);
      EXPECT_LT(inverse_residual(upper, n, a, lda, got), residual_threshold);
    }
  }
}

// On the GPU the buffer form works on a device copy of the triangle. When that memory cannot be had, the
// same steps run on the caller's buffer: the result is the inverse all the same, nothing outside the
// triangle changes, and nothing is left allocated.
TEST(PotriBuffer, DeviceCopyThatCannotBeAllocatedFallsBackToTheBuffer) {
  const long n = 40, lda = 41;
  sycl::queue q = make_queue(device_kind::gpu);
  const std::vector<double> a = spd_matrix<double>(n, lda, 9);
  const std::vector<double> factor = host_factor(false, n, a, lda);
  std::vector<double> host = factor;
  {
    sycl::buffer<double> ab(host.data(), sycl::range<1>(host.size())), sb{sycl::range<1>(1)};
    sycl::ext::standin::fail_next_allocation(sycl::usm::alloc::device);
    EXPECT_NO_THROW(lapack::potri(q, uplo::lower, n, ab, lda, sb, 1));
  }
  EXPECT_EQ(changed_outside(false, n, lda, factor, host), 0);
  EXPECT_LT(inverse_residual(false, n, a, lda, host), residual_threshold);
  EXPECT_EQ(sycl::ext::standin::live_usm_allocations(), 0u);
  EXPECT_EQ(gpu_testing::verbose_depth(), 0);
}

// Each illegal argument blames its own position and name, the first in parameter order when several
// are wrong; nothing runs, nothing is logged and the matrix is untouched. The buffer forms always
// hold storage, so they never blame a or the scratchpad itself.
TYPED_TEST(Potri, ArgumentErrorsNameTheirPosition) {
  using T = TypeParam;
  sycl::queue q = make_queue(device_kind::gpu);
  T* a = sycl::malloc_shared<T>(16, q);
  T* s = sycl::malloc_shared<T>(1, q);
  std::fill(a, a + 16, guard<T>());
  struct arg_case {
    int uplo;
    long n;
    bool null_a;
    long lda;
    bool null_s;
    long size;
    long position;
    const char* name;
  };
  const arg_case cases[] = {
      {2, -1, true, 0, true, 0, 2, "uplo"},       {255, 4, false, 4, false, 1, 2, "uplo"},
      {0, -1, true, 4, false, 1, 3, "n"},         {1, 0, true, 1, false, 1, 4, "a"},
      {0, 4, false, 3, false, 1, 5, "lda"},       {1, 0, false, 0, false, 1, 5, "lda"},
      {0, 4, false, 4, true, 5, 6, "scratchpad"}, {0, 4, false, 4, true, -1, 6, "scratchpad"},
      {0, 4, false, 4, true, 0, 7, "scratchpad_size"}, {1, 4, false, 4, false, 0, 7, "scratchpad_size"},
  };
  gpu_testing::verbose_capture capture;
  qorv_core_test_set_verbose_mode(1);
  for (const arg_case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "uplo=" << c.uplo << " n=" << c.n << " lda=" << c.lda << " size=" << c.size);
    const uplo ul = static_cast<uplo>(c.uplo);
    EXPECT_EQ(text_of([&] {
                lapack::potri(q, ul, c.n, c.null_a ? nullptr : a, c.lda, c.null_s ? nullptr : s, c.size);
              }),
              illegal_argument_text("potri", c.position, c.name));
    if (c.position != 4 && c.position != 6) {
      std::vector<T> host(16, guard<T>());
      {
        sycl::buffer<T> ab(host.data(), sycl::range<1>(16)), sb{sycl::range<1>(1)};
        EXPECT_EQ(text_of([&] { lapack::potri(q, ul, c.n, ab, c.lda, sb, c.size); }),
                  illegal_argument_text("potri", c.position, c.name));
      }
      for (const T& x : host) EXPECT_TRUE(same_bits(x, guard<T>()));
    }
  }
  qorv_core_test_set_verbose_mode(0);
  for (long x = 0; x < 16; ++x) EXPECT_TRUE(same_bits(a[x], guard<T>()));
  EXPECT_TRUE(capture.lines().empty());
  EXPECT_EQ(gpu_testing::verbose_depth(), 0);
  sycl::free(a, q);
  sycl::free(s, q);
}

// The query answers one element for every accepted input and checks as the public query (lda at
// 4); the ucf layer checks as the routine (lda at 5) or not at all.
TYPED_TEST(Potri, ScratchpadQuery) {
  using T = TypeParam;
  sycl::queue q = make_queue(device_kind::gpu);
  using tavrin::qorv::lapack::param_check;
  EXPECT_EQ(lapack::potri_scratchpad_size<T>(q, uplo::upper, 0, 1), 1);
  EXPECT_EQ(lapack::potri_scratchpad_size<T>(q, uplo::lower, 1000, 1024), 1);
  const std::string query = "potri_scratchpad_size";
  EXPECT_EQ(text_of([&] { lapack::potri_scratchpad_size<T>(q, static_cast<uplo>(2), -1, 0); }),
            illegal_argument_text(query, 2, "uplo"));
  EXPECT_EQ(text_of([&] { lapack::potri_scratchpad_size<T>(q, uplo::upper, -1, 0); }),
            illegal_argument_text(query, 3, "n"));
  EXPECT_EQ(text_of([&] { lapack::potri_scratchpad_size<T>(q, uplo::lower, 0, 0); }),
            illegal_argument_text(query, 4, "lda"));
  EXPECT_EQ(text_of([&] { lapack::ucf::potri_scratchpad_size<T>(q, uplo::lower, 5, 4, param_check::routine); }),
            illegal_argument_text("potri", 5, "lda"));
  EXPECT_EQ(lapack::ucf::potri_scratchpad_size<T>(q, static_cast<uplo>(7), -3, -3, param_check::none), 1);
  EXPECT_EQ(lapack::ucf::potri_scratchpad_size<T>(q, static_cast<uplo>(7), -3, -3, static_cast<param_check>(9)), 1);
}

// The plan decides the road in one place: a GPU inverts on the device, any other device calls the
// host LAPACK on the caller's memory; the scratchpad query answers the plan's size, and nothing is
// kept on the host.
TEST(PotriPlan, RoadAndSizes) {
  namespace li = tavrin::qorv::lapack::internal;
  for (device_kind d : both_devices) {
    SCOPED_TRACE(name_of(d));
    sycl::queue q = make_queue(d);
    const li::potri_plan<double> plan(q, 512);
    EXPECT_EQ(plan.way, q.get_device().is_gpu() ? li::road::reference : li::road::host_task);
    EXPECT_EQ(plan.host_len, 0);
    // The product runs in 32-wide blocks up to order 256 and in wider ones (formed in 32-wide ones) above,
    // wider again beyond 1024.
    EXPECT_EQ((li::potri_plan<double>(q, 256).lauum_nb), 32);
    EXPECT_GT(plan.lauum_nb, 32);
    EXPECT_GT((li::potri_plan<double>(q, 1025).lauum_nb), plan.lauum_nb);
    for (long n : {0, 1, 700})
      EXPECT_EQ(lapack::potri_scratchpad_size<double>(q, uplo::upper, n, std::max(1L, n)), plan.scratchpad_size());
  }
}

// n = 0 computes nothing on both devices and models: no failure whatever the scratchpad holds, the
// matrix storage unchanged, the USM event complete, the USM call still ordered after its deps.
TYPED_TEST(Potri, EmptyMatrix) {
  using T = TypeParam;
  for (device_kind d : both_devices) {
    sycl::queue q = make_queue(d);
    SCOPED_TRACE(name_of(d));
    T* a = sycl::malloc_shared<T>(1, q);
    T* s = sycl::malloc_shared<T>(1, q);
    a[0] = guard<T>();
    std::fill(reinterpret_cast<int*>(s), reinterpret_cast<int*>(s) + sizeof(T) / sizeof(int), 7);
    bool ran = false;
    sycl::event before = q.submit([&](sycl::handler& h) { h.host_task([&] { ran = true; }); });
    sycl::event e = lapack::potri(q, uplo::lower, 0, a, 1, s, 1, {before});
    EXPECT_TRUE(ran);
    EXPECT_EQ(e.get_info<sycl::info::event::command_execution_status>(), sycl::info::event_command_status::complete);
    EXPECT_TRUE(same_bits(a[0], guard<T>()));
    std::vector<T> host(1, guard<T>()), scratch(1, make_value<T>(3.0, 0.0));
    {
      sycl::buffer<T> ab(host.data(), sycl::range<1>(1)), sb(scratch.data(), sycl::range<1>(1));
      EXPECT_NO_THROW(lapack::potri(q, uplo::upper, 0, ab, 1, sb, 1));
    }
    EXPECT_TRUE(same_bits(host[0], guard<T>()));
    sycl::free(a, q);
    sycl::free(s, q);
  }
}

// One USM and one buffer potri of the n x n factor on device d in verbose mode `mode`: on the GPU
// the first stage logs itself as trtri before each potri line, which names the views (USM as
// addresses, buffers as "omitted"); the CPU device logs potri alone. The depth comes back to 0.
template <typename T>
void expect_potri_lines(device_kind d, int mode, uplo u, long n, long lda, const std::vector<T>& factor) {
  sycl::queue q = make_queue(d);
  SCOPED_TRACE(::testing::Message() << name_of(d) << " mode " << mode << " n " << n);
  T* m = sycl::malloc_shared<T>(factor.size(), q);
  T* s = sycl::malloc_shared<T>(1, q);
  std::copy(factor.begin(), factor.end(), m);
  std::vector<std::string> lines;
  {
    gpu_testing::verbose_capture capture;
    qorv_core_test_set_verbose_mode(mode);
    lapack::potri(q, u, n, m, lda, s, 1);
    std::vector<T> host = factor;
    {
      sycl::buffer<T> ab(host.data(), sycl::range<1>(host.size())), sb{sycl::range<1>(2)};
      lapack::potri(q, u, n, ab, lda, sb, 2);
    }
    qorv_core_test_set_verbose_mode(0);
    lines = capture.lines();
  }
  const std::string sizes = "n=" + std::to_string(n) + ",lda=" + std::to_string(lda);
  const std::string trtri = std::string("tavrin::qorv::lapack::trtri(uplo=") + (u == uplo::upper ? "upper" : "lower") +
                            ",diag=nonunit," + sizes + ")";
  std::vector<std::string> want;
  if (d == device_kind::gpu) want.push_back(trtri);
  want.push_back("tavrin::qorv::lapack::potri(n=" + std::to_string(n) + ",a=" + lapack::internal::verbose_string(m) +
                 ",lda=" + std::to_string(lda) + ",scratchpad=" + lapack::internal::verbose_string(s) +
                 ",scratchpad_size=1)");
  if (d == device_kind::gpu) want.push_back(trtri);
  want.push_back("tavrin::qorv::lapack::potri(n=" + std::to_string(n) + ",a=omitted,lda=" + std::to_string(lda) +
                 ",scratchpad=omitted,scratchpad_size=2)");
  ASSERT_EQ(lines.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NE(lines[i].find(want[i]), std::string::npos) << lines[i];
  EXPECT_EQ(gpu_testing::verbose_depth(), 0);
  sycl::free(m, q);
  sycl::free(s, q);
}

// Verbose modes 1 and 2, for a matrix and for an empty one: n = 0 still runs the GPU algorithm on
// both memory models, so its first stage logs itself with n=0.
TYPED_TEST(Potri, VerboseLines) {
  using T = TypeParam;
  const long n = 3, lda = 4;
  const std::vector<T> factor = host_factor(false, n, spd_matrix<T>(n, lda, 5), lda);
  for (const int mode : {1, 2}) {
    for (device_kind d : both_devices) {
      expect_potri_lines<T>(d, mode, uplo::lower, n, lda, factor);
      expect_potri_lines<T>(d, mode, uplo::upper, 0, 2, std::vector<T>(1, guard<T>()));
    }
  }
}

}  // namespace
