// The public triangular inverse trtri: inverses against the identity and the host LAPACK on both
// devices and both memory models, singular triangles, argument errors, the scratchpad query, n = 0
// and the verbose lines.
#include <tavrin/qorv/lapack.hpp>

#include <qorv/host_lapack.hpp>
#include <qorv/trtri.hpp>
#include <qorv/verbose.hpp>
#include <qorv_core_test.h>
#include <qorv_sycl_blas_testing.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <complex>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "../common/argument_errors.hpp"
#include "../common/late_write.hpp"
#include "../common/matrix_kinds.hpp"
#include "../common/test_values.hpp"
#include "../common/element_types.hpp"

namespace {

namespace lapack = tavrin::qorv::lapack;
namespace gpu_testing = tavrin::qorv::gpu::testing;
using qorv_test::device_kind;
using qorv_test::nan_value;
using tavrin::qorv::diag;
using tavrin::qorv::uplo;
using i64 = std::int64_t;

using qorv_test::element_types;

using model = qorv_test::memory_model;
using qorv_test::both_models;
using qorv_test::name_of;

bool stored(uplo ul, i64 i, i64 j) { return ul == uplo::upper ? i <= j : i >= j; }

// An n x n triangle with leading dimension lda, well conditioned: a diagonal of magnitude 1 to 2
// and a strict part of magnitude at most 1/n. Everything the routine must not read (the other
// triangle, the rows below n, and the diagonal when unit) is NaN.
template <typename T>
std::vector<T> make_triangle(uplo ul, diag dg, i64 n, i64 lda, unsigned seed) {
  std::mt19937 gen(seed);
  std::vector<T> a(static_cast<std::size_t>(std::max<i64>(1, lda * n)), nan_value<T>());
  std::uniform_real_distribution<double> magnitude(1.0, 2.0);
  for (i64 j = 0; j < n; ++j) {
    for (i64 i = 0; i < n; ++i) {
      T& x = a[i + j * lda];
      if (i == j) {
        if (dg == diag::nonunit) {
          const T v = qorv_test::random_value<T>(gen);
          x = v / static_cast<lapack::real_t<T>>(std::abs(v)) * static_cast<lapack::real_t<T>>(magnitude(gen));
        }
      } else if (stored(ul, i, j)) {
        x = qorv_test::random_value<T>(gen) / static_cast<lapack::real_t<T>>(n);
      }
    }
  }
  return a;
}

// A sycl::free on scope exit.
struct usm_block {
  sycl::queue& q;
  void* p;
  ~usm_block() { sycl::free(p, q); }
};

// trtri on a copy of a in device memory (USM; the upload is a dependency of the call) or in buffers;
// a receives the result, also when the call throws. The scratchpad's info slot starts as `slot`.
template <typename T>
void run_trtri(sycl::queue& q, model m, uplo ul, diag dg, i64 n, i64 lda, std::vector<T>& a, int slot = 0) {
  T pad{};
  std::memcpy(static_cast<void*>(&pad), &slot, sizeof slot);
  const std::size_t bytes = a.size() * sizeof(T);
  if (m == model::usm) {
    usm_block da{q, sycl::malloc_device<T>(a.size(), q)};
    usm_block ds{q, sycl::malloc_device<T>(1, q)};
    q.memcpy(ds.p, &pad, sizeof(T)).wait();
    const sycl::event up = q.memcpy(da.p, a.data(), bytes);
    try {
      lapack::trtri(q, ul, dg, n, static_cast<T*>(da.p), lda, static_cast<T*>(ds.p), 1, {up}).wait();
    } catch (...) {
      q.memcpy(a.data(), da.p, bytes).wait();
      throw;
    }
    q.memcpy(a.data(), da.p, bytes).wait();
  } else {
    sycl::buffer<T> ba(a.data(), sycl::range<1>(a.size()));
    sycl::buffer<T> bs(&pad, sycl::range<1>(1));
    lapack::trtri(q, ul, dg, n, ba, lda, bs, 1);
  }
}

// ||T * X - I||_1 / (n ||T||_1 ||X||_1 eps).
template <typename T>
double inverse_residual(const std::vector<T>& t, const std::vector<T>& x, uplo ul, diag dg, i64 n, i64 lda) {
  return qorv_test::triangular_inverse_residual(t.data(), x.data(), ul == uplo::upper, dg == diag::unit, n, lda);
}

// ||X - Xref||_1 / (n ||T||_1 ||Xref||_1^2 eps): the error bound of a backward stable inverse.
template <typename T>
double reference_error(const std::vector<T>& t, const std::vector<T>& x, const std::vector<T>& ref, uplo ul, diag dg,
                       i64 n, i64 lda) {
  return qorv_test::triangular_inverse_error(t.data(), x.data(), ref.data(), ul == uplo::upper, dg == diag::unit, n,
                                             lda);
}

template <typename T>
std::vector<T> host_inverse(std::vector<T> a, uplo ul, diag dg, i64 n, i64 lda) {
  i64 info = 0;
  lapack::internal::host::trtri(ul == uplo::upper ? "U" : "L", dg == diag::unit ? "U" : "N", &n,
                                lapack::internal::host::host_ptr(a.data()), &lda, &info, 1, 1);
  EXPECT_EQ(info, 0);
  return a;
}

// Inverts one triangle on every memory model of the device and checks each result: residual,
// distance to the host LAPACK's inverse, and every element outside the triangle (and the unit
// diagonal) bit for bit. On a GPU both memory models run the same operations and must agree
// bit for bit.
template <typename T>
void check_inverse(device_kind dev, const std::vector<model>& models, uplo ul, diag dg, i64 n) {
  SCOPED_TRACE(std::string(qorv_test::name_of(dev)) + (ul == uplo::upper ? " upper" : " lower") +
               (dg == diag::unit ? " unit" : " nonunit") + " n=" + std::to_string(n));
  sycl::queue q = qorv_test::make_queue(dev);
  const i64 lda = n + 3;
  const std::vector<T> input = make_triangle<T>(ul, dg, n, lda, static_cast<unsigned>(n * 4 + int(ul) * 2 + int(dg)));
  const std::vector<T> ref = host_inverse(input, ul, dg, n, lda);
  std::vector<std::vector<T>> results;
  for (model m : models) {
    SCOPED_TRACE(name_of(m));
    std::vector<T> a = input;
    // Garbage in the info slot: the routine must clear it itself.
    run_trtri(q, m, ul, dg, n, lda, a, 99);
    EXPECT_LT(inverse_residual(input, a, ul, dg, n, lda), qorv_test::residual_threshold);
    EXPECT_LT(reference_error(input, a, ref, ul, dg, n, lda), qorv_test::residual_threshold);
    i64 changed = 0;
    for (i64 j = 0; j < n; ++j)
      for (i64 i = 0; i < lda; ++i) {
        const bool written = i < n && stored(ul, i, j) && !(i == j && dg == diag::unit);
        if (!written && !qorv_test::same_bits(a[i + j * lda], input[i + j * lda])) ++changed;
      }
    EXPECT_EQ(changed, 0) << "elements outside the written triangle changed";
    results.push_back(std::move(a));
  }
  if (dev == device_kind::gpu && results.size() == 2) {
    i64 differ = 0;
    for (std::size_t k = 0; k < input.size(); ++k) differ += !qorv_test::same_bits(results[0][k], results[1][k]);
    EXPECT_EQ(differ, 0) << "USM and buffer inverses differ";
  }
}

template <typename T>
class Trtri : public ::testing::Test {};
TYPED_TEST_SUITE(Trtri, element_types);

// Sizes around the kernel's block (32) and the ladder's levels (64; 97 has a remainder block of
// 33, 130 two whole blocks of 64 for a batched level).
TYPED_TEST(Trtri, InvertsEveryTriangleOnBothDevicesAndModels) {
  for (device_kind dev : qorv_test::both_devices)
    for (uplo ul : {uplo::upper, uplo::lower})
      for (diag dg : {diag::nonunit, diag::unit})
        for (i64 n : {1, 2, 31, 32, 33, 64, 65, 97, 130})
          check_inverse<TypeParam>(dev, {model::usm, model::buffer}, ul, dg, n);
}

// Above 512 the ladder starts at 512, refines the leading block at 64 and then 32 (batched), and
// takes the remainder of 33 straight to 32.
TEST(TrtriLarge, LadderFromFiveHundredTwelve) {
  check_inverse<double>(device_kind::gpu, {model::usm, model::buffer}, uplo::upper, diag::nonunit, 545);
  check_inverse<std::complex<float>>(device_kind::gpu, {model::usm}, uplo::lower, diag::unit, 545);
}

// The triangle of LAPACK's matrix kind `kind`: the R factor of the host QR of such a matrix (upper),
// or its conjugate transpose (lower), which keep the kind's condition and scale; a zero-column kind
// leaves exactly one zero on the diagonal, at that column. Outside the triangle, and on a unit
// diagonal, NaN.
template <typename T>
std::vector<T> kind_triangle(qorv_test::lapack_kind kind, uplo ul, diag dg, i64 n, i64 lda, unsigned seed) {
  namespace host = lapack::internal::host;
  std::vector<T> r = qorv_test::lapack_matrix<T>(kind, n, n, n, seed, T(0));
  std::vector<T> tau(static_cast<std::size_t>(n)), work(static_cast<std::size_t>(64 * n));
  i64 ld = n, lwork = 64 * n, info = 0;
  host::geqrf(&n, &n, host::host_ptr(r.data()), &ld, host::host_ptr(tau.data()), host::host_ptr(work.data()), &lwork,
              &info);
  EXPECT_EQ(info, 0);
  std::vector<T> a(static_cast<std::size_t>(lda * n), nan_value<T>());
  for (i64 j = 0; j < n; ++j)
    for (i64 i = 0; i <= j; ++i) {
      if (i == j && dg == diag::unit) continue;
      if (ul == uplo::upper) {
        a[i + j * lda] = r[i + j * n];
      } else {
        if constexpr (lapack::is_complex_v<T>) {
          a[j + i * lda] = std::conj(r[i + j * n]);
        } else {
          a[j + i * lda] = r[i + j * n];
        }
      }
    }
  return a;
}

// LAPACK's matrix kinds on both devices, memory models, triangles and diagonals: the inverse of
// every triangle with a non-zero diagonal passes LAPACK's residual test ||T X - I|| / (n ||T|| ||X||
// eps) < residual_threshold (in 1-norms, which the scaled kinds cannot overflow); a zero-column kind
// on a non-unit diagonal is reported singular at that column, under unit one it inverts.
TYPED_TEST(Trtri, LapackMatrixKinds) {
  using T = TypeParam;
  const i64 n = 70, lda = 73;
  for (qorv_test::lapack_kind kind : qorv_test::all_lapack_kinds)
    for (uplo ul : {uplo::upper, uplo::lower})
      for (diag dg : {diag::nonunit, diag::unit}) {
        const std::vector<T> input = kind_triangle<T>(kind, ul, dg, n, lda, 91);
        const i64 zero = dg == diag::nonunit ? qorv_test::zero_column_of(kind, n) : -1;
        for (device_kind dev : qorv_test::both_devices) {
          sycl::queue q = qorv_test::make_queue(dev);
          for (model m : both_models) {
            SCOPED_TRACE(std::string(qorv_test::name_of(kind)) + " " + qorv_test::name_of(dev) + " " + name_of(m) +
                         (ul == uplo::upper ? " upper" : " lower") + (dg == diag::unit ? " unit" : " nonunit"));
            std::vector<T> a = input;
            try {
              run_trtri(q, m, ul, dg, n, lda, a);
              EXPECT_EQ(zero, -1) << "no computation error";
              EXPECT_LT(inverse_residual(input, a, ul, dg, n, lda), qorv_test::residual_threshold);
            } catch (const lapack::computation_error& e) {
              EXPECT_EQ(e.info(), zero + 1);
            }
          }
        }
      }
}

// Singular triangles: the info value and the message on each device and model.
struct singular_case {
  uplo ul;
  diag dg;
  i64 n;
  std::vector<i64> zeros;  // 1-based diagonal positions holding an exact zero
  i64 gpu_info;            // 0: no failure
  i64 cpu_info;
  bool negative_zero;  // the zeros are -0
};

const singular_case singular_cases[] = {
    {uplo::upper, diag::nonunit, 1, {1}, 1, 1, false},
    {uplo::upper, diag::nonunit, 20, {1}, 1, 1, false},     // the block stops after its first column
    {uplo::lower, diag::nonunit, 20, {20}, 20, 20, false},  // ... and after its last
    {uplo::upper, diag::nonunit, 40, {5}, 5, 5, false},
    {uplo::lower, diag::nonunit, 40, {5}, 5, 5, true},
    {uplo::upper, diag::nonunit, 70, {40}, 40, 40, false},
    {uplo::upper, diag::nonunit, 70, {5, 40}, 5, 5, false},  // two blocks report: the smaller wins
    {uplo::lower, diag::nonunit, 70, {40, 5}, 5, 5, false},
    {uplo::upper, diag::nonunit, 20, {3, 10}, 3, 3, false},
    // One block, processed from its last column: the GPU stops at 10 but reports the first zero on
    // the diagonal, as the host LAPACK does.
    {uplo::lower, diag::nonunit, 20, {3, 10}, 3, 3, false},
    {uplo::lower, diag::nonunit, 45, {36, 40, 2}, 2, 2, false},
    {uplo::upper, diag::unit, 40, {5}, 0, 0, false},  // a unit diagonal is never read
};

TYPED_TEST(Trtri, SingularTriangles) {
  using T = TypeParam;
  for (const singular_case& c : singular_cases)
    for (device_kind dev : qorv_test::both_devices)
      for (model m : both_models) {
        SCOPED_TRACE(std::string(qorv_test::name_of(dev)) + " " + name_of(m) + " n=" + std::to_string(c.n) +
                     " zero at " + std::to_string(c.zeros[0]));
        sycl::queue q = qorv_test::make_queue(dev);
        const i64 lda = c.n;
        std::vector<T> input = make_triangle<T>(c.ul, c.dg, c.n, lda, 7);
        for (i64 z : c.zeros) input[(z - 1) * (lda + 1)] = c.negative_zero ? T(-0.0) : T(0);
        std::vector<T> a = input;
        const i64 want = dev == device_kind::gpu ? c.gpu_info : c.cpu_info;
        try {
          run_trtri(q, m, c.ul, c.dg, c.n, lda, a);
          EXPECT_EQ(want, 0) << "no computation error";
        } catch (const lapack::computation_error& e) {
          const std::string k = std::to_string(want);
          EXPECT_EQ(e.info(), want);
          EXPECT_EQ(std::string(e.what()), "tavrin::qorv::lapack::trtri: computation error: info = " + k + ": A(" + k +
                                               "," + k +
                                               ") is exactly zero.  The triangular matrix is singular and its "
                                               "inverse can not be computed");
        }
        if (want == 0) {
          for (i64 z : c.zeros) EXPECT_TRUE(qorv_test::same_bits(a[(z - 1) * (lda + 1)], input[(z - 1) * (lda + 1)]));
        } else if (dev == device_kind::gpu && c.n <= 32) {
          // The kernel alone: the block stopped after the first failing column in its processing
          // order (upper: the first zero, lower: the last), so the columns after it (upper: right
          // of it, lower: left of it) kept their values.
          const i64 col = (c.ul == uplo::upper ? *std::min_element(c.zeros.begin(), c.zeros.end())
                                               : *std::max_element(c.zeros.begin(), c.zeros.end())) -
                          1;
          i64 changed = 0;
          for (i64 j = 0; j < c.n; ++j)
            for (i64 i = 0; i < c.n; ++i)
              if (c.ul == uplo::upper ? j > col : j < col)
                changed += !qorv_test::same_bits(a[i + j * lda], input[i + j * lda]);
          EXPECT_EQ(changed, 0);
          EXPECT_FALSE(std::isfinite(std::abs(a[col * (lda + 1)])));
        }
        EXPECT_EQ(gpu_testing::verbose_depth(), 0);
      }
}

// Complex (0, 2): not zero, and its reciprocal (0, -0.5) comes from the second branch of the
// division; NaN on the diagonal is no zero either.
TEST(TrtriValues, OrderOne) {
  for (device_kind dev : qorv_test::both_devices)
    for (model m : both_models) {
      SCOPED_TRACE(std::string(qorv_test::name_of(dev)) + " " + name_of(m));
      sycl::queue q = qorv_test::make_queue(dev);
      std::vector<std::complex<double>> a = {{0.0, 2.0}};
      run_trtri(q, m, uplo::lower, diag::nonunit, 1, 1, a);
      EXPECT_EQ(a[0], std::complex<double>(0.0, -0.5));
      std::vector<float> b = {std::numeric_limits<float>::quiet_NaN()};
      EXPECT_NO_THROW(run_trtri(q, m, uplo::upper, diag::nonunit, 1, 1, b));
      EXPECT_TRUE(std::isnan(b[0]));
    }
}

// n = 0 computes nothing and reads no info slot (it holds garbage here); the matrix stays as it was.
TYPED_TEST(Trtri, OrderZero) {
  using T = TypeParam;
  for (device_kind dev : qorv_test::both_devices)
    for (model m : both_models) {
      SCOPED_TRACE(std::string(qorv_test::name_of(dev)) + " " + name_of(m));
      sycl::queue q = qorv_test::make_queue(dev);
      std::vector<T> a = {T(3)};
      EXPECT_NO_THROW(run_trtri(q, m, uplo::upper, diag::nonunit, 0, 1, a, 7));
      EXPECT_EQ(a[0], T(3));
    }
}

// The public buffer form takes sub-buffers of the caller's, for the matrix and for the scratchpad, on both
// devices (on the GPU at an order whose ladder starts at 64, so the levels and the kernel all see the
// sub-buffer); nothing around them is touched.
TYPED_TEST(Trtri, BufferFormTakesSubBuffers) {
  using T = TypeParam;
  const i64 n = 97, lda = 99, front = 6;
  for (device_kind dev : qorv_test::both_devices) {
    SCOPED_TRACE(qorv_test::name_of(dev));
    sycl::queue q = qorv_test::make_queue(dev);
    const std::vector<T> input = make_triangle<T>(uplo::upper, diag::nonunit, n, lda, 21);
    std::vector<T> storage(front + input.size() + 1, T(5)), scratch(4, T(0));
    std::copy(input.begin(), input.end(), storage.begin() + front);
    {
      sycl::buffer<T> whole(storage.data(), sycl::range<1>(storage.size()));
      sycl::buffer<T> matrix(whole, sycl::id<1>(front), sycl::range<1>(input.size()));
      sycl::buffer<T> scratch_whole(scratch.data(), sycl::range<1>(scratch.size()));
      sycl::buffer<T> scratch_part(scratch_whole, sycl::id<1>(2), sycl::range<1>(1));
      ASSERT_NO_THROW(lapack::trtri(q, uplo::upper, diag::nonunit, n, matrix, lda, scratch_part, 1));
    }
    for (i64 k = 0; k < front; ++k) EXPECT_EQ(storage[k], T(5));
    EXPECT_EQ(storage.back(), T(5));
    const std::vector<T> a(storage.begin() + front, storage.end() - 1);
    EXPECT_LT(inverse_residual(input, a, uplo::upper, diag::nonunit, n, lda), qorv_test::residual_threshold);
  }
}

// The device inverse on typed views that begin inside larger buffers, as the dispatchers and the
// inverse from a Cholesky factor hand them over: element 0 of each view is A(1, 1) and the info
// word, and nothing before or after the views is touched.
TEST(TrtriDevice, SubBufferViews) {
  const i64 n = 40, lda = 41, before = 6;
  sycl::queue q = qorv_test::make_queue(device_kind::gpu);
  for (i64 zero : {0, 35}) {
    SCOPED_TRACE(zero);
    const std::vector<float> input = make_triangle<float>(uplo::lower, diag::nonunit, n, lda, 11);
    std::vector<float> whole(static_cast<std::size_t>(before), 5.0f);
    whole.insert(whole.end(), input.begin(), input.end());
    whole.push_back(5.0f);
    if (zero != 0) whole[before + (zero - 1) * (lda + 1)] = 0.0f;
    std::vector<int> words = {-1, -2, 99, -4};
    {
      sycl::buffer<float> wb(whole.data(), sycl::range<1>(whole.size()));
      sycl::buffer<int> ib(words.data(), sycl::range<1>(words.size()));
      sycl::buffer<float> view(wb, sycl::id<1>(before), sycl::range<1>(input.size()));
      sycl::buffer<int> info(ib, sycl::id<1>(2), sycl::range<1>(1));
      namespace li = tavrin::qorv::lapack::internal;
      tavrin::qorv::gpu::internal::trtri_device<float>(q, false, diag::nonunit, n, li::operand(view), lda,
                                                       li::operand(info), nullptr);
    }
    EXPECT_EQ(words, (std::vector<int>{-1, -2, static_cast<int>(zero), -4}));
    for (i64 k = 0; k < before; ++k) EXPECT_EQ(whole[k], 5.0f);
    EXPECT_EQ(whole.back(), 5.0f);
    if (zero == 0) {
      const std::vector<float> a(whole.begin() + before, whole.end() - 1);
      EXPECT_LT(inverse_residual(input, a, uplo::lower, diag::nonunit, n, lda), qorv_test::residual_threshold);
    }
  }
}

using qorv_test::expect_illegal_argument;

// Called with no dependencies on an in-order queue, trtri starts after the work submitted before it,
// which here writes a late (over the identity): the inverse is that of the written matrix.
TYPED_TEST(Trtri, UsmCallsOnAnInOrderQueueStartAfterEarlierWork) {
  using T = TypeParam;
  const i64 n = 6;
  const std::vector<T> a0 = qorv_test::dominant_matrix<T>(n), before = qorv_test::identity_matrix<T>(n);
  for (device_kind d : {device_kind::gpu, device_kind::cpu}) {
    SCOPED_TRACE(d == device_kind::gpu ? "gpu" : "cpu");
    sycl::queue q = qorv_test::in_order_queue(d);
    const i64 size = lapack::trtri_scratchpad_size<T>(q, uplo::lower, diag::nonunit, n, n);
    T* scratch = sycl::malloc_shared<T>(static_cast<std::size_t>(size), q);
    auto invert = [&](bool late) {
      return qorv_test::in_place_after(q, a0, before, late, [&](T* a) {
        lapack::trtri(q, uplo::lower, diag::nonunit, n, a, n, scratch, size).wait_and_throw();
      });
    };
    EXPECT_EQ(invert(true), invert(false));
    sycl::free(scratch, q);
  }
}

// n = 0 on USM: the returned event, once complete, follows a slow earlier command, passed as a dependency on
// an out-of-order queue or only submitted before the call on an in-order one; callers chain on that event.
TEST(TrtriValues, OrderZeroEventFollowsEarlierWork) {
  for (device_kind d : {device_kind::gpu, device_kind::cpu})
    for (bool in_order : {false, true}) {
      SCOPED_TRACE(std::string(d == device_kind::gpu ? "gpu" : "cpu") + (in_order ? " in-order" : " out-of-order"));
      sycl::queue q = in_order ? qorv_test::in_order_queue(d) : qorv_test::make_queue(d);
      double* scratch = sycl::malloc_shared<double>(1, q);
      double a = 3;
      auto done = std::make_shared<std::atomic<bool>>(false);
      const sycl::event slow = q.submit([&](sycl::handler& h) {
        h.host_task([done] {
          std::this_thread::sleep_for(std::chrono::milliseconds(50));
          done->store(true);
        });
      });
      const std::vector<sycl::event> deps = in_order ? std::vector<sycl::event>{} : std::vector<sycl::event>{slow};
      lapack::trtri(q, uplo::upper, diag::nonunit, 0, &a, 1, scratch, 1, deps).wait();
      EXPECT_TRUE(done->load());
      q.wait();
      sycl::free(scratch, q);
    }
}

TYPED_TEST(Trtri, ArgumentErrors) {
  using T = TypeParam;
  sycl::queue q = qorv_test::make_queue(device_kind::gpu);
  T* a = sycl::malloc_shared<T>(16, q);
  T* s = sycl::malloc_shared<T>(1, q);
  const uplo bad_uplo = static_cast<uplo>(2);
  const diag bad_diag = static_cast<diag>(2);
  struct usm_case {
    uplo ul;
    diag dg;
    i64 n;
    T* a;
    i64 lda;
    T* s;
    i64 size;
    i64 position;
    const char* name;
  };
  const usm_case cases[] = {
      {bad_uplo, diag::nonunit, 2, a, 2, s, 1, 2, "uplo"},
      {bad_uplo, diag::nonunit, -1, a, 2, s, 1, 2, "uplo"},  // the first failing check wins
      {uplo::upper, bad_diag, 2, a, 2, s, 1, 3, "diag"},
      {uplo::upper, diag::nonunit, -1, a, 2, s, 1, 4, "n"},
      {uplo::upper, diag::nonunit, 2, nullptr, 2, s, 1, 5, "a"},
      {uplo::upper, diag::nonunit, 0, nullptr, 1, s, 1, 5, "a"},
      {uplo::lower, diag::unit, 3, a, 2, s, 1, 6, "lda"},
      {uplo::lower, diag::unit, 0, a, 0, s, 1, 6, "lda"},
      {uplo::upper, diag::nonunit, 2, a, 2, nullptr, 1, 7, "scratchpad"},
      {uplo::upper, diag::nonunit, 2, a, 2, nullptr, -3, 7, "scratchpad"},
      {uplo::upper, diag::nonunit, 2, a, 2, s, -3, 8, "scratchpad_size"},
      {uplo::upper, diag::nonunit, 2, a, 2, s, 0, 8, "scratchpad_size"},
      {uplo::upper, diag::nonunit, 2, a, 2, nullptr, 0, 8, "scratchpad_size"},
  };
  for (const usm_case& c : cases) {
    SCOPED_TRACE(c.position);
    expect_illegal_argument([&] { lapack::trtri(q, c.ul, c.dg, c.n, c.a, c.lda, c.s, c.size); }, "trtri", c.position,
                          c.name);
  }
  sycl::buffer<T> ba(4), bs(1);
  expect_illegal_argument([&] { lapack::trtri(q, uplo::upper, diag::nonunit, 3, ba, 2, bs, 1); }, "trtri", 6, "lda");
  expect_illegal_argument([&] { lapack::trtri(q, uplo::upper, diag::nonunit, 1, ba, 1, bs, 0); }, "trtri", 8,
                        "scratchpad_size");
  EXPECT_EQ(gpu_testing::verbose_depth(), 0);
  sycl::free(a, q);
  sycl::free(s, q);
}

TYPED_TEST(Trtri, ScratchpadSize) {
  using T = TypeParam;
  using lapack::param_check;
  sycl::queue q = qorv_test::make_queue(device_kind::gpu);
  for (i64 n : {0, 1, 100}) EXPECT_EQ(lapack::trtri_scratchpad_size<T>(q, uplo::lower, diag::unit, n, n + 1), 1);
  EXPECT_EQ(lapack::trtri_scratchpad_size<T>(q, uplo::upper, diag::nonunit, 0, 1), 1);
  const char* query = "trtri_scratchpad_size";
  expect_illegal_argument([&] { lapack::trtri_scratchpad_size<T>(q, static_cast<uplo>(2), diag::unit, 1, 1); }, query,
                          2, "uplo");
  expect_illegal_argument([&] { lapack::trtri_scratchpad_size<T>(q, uplo::upper, static_cast<diag>(2), 1, 1); }, query,
                          3, "diag");
  expect_illegal_argument([&] { lapack::trtri_scratchpad_size<T>(q, uplo::upper, diag::unit, -1, 1); }, query, 4, "n");
  expect_illegal_argument([&] { lapack::trtri_scratchpad_size<T>(q, uplo::upper, diag::unit, 4, 3); }, query, 5, "lda");
  expect_illegal_argument([&] { lapack::trtri_scratchpad_size<T>(q, uplo::upper, diag::unit, 0, 0); }, query, 5, "lda");
  // The ucf query as the routine reports it, and unchecked.
  expect_illegal_argument(
      [&] { lapack::ucf::trtri_scratchpad_size<T>(q, uplo::upper, diag::unit, 4, 3, param_check::routine); }, "trtri",
      6, "lda");
  EXPECT_EQ(lapack::ucf::trtri_scratchpad_size<T>(q, uplo::upper, diag::unit, 4, 3, param_check::none), 1);
  EXPECT_EQ(lapack::ucf::trtri_scratchpad_size<T>(q, uplo::upper, diag::unit, -1, 0, param_check::none), 1);
}

// A GPU call writes the dispatcher's line, one level deeper, before the front's line; a CPU call
// only the front's. USM views show their addresses, buffer views "omitted".
TEST(TrtriVerbose, Lines) {
  using T = float;
  const std::string name = "tavrin::qorv::lapack::trtri";
  for (device_kind dev : qorv_test::both_devices)
    for (int mode : {1, 2}) {
      SCOPED_TRACE(std::string(qorv_test::name_of(dev)) + " mode " + std::to_string(mode));
      sycl::queue q = qorv_test::make_queue(dev);
      const i64 n = 100, lda = 128;
      std::vector<T> input = make_triangle<T>(uplo::upper, diag::nonunit, n, lda, 3);
      T* a = sycl::malloc_shared<T>(input.size(), q);
      T* s = sycl::malloc_shared<T>(1, q);
      std::copy(input.begin(), input.end(), a);
      std::vector<std::string> lines;
      {
        gpu_testing::reset_verbose_depth();
        gpu_testing::verbose_capture capture;
        qorv_core_test_set_verbose_mode(mode);
        lapack::trtri(q, uplo::upper, diag::nonunit, n, a, lda, s, 1).wait();
        {
          sycl::buffer<T> ba(input.data(), sycl::range<1>(input.size()));
          sycl::buffer<T> bs(1);
          lapack::trtri(q, uplo::lower, diag::unit, n, ba, lda, bs, 1);
        }
        qorv_core_test_set_verbose_mode(0);
        lines = capture.lines();
      }
      EXPECT_EQ(gpu_testing::verbose_depth(), 0);
      const std::string usm_line = name + "(uplo=upper,diag=nonunit,n=100,a=" + lapack::internal::verbose_string(a) +
                                   ",lda=128,info=" + lapack::internal::verbose_string(s) + ")";
      const std::string buf_line = name + "(uplo=lower,diag=unit,n=100,a=omitted,lda=128,info=omitted)";
      std::vector<std::string> want;
      if (dev == device_kind::gpu) {
        want = {"[qorv]   " + name + "(uplo=upper,diag=nonunit,n=100,lda=128) (", "[qorv] " + usm_line + " (",
                "[qorv]   " + name + "(uplo=lower,diag=unit,n=100,lda=128) (", "[qorv] " + buf_line + " ("};
      } else {
        want = {"[qorv] " + usm_line + " (", "[qorv] " + buf_line + " ("};
      }
      ASSERT_EQ(lines.size(), want.size());
      for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(lines[i].rfind(want[i], 0), 0u) << lines[i];
      sycl::free(a, q);
      sycl::free(s, q);
    }
}

}  // namespace
