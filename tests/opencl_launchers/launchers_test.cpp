// The SYCL launchers of the carried OpenCL C kernels on the default queue, whose kernels run on the
// device's OpenCL face (PoCL): every family on buffers and USM against the host LAPACK or a plain
// loop, with guards around every operand; the QR building blocks inside a blocked QR loop; the
// events and accessors that order them; the refusal of bad input.
#include <gtest/gtest.h>

#include "../common/host_lapack.hpp"
#include "../common/late_write.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <complex>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <qorv_sycl_blas_testing.hpp>
#include <sycl/sycl.hpp>
#include <tavrin/qorv/exceptions.hpp>
#include <tavrin/qorv/lapack/internal_kernels.hpp>
#include <qorv/types.hpp>
#include <qorv/variants.hpp>
#include <qorv_core_test.h>

namespace qorv_test {
#define QORV_TEST_PANEL_OVERLOAD(p, stem, params, args, query) \
  inline void host_##stem params { qorv_lapack_##p##stem args; }
QORV_CORE_SDCZ(QORV_CORE_L_GEQR2, QORV_TEST_PANEL_OVERLOAD, geqr2)
QORV_CORE_SDCZ(QORV_CORE_L_LARFT, QORV_TEST_PANEL_OVERLOAD, larft)
QORV_CORE_SDCZ(QORV_CORE_L_LARFB, QORV_TEST_PANEL_OVERLOAD, larfb)
#undef QORV_TEST_PANEL_OVERLOAD
}  // namespace qorv_test

namespace {

namespace lk = tavrin::qorv::lapack::internal;
using i64 = std::int64_t;
template <typename T>
using real_t = tavrin::qorv::lapack::real_t<T>;
template <typename T>
constexpr bool is_complex = tavrin::qorv::lapack::is_complex_v<T>;

sycl::queue& queue() {
  static sycl::queue q;
  return q;
}
const std::vector<sycl::event> none;

template <typename T>
T value(double re, double im = 0) {
  if constexpr (is_complex<T>)
    return T(static_cast<real_t<T>>(re), static_cast<real_t<T>>(im));
  else
    return static_cast<T>(re);
}
template <typename T>
std::vector<T> random_vector(std::size_t n, unsigned seed) {
  std::mt19937 g(seed);
  std::uniform_real_distribution<double> d(-1.0, 1.0);
  std::vector<T> v(n);
  for (T& x : v) x = value<T>(d(g), d(g));
  return v;
}
template <typename T>
T conj_of(T x) {
  if constexpr (is_complex<T>)
    return std::conj(x);
  else
    return x;
}
template <typename T>
double tolerance(double scale) {
  return 64 * scale * std::numeric_limits<real_t<T>>::epsilon();
}
template <typename T>
void expect_near(const std::vector<T>& got, const std::vector<T>& want, double tol, const std::string& what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t i = 0; i < got.size(); ++i)
    ASSERT_LE(std::abs(got[i] - want[i]), tol) << what << ": element " << i;
}

// The launchers of one element type, by name.
template <typename T>
struct launchers;
#define QORV_TEST_LAUNCHERS(p, T)                                                                          \
  template <>                                                                                              \
  struct launchers<T> {                                                                                    \
    static constexpr char letter = #p[0];                                                                  \
    template <typename... A>                                                                               \
    static void lacpy_all(A&&... a) { lk::p##lacpy_all(std::forward<A>(a)...); }                           \
    template <typename... A>                                                                               \
    static void trans(A&&... a) { lk::p##trans(std::forward<A>(a)...); }                                   \
    template <typename... A>                                                                               \
    static void laxpy(A&&... a) { lk::p##laxpy(std::forward<A>(a)...); }                                   \
    template <typename... A>                                                                               \
    static void laxpy_trans(A&&... a) { lk::p##laxpy_trans(std::forward<A>(a)...); }                       \
    template <typename... A>                                                                               \
    static void laset(A&&... a) { lk::p##laset(std::forward<A>(a)...); }                                   \
    template <typename... A>                                                                               \
    static void lacpy_batch_strided(A&&... a) { lk::p##lacpy_batch_strided(std::forward<A>(a)...); }       \
    template <typename... A>                                                                               \
    static void set_identity(A&&... a) { lk::p##set_identity_batch_strided(std::forward<A>(a)...); }      \
    template <typename... A>                                                                               \
    static void set_fp(A&&... a) { lk::p##set_fp(std::forward<A>(a)...); }                                 \
    template <typename... A>                                                                               \
    static void laswp(A&&... a) { lk::p##laswp_batch_strided(std::forward<A>(a)...); }                     \
    template <typename... A>                                                                               \
    static void laswp_dvec(A&&... a) { lk::p##laswp_batch_strided_dvec(std::forward<A>(a)...); }           \
    template <typename... A>                                                                               \
    static void geqr2(A&&... a) { lk::p##geqr2(std::forward<A>(a)...); }                                   \
    template <typename... A>                                                                               \
    static void larft(A&&... a) { lk::p##larft(std::forward<A>(a)...); }                                   \
    template <typename... A>                                                                               \
    static void larfb(A&&... a) { lk::p##larfb(std::forward<A>(a)...); }                                   \
  };
QORV_TEST_LAUNCHERS(s, float)
QORV_TEST_LAUNCHERS(d, double)
QORV_TEST_LAUNCHERS(c, std::complex<float>)
QORV_TEST_LAUNCHERS(z, std::complex<double>)
#undef QORV_TEST_LAUNCHERS

// The variant the environment of this run selects for a QR family ("reverse" or the default).
template <typename T>
bool reverse_selected(const char* family) {
  const std::string name = std::string("QORV_LAPACK_") + char(std::toupper(launchers<T>::letter)) + family + "_VARIANT";
  const char* v = std::getenv(name.c_str());
  return v != nullptr && std::string(v) == "reverse";
}

// An operand in one memory model, filled from a host vector: a buffer over storage of its own, or a
// shared USM allocation. arg() is what the launchers take; read() waits for the work on it.
template <typename U, bool Usm>
class operand {
 public:
  explicit operand(const std::vector<U>& init) : size_(init.size()) {
    if constexpr (Usm) {
      ptr_ = sycl::malloc_shared<U>(std::max<std::size_t>(size_, 1), queue());
      std::copy(init.begin(), init.end(), ptr_);
    } else {
      buf_ = std::make_unique<sycl::buffer<U, 1>>(sycl::range<1>(std::max<std::size_t>(size_, 1)));
      sycl::host_accessor<U, 1> h(*buf_);
      std::copy(init.begin(), init.end(), h.get_pointer());
    }
  }
  ~operand() {
    if constexpr (Usm) {
      queue().wait();
      sycl::free(ptr_, queue());
    }
  }
  auto& arg() {
    if constexpr (Usm)
      return ptr_;
    else
      return *buf_;
  }
  std::vector<U> read() {
    if constexpr (Usm) {
      queue().wait_and_throw();
      return std::vector<U>(ptr_, ptr_ + size_);
    } else {
      sycl::host_accessor<U, 1> h(*buf_);
      return std::vector<U>(h.get_pointer(), h.get_pointer() + size_);
    }
  }

 private:
  std::size_t size_;
  U* ptr_ = nullptr;
  std::unique_ptr<sycl::buffer<U, 1>> buf_;
};

// Concurrent first calls of one entry all run (this suite runs first).
TEST(FirstCalls, FourThreadsAtOnce) {
  std::vector<std::thread> threads;
  std::atomic<int> right{0};
  for (int i = 0; i < 4; ++i)
    threads.emplace_back([&right, i] {
      const std::vector<double> src(16, double(i));
      operand<double, true> a(src), b(std::vector<double>(16, -1));
      lk::dtrans(queue(), none, nullptr, 4, 4, a.arg(), 0, 4, b.arg(), 0, 4);
      if (b.read() == src) ++right;
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(right.load(), 4);
}

template <typename T, bool Usm>
struct model {
  using type = T;
  static constexpr bool usm = Usm;
};
using models = ::testing::Types<model<float, true>, model<float, false>, model<double, true>, model<double, false>,
                                model<std::complex<float>, true>, model<std::complex<float>, false>,
                                model<std::complex<double>, true>, model<std::complex<double>, false>>;

template <typename M>
class Launchers : public ::testing::Test {};
TYPED_TEST_SUITE(Launchers, models);

// ---- Tile-range kernels ------------------------------------------------------------------------------------

// A column-major element (i, j) at element offset off.
inline std::size_t at(i64 off, i64 i, i64 j, i64 ld) { return static_cast<std::size_t>(off + i + j * ld); }

TYPED_TEST(Launchers, TileKernelsMatchTheirLoopsAndTouchNothingElse) {
  using T = typename TypeParam::type;
  constexpr bool Usm = TypeParam::usm;
  using L = launchers<T>;
  struct shape {
    i64 m, n, lda, ldb, a_off, b_off;  // offsets in elements
  };
  const shape cases[] = {{0, 3, 4, 4, 0, 0}, {1, 1, 1, 1, 0, 0}, {9, 3, 12, 10, 2, 1}, {65, 3, 70, 66, 0, 3},
                         {3, 65, 68, 5, 1, 0}};
  const T alpha = value<T>(0.5, -1.0), beta = value<T>(-2.0, 0.25);
  const i64 e = sizeof(T);
  for (const shape& s : cases) {
    SCOPED_TRACE("m=" + std::to_string(s.m) + " n=" + std::to_string(s.n));
    const i64 big = std::max(s.m, s.n);
    const std::size_t size = static_cast<std::size_t>(std::max(s.a_off + big * std::max(s.lda, s.ldb), s.b_off + big * std::max(s.lda, s.ldb)) + 8);
    const std::vector<T> a0 = random_vector<T>(size, 1), b0 = random_vector<T>(size, 2);
    // op(A) at (i, j) for B's element (i, j); add: B += alpha op(A), else B = op(A).
    auto check = [&](auto launch, bool transposed, bool add, const char* what) {
      // A is m x n (lda >= m) or n x m (lda >= n); every case keeps both leading dimensions large enough.
      const i64 lda = transposed ? std::max(s.lda, s.n) : s.lda;
      operand<T, Usm> a(a0), b(b0);
      sycl::event done;
      launch(a.arg(), lda, b.arg(), &done);
      std::vector<T> want = b0;
      for (i64 j = 0; j < s.n; ++j)
        for (i64 i = 0; i < s.m; ++i) {
          const T x = transposed ? conj_of(a0[at(s.a_off, j, i, lda)]) : a0[at(s.a_off, i, j, lda)];
          T& y = want[at(s.b_off, i, j, s.ldb)];
          y = add ? y + alpha * x : x;
        }
      done.wait_and_throw();
      expect_near(b.read(), want, add ? tolerance<T>(4) : 0.0, what);
      EXPECT_EQ(a.read(), a0) << what << ": the source changed";
    };
    auto& q = queue();
    check([&](auto& a, i64 lda, auto& b, sycl::event* ev) { L::lacpy_all(q, none, ev, s.m, s.n, a, s.a_off * e, lda, b, s.b_off * e, s.ldb); }, false, false, "lacpy_all");
    check([&](auto& a, i64 lda, auto& b, sycl::event* ev) { L::trans(q, none, ev, s.m, s.n, a, s.a_off * e, lda, b, s.b_off * e, s.ldb); }, true, false, "trans");
    check([&](auto& a, i64 lda, auto& b, sycl::event* ev) { L::laxpy(q, none, ev, s.m, s.n, alpha, a, s.a_off * e, lda, b, s.b_off * e, s.ldb); }, false, true, "laxpy");
    check([&](auto& a, i64 lda, auto& b, sycl::event* ev) { L::laxpy_trans(q, none, ev, s.m, s.n, alpha, a, s.a_off * e, lda, b, s.b_off * e, s.ldb); }, true, true, "laxpy_trans");

    // laset fills the whole matrix whatever uplo says.
    for (QORV_UPLO uplo : {QORV_UPPER, QORV_LOWER}) {
      operand<T, Usm> b(b0);
      L::laset(q, none, nullptr, uplo, s.m, s.n, alpha, beta, b.arg(), s.b_off * e, s.ldb);
      std::vector<T> want = b0;
      for (i64 j = 0; j < s.n; ++j)
        for (i64 i = 0; i < s.m; ++i) want[at(s.b_off, i, j, s.ldb)] = i == j ? beta : alpha;
      EXPECT_EQ(b.read(), want) << "laset";
    }
  }
}

// ---- Batch-range and single-value kernels ---------------------------------------------------------------------

TYPED_TEST(Launchers, BatchedCopyIdentityAndScalarStore) {
  using T = typename TypeParam::type;
  constexpr bool Usm = TypeParam::usm;
  using L = launchers<T>;
  auto& q = queue();
  const i64 e = sizeof(T);
  {
    // Three 9 x 3 matrices with gaps between them, at offsets; the gaps keep their values.
    const i64 m = 9, n = 3, lda = 11, ldb = 10, sa = 40, sb = 35, batch = 3, a_off = 2, b_off = 1;
    const std::vector<T> a0 = random_vector<T>(200, 3), b0 = random_vector<T>(200, 4);
    operand<T, Usm> a(a0), b(b0);
    L::lacpy_batch_strided(q, none, nullptr, m, n, a.arg(), a_off * e, lda, sa, b.arg(), b_off * e, ldb, sb, batch);
    std::vector<T> want = b0;
    for (i64 g = 0; g < batch; ++g)
      for (i64 j = 0; j < n; ++j)
        for (i64 i = 0; i < m; ++i) want[at(b_off + g * sb, i, j, ldb)] = a0[at(a_off + g * sa, i, j, lda)];
    EXPECT_EQ(b.read(), want) << "lacpy_batch_strided";
  }
  {
    // The identity fill counts its offset in elements.
    const i64 n = 10, lda = 12, stride = 130, batch = 2, a_off = 3;
    const std::vector<T> a0 = random_vector<T>(300, 5);
    operand<T, Usm> a(a0);
    L::set_identity(q, none, nullptr, n, a.arg(), a_off, lda, stride, batch);
    std::vector<T> want = a0;
    for (i64 g = 0; g < batch; ++g)
      for (i64 j = 0; j < n; ++j)
        for (i64 i = 0; i < n; ++i) want[at(a_off + g * stride, i, j, lda)] = value<T>(i == j ? 1 : 0);
    EXPECT_EQ(a.read(), want) << "set_identity_batch_strided";
  }
  {
    // A byte offset inside element 2 stores element 2.
    const std::vector<T> v0 = random_vector<T>(5, 6);
    operand<T, Usm> v(v0);
    L::set_fp(q, none, nullptr, value<T>(1, 2), v.arg(), 2 * e + 1);
    std::vector<T> want = v0;
    want[2] = value<T>(1, 2);
    EXPECT_EQ(v.read(), want) << "set_fp";
  }
}

// ---- Row interchanges --------------------------------------------------------------------------------------------

// LAPACK's interchanges made one after another.
template <typename T>
void reference_laswp(std::vector<T>& a, i64 a_off, i64 lda, i64 stride, i64 n, i64 k1, i64 k2, const std::vector<i64>& ipiv,
                     i64 p_off, i64 p_stride, i64 incx, i64 batch) {
  for (i64 b = 0; b < batch; ++b) {
    auto swap_row = [&](i64 j) {
      const i64 p = ipiv[static_cast<std::size_t>(p_off + b * p_stride + j - 1)];
      if (p != j)
        for (i64 c = 0; c < n; ++c) std::swap(a[at(a_off + b * stride, j - 1, c, lda)], a[at(a_off + b * stride, p - 1, c, lda)]);
    };
    if (incx > 0)
      for (i64 j = k1; j <= k2; ++j) swap_row(j);
    else if (incx < 0)
      for (i64 j = k2; j >= k1; --j) swap_row(j);
  }
}

// Every route (the default one, each value of the variable, read again on every call, and the SYCL
// kernel of architecture code 6) gives the interchanges made one after another, LU pivots and
// pivots that name a row above their own alike.
TYPED_TEST(Launchers, RowInterchangesOnEveryRoute) {
  using T = typename TypeParam::type;
  constexpr bool Usm = TypeParam::usm;
  using L = launchers<T>;
  auto& q = queue();
  const std::string variable = std::string("QORV_LAPACK_") + char(std::toupper(L::letter)) + "LASWP_BATCH_STRIDED_VARIANT";
  struct route {
    const char* value;  // of the variable; null: unset
    int arch;           // 0: the device's own answer
  };
  const route routes[] = {{nullptr, 0}, {"cl_kernel", 0}, {"cl_kernel_opt", 0}, {nullptr, 6}};
  struct pivots {
    i64 k1, k2, incx, stride_ipiv;
    std::vector<i64> ipiv;  // 1-based, for rows 1 .. 20
  };
  std::vector<i64> lu(20), general(20), cyclic(20);
  for (i64 j = 1; j <= 20; ++j) {
    lu[static_cast<std::size_t>(j - 1)] = std::min<i64>(20, j + (j * 7) % 5);
    general[static_cast<std::size_t>(j - 1)] = 1 + (j * 13) % 20;
    cyclic[static_cast<std::size_t>(j - 1)] = j == 2 ? 1 : j;
  }
  const pivots tables[] = {{1, 20, 1, 20, lu}, {1, 20, 1, 0, general}, {3, 17, -1, 20, general}, {1, 8, 1, 20, cyclic}, {1, 20, 0, 20, lu}};
  const i64 n = 9, lda = 22, stride = 9 * 22 + 5, batch = 3, a_off = 2;
  for (const route& r : routes) {
    if (r.value) setenv(variable.c_str(), r.value, 1);
    else unsetenv(variable.c_str());
    if (r.arch) tavrin::qorv::gpu::testing::set_architecture(r.arch);
    for (const pivots& p : tables) {
      SCOPED_TRACE(std::string("route ") + (r.value ? r.value : "default") + " arch " + std::to_string(r.arch) +
                   " k1=" + std::to_string(p.k1) + " incx=" + std::to_string(p.incx));
      const std::vector<T> a0 = random_vector<T>(static_cast<std::size_t>(a_off + batch * stride), 7);
      std::vector<i64> ipiv;
      for (i64 b = 0; b < batch; ++b) ipiv.insert(ipiv.end(), p.ipiv.begin(), p.ipiv.end());
      operand<T, Usm> a(a0);
      operand<i64, Usm> piv(ipiv);
      L::laswp(q, none, nullptr, n, a.arg(), a_off * i64(sizeof(T)), lda, stride, p.k1, p.k2, piv.arg(), 0, p.stride_ipiv,
               p.incx, batch);
      // The SYCL kernel of code 6, which runs where the variable names no kernel, runs incx 0 backward. The code is
      // the one the device answers: a route's own, or the run's QORV_GPU_BLAS_ARCH.
      int status = 0;
      const bool dvec =
          Usm && !r.value && q.get_device().is_gpu() && tavrin::qorv::gpu::get_architecture(&status, &q) == 6;
      std::vector<T> want = a0;
      reference_laswp(want, a_off, lda, stride, n, p.k1, p.k2, ipiv, 0, p.stride_ipiv, dvec && p.incx == 0 ? -1 : p.incx, batch);
      EXPECT_EQ(a.read(), want);
    }
    tavrin::qorv::gpu::testing::clear_device_answers();
  }
  unsetenv(variable.c_str());
  // A byte offset inside an element addresses that element, on the SYCL kernel as on the OpenCL C ones.
  for (int arch : {0, 6}) {
    SCOPED_TRACE("offsets inside an element, arch " + std::to_string(arch));
    if (arch) tavrin::qorv::gpu::testing::set_architecture(arch);
    const std::vector<T> a0 = random_vector<T>(static_cast<std::size_t>(a_off + batch * stride), 9);
    std::vector<i64> ipiv;
    for (i64 b = 0; b < batch; ++b) ipiv.insert(ipiv.end(), lu.begin(), lu.end());
    operand<T, Usm> a(a0);
    operand<i64, Usm> piv(ipiv);
    L::laswp(q, none, nullptr, n, a.arg(), a_off * i64(sizeof(T)) + 1, lda, stride, 1, 20, piv.arg(), 5, 20, 1, batch);
    std::vector<T> want = a0;
    reference_laswp(want, a_off, lda, stride, n, 1, 20, ipiv, 0, 20, 1, batch);
    EXPECT_EQ(a.read(), want);
    if constexpr (Usm) {
      L::laswp_dvec(q, none, nullptr, n, a.arg(), a_off * i64(sizeof(T)) + 1, lda, stride, 1, 20, piv.arg(), 5, 20, -1,
                    batch);
      EXPECT_EQ(a.read(), a0) << "the dvec kernel";  // the same interchanges backward undo them
    }
    tavrin::qorv::gpu::testing::clear_device_answers();
  }
  // The variable is read on every call: the last request of the kernel service tells which text ran.
  if (!Usm) {
    std::vector<i64> ipiv(lu);
    for (const char* v : {"cl_kernel_opt", "cl_kernel"}) {
      setenv(variable.c_str(), v, 1);
      operand<T, Usm> a(random_vector<T>(400, 8));
      operand<i64, Usm> piv(ipiv);
      L::laswp(q, none, nullptr, n, a.arg(), 0, lda, stride, 1, 20, piv.arg(), 0, 0, 1, 1);
      a.read();
      const bool optimized = tavrin::qorv::gpu::testing::last_cl_kernel_request().options.find("-Dpiv_size=128") != std::string::npos;
      EXPECT_EQ(optimized, std::string(v) == "cl_kernel_opt") << v;
    }
    unsetenv(variable.c_str());
  }
}

// ---- QR building blocks ------------------------------------------------------------------------------------------

TYPED_TEST(Launchers, Geqr2MatchesTheHostRoutine) {
  using T = typename TypeParam::type;
  constexpr bool Usm = TypeParam::usm;
  using L = launchers<T>;
  const bool reverse = reverse_selected<T>("GEQR2");
  using R = real_t<T>;
  struct shape {
    i64 m, n, lda;
    double scale;  // of the entries: columns whose squares underflow or overflow are scaled as LAPACK does
  };
  const double tiny = std::sqrt(double(std::numeric_limits<R>::min())) * 1e-3,
               huge = std::sqrt(double(std::numeric_limits<R>::max())) * 1e3;
  // A leading dimension below the rows (the last two): the kernel variant refuses it as an argument error; the
  // host variant stores the host routine's info -4 and leaves A and tau as they were.
  for (const shape& s : {shape{40, 24, 43, 1}, shape{24, 40, 24, 1}, shape{300, 3, 300, 1}, shape{1, 1, 1, 1},
                         shape{12, 6, 12, tiny}, shape{12, 6, 12, huge}, shape{9, 4, 8, 1}, shape{9, 9, 1, 1}}) {
    SCOPED_TRACE("m=" + std::to_string(s.m) + " n=" + std::to_string(s.n) + " scale=" + std::to_string(s.scale));
    const i64 a_off = 3, tau_off = 1, k = std::min(s.m, s.n);
    std::vector<T> a0 = random_vector<T>(static_cast<std::size_t>(a_off + s.lda * s.n), 9);
    for (T& x : a0) x *= static_cast<R>(s.scale);
    const std::vector<T> tau0 = random_vector<T>(static_cast<std::size_t>(tau_off + k + 2), 10);
    operand<T, Usm> a(a0), tau(tau0), work(std::vector<T>(static_cast<std::size_t>(s.n)));
    operand<i64, Usm> info(std::vector<i64>{-7, -7});
    const i64 e = sizeof(T);
    const auto call = [&] {
      L::geqr2(queue(), none, nullptr, s.m, s.n, a.arg(), a_off * e, s.lda, tau.arg(), tau_off * e, work.arg(), 0,
               info.arg(), 8);
    };
    if (s.lda < s.m && !reverse) {
      try {
        call();
        ADD_FAILURE() << "the kernel took lda below m";
      } catch (const tavrin::qorv::lapack::invalid_argument& x) {
        EXPECT_EQ(x.info(), -8) << x.what();
      }
    } else {
      call();
    }
    std::vector<T> want_a = a0, want_tau = tau0, host_work(static_cast<std::size_t>(s.n));
    const QORV_INT m = s.m, n = s.n, lda = s.lda;
    QORV_INT host_info = 0;
    qorv_test::host_geqr2(&m, &n, want_a.data() + a_off, &lda, want_tau.data() + tau_off, host_work.data(), &host_info);
    const double scale = std::sqrt(double(s.m)) * 4;
    // R carries the scale of the entries; the vectors and tau do not. A leading dimension below the rows holds
    // fewer rows of each column than R has.
    std::vector<T> got_a = a.read();
    for (i64 j = 0; j < s.n; ++j)
      for (i64 i = 0; i <= std::min(j, std::min(s.m, s.lda) - 1); ++i) {
        got_a[at(a_off, i, j, s.lda)] /= static_cast<R>(s.scale);
        want_a[at(a_off, i, j, s.lda)] /= static_cast<R>(s.scale);
      }
    expect_near(got_a, want_a, tolerance<T>(scale), "a");
    expect_near(tau.read(), want_tau, tolerance<T>(scale), "tau");
    // The kernel leaves info alone; the host variant stores the host routine's.
    EXPECT_EQ(info.read(), (std::vector<i64>{-7, reverse ? host_info : -7}));
  }
}

// Reflectors of order n: V below (forward) or above (backward) a unit diagonal, with tau from a
// Householder panel so that T is well scaled.
template <typename T>
void reflectors(i64 n, i64 k, i64 ldv, bool forward, std::vector<T>& v, std::vector<T>& tau) {
  v = random_vector<T>(static_cast<std::size_t>(ldv * k), 11);
  tau.assign(static_cast<std::size_t>(k), T());
  std::vector<T> work(static_cast<std::size_t>(k));
  const QORV_INT m = n, kk = k, ld = ldv;
  QORV_INT info = 0;
  if (forward) {
    qorv_test::host_geqr2(&m, &kk, v.data(), &ld, tau.data(), work.data(), &info);
  } else {
    // The mirror image: reverse the rows, factor, reverse back, so the unit sits at row n - k + i.
    std::vector<T> r(v.size());
    for (i64 j = 0; j < k; ++j)
      for (i64 i = 0; i < n; ++i) r[at(0, i, j, ldv)] = v[at(0, n - 1 - i, k - 1 - j, ldv)];
    qorv_test::host_geqr2(&m, &kk, r.data(), &ld, tau.data(), work.data(), &info);
    for (i64 j = 0; j < k; ++j)
      for (i64 i = 0; i < n; ++i) v[at(0, n - 1 - i, k - 1 - j, ldv)] = r[at(0, i, j, ldv)];
    std::reverse(tau.begin(), tau.end());
  }
}

// T of both directions equals the host routine's; everything outside its triangle keeps the caller's
// values (the other triangle and the rows below k).
TYPED_TEST(Launchers, LarftMatchesTheHostRoutineInItsTriangleOnly) {
  using T = typename TypeParam::type;
  constexpr bool Usm = TypeParam::usm;
  using L = launchers<T>;
  const i64 n = 30, k = 7, ldv = 33, ldt = 9, e = sizeof(T);
  for (bool forward : {true, false}) {
    SCOPED_TRACE(forward ? "forward" : "backward");
    std::vector<T> v, tau;
    reflectors<T>(n, k, ldv, forward, v, tau);
    const std::vector<T> t0 = random_vector<T>(static_cast<std::size_t>(ldt * k + 2), 12);
    operand<T, Usm> dv(v), dtau(tau), dt(t0);
    const QORV_DIRECT direct = forward ? QORV_FORWARD : QORV_BACKWARD;
    L::larft(queue(), none, nullptr, direct, QORV_COLUMNWISE, n, k, dv.arg(), 0, ldv, dtau.arg(), 0, dt.arg(), 2 * e, ldt);
    std::vector<T> host_t(static_cast<std::size_t>(ldt * k));
    const QORV_INT nn = n, kk = k, lv = ldv, lt = ldt;
    qorv_test::host_larft(forward ? "F" : "B", "C", &nn, &kk, v.data(), &lv, tau.data(), host_t.data(), &lt, 1, 1);
    std::vector<T> want = t0;
    for (i64 j = 0; j < k; ++j)
      for (i64 i = 0; i < k; ++i)
        if (forward ? i <= j : i >= j) want[at(2, i, j, ldt)] = host_t[at(0, i, j, ldt)];
    expect_near(dt.read(), want, tolerance<T>(8), "t");
  }
}

// C := op(H) C or C op(H) for every side, trans and direction, with a C taller or wider than the
// block and one just as tall (wide); the work array's other elements keep their values.
TYPED_TEST(Launchers, LarfbMatchesTheHostRoutine) {
  using T = typename TypeParam::type;
  constexpr bool Usm = TypeParam::usm;
  using L = launchers<T>;
  const i64 k = 5, e = sizeof(T);
  // A side that is neither value reads as left, in the operands' extents and the update alike.
  for (QORV_SIDE side : {QORV_LEFT, QORV_RIGHT, QORV_SIDE(0)})
    for (QORV_TRANSPOSE trans : {QORV_NOTRANS, QORV_TRANS, QORV_CONJTRANS})
      for (bool forward : {true, false})
        for (i64 extra : {0, 11}) {
          const bool left = side != QORV_RIGHT;
          const i64 m = left ? k + extra : 13, n = left ? 9 : k + extra, nv = left ? m : n, nw = left ? n : m;
          SCOPED_TRACE(std::string(left ? "left" : "right") + " trans " + std::to_string(trans) +
                       (forward ? " forward" : " backward") + " m=" + std::to_string(m) + " n=" + std::to_string(n));
          const i64 ldv = nv + 2, ldt = k + 1, ldc = m + 3, ldw = nw + 1;
          std::vector<T> v, tau;
          reflectors<T>(nv, k, ldv, forward, v, tau);
          std::vector<T> t(static_cast<std::size_t>(ldt * k));
          const QORV_INT nn = nv, kk = k, lv = ldv, lt = ldt;
          qorv_test::host_larft(forward ? "F" : "B", "C", &nn, &kk, v.data(), &lv, tau.data(), t.data(), &lt, 1, 1);
          const std::vector<T> c0 = random_vector<T>(static_cast<std::size_t>(ldc * n + 1), 13);
          const std::vector<T> w0 = random_vector<T>(static_cast<std::size_t>(ldw * k + 1), 14);
          operand<T, Usm> dv(v), dt(t), dc(c0), dw(w0);
          L::larfb(queue(), none, nullptr, side, trans, forward ? QORV_FORWARD : QORV_BACKWARD, QORV_COLUMNWISE, m, n, k,
                   dv.arg(), 0, ldv, dt.arg(), 0, ldt, dc.arg(), e, ldc, dw.arg(), e, ldw);
          std::vector<T> want = c0, hw(static_cast<std::size_t>(ldw * k));
          const char sc[2] = {left ? 'L' : 'R', 0}, tc[2] = {trans == QORV_NOTRANS ? 'N' : trans == QORV_TRANS ? 'T' : 'C', 0};
          const QORV_INT mm = m, nc = n, lc = ldc, lw = ldw;
          qorv_test::host_larfb(sc, tc, forward ? "F" : "B", "C", &mm, &nc, &kk, v.data(), &lv, t.data(), &lt,
                                want.data() + 1, &lc, hw.data(), &lw, 1, 1, 1, 1);
          expect_near(dc.read(), want, tolerance<T>(16), "c");
          const std::vector<T> w = dw.read();
          for (i64 j = 0; j < k; ++j)
            for (i64 i = nw; i < ldw; ++i)
              EXPECT_EQ(w[at(1, i, j, ldw)], w0[at(1, i, j, ldw)]);
        }
}

// The three building blocks as a blocked QR factorization: each panel of nb columns by geqr2, its
// block reflector by larft, the trailing columns updated by larfb (left, H^H, forward), each launch
// after the one before through its event (USM) or the buffers (buffers). The result is the host
// geqrf's.
TYPED_TEST(Launchers, BlockedQrLoopMatchesHostGeqrf) {
  using T = typename TypeParam::type;
  constexpr bool Usm = TypeParam::usm;
  using L = launchers<T>;
  const i64 m = 72, n = 40, nb = 16, lda = 75, ldt = nb, e = sizeof(T);
  const std::vector<T> a0 = random_vector<T>(static_cast<std::size_t>(lda * n), 15);
  operand<T, Usm> a(a0), tau(std::vector<T>(static_cast<std::size_t>(n))), t(std::vector<T>(static_cast<std::size_t>(ldt * nb))),
      work(std::vector<T>(static_cast<std::size_t>(n * nb))), wpanel(std::vector<T>(static_cast<std::size_t>(nb)));
  operand<i64, Usm> info(std::vector<i64>{0});
  auto& q = queue();
  sycl::event last;
  for (i64 j = 0; j < n; j += nb) {
    const i64 jb = std::min(nb, n - j), rows = m - j, col = (j + j * lda) * e;
    L::geqr2(q, std::vector<sycl::event>{last}, &last, rows, jb, a.arg(), col, lda, tau.arg(), j * e, wpanel.arg(), 0, info.arg(), 0);
    if (j + jb < n) {
      L::larft(q, std::vector<sycl::event>{last}, &last, QORV_FORWARD, QORV_COLUMNWISE, rows, jb, a.arg(), col, lda, tau.arg(), j * e, t.arg(), 0, ldt);
      L::larfb(q, std::vector<sycl::event>{last}, &last, QORV_LEFT, QORV_CONJTRANS, QORV_FORWARD, QORV_COLUMNWISE, rows, n - j - jb, jb, a.arg(),
               col, lda, t.arg(), 0, ldt, a.arg(), (j + (j + jb) * lda) * e, lda, work.arg(), 0, n);
    }
  }
  std::vector<T> want = a0, want_tau(static_cast<std::size_t>(n)), hw(1);
  const QORV_INT mm = m, nn = n, ld = lda;
  QORV_INT lwork = -1, hinfo = 0;
  qorv_test::host_geqrf(&mm, &nn, want.data(), &ld, want_tau.data(), hw.data(), &lwork, &hinfo);
  hw.resize(static_cast<std::size_t>(std::real(hw[0])) + 1);
  lwork = static_cast<QORV_INT>(hw.size());
  qorv_test::host_geqrf(&mm, &nn, want.data(), &ld, want_tau.data(), hw.data(), &lwork, &hinfo);
  ASSERT_EQ(hinfo, 0);
  expect_near(a.read(), want, tolerance<T>(64), "a");
  expect_near(tau.read(), want_tau, tolerance<T>(64), "tau");
}

// ---- Order ------------------------------------------------------------------------------------------------------------

// A launch follows a host task that writes its source late, and a host access that follows it sees
// the result: through the event list (USM) or the buffer (buffers); the buffer form does not wait
// for events it is handed.
TYPED_TEST(Launchers, LaunchesFollowAndPrecedeHostWork) {
  using T = typename TypeParam::type;
  constexpr bool Usm = TypeParam::usm;
  using L = launchers<T>;
  auto& q = queue();
  const i64 m = 20, n = 6;
  const std::vector<T> late = random_vector<T>(static_cast<std::size_t>(m * n), 16);
  operand<T, Usm> a(std::vector<T>(late.size())), b(std::vector<T>(late.size()));
  sycl::event written = q.submit([&](sycl::handler& h) {
    if constexpr (Usm) {
      T* p = a.arg();
      h.host_task([p, late] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        std::copy(late.begin(), late.end(), p);
      });
    } else {
      sycl::accessor<T, 1, sycl::access_mode::write, sycl::target::host_task> acc(a.arg(), h);
      h.host_task([acc, late] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        std::copy(late.begin(), late.end(), acc.get_pointer());
      });
    }
  });
  sycl::event copied;
  L::lacpy_all(q, std::vector<sycl::event>{written}, &copied, m, n, a.arg(), 0, m, b.arg(), 0, m);
  if constexpr (!Usm) {
    // An unrelated event that never completes before a user's say-so does not hold the buffer form back.
    auto gate = std::make_shared<std::atomic<bool>>(false);
    sycl::event held = q.submit([&](sycl::handler& h) {
      h.host_task([gate] {
        while (!gate->load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      });
    });
    operand<T, Usm> c(std::vector<T>(late.size()));
    sycl::event done;
    L::lacpy_all(q, std::vector<sycl::event>{held}, &done, m, n, b.arg(), 0, m, c.arg(), 0, m);
    done.wait_and_throw();
    EXPECT_EQ(c.read(), late);
    gate->store(true);
    held.wait();
  }
  EXPECT_EQ(b.read(), late);
}

// Called with no dependencies on an in-order queue, the QR building blocks start after the work submitted
// before them, which here writes their operands late into shared memory, with gaps between the columns
// (which the host variants copy on the calling thread): every operand afterwards holds what a call on the
// written values leaves.
TYPED_TEST(Launchers, QrBlocksOnAnInOrderQueueStartAfterEarlierWork) {
  using T = typename TypeParam::type;
  using L = launchers<T>;
  if (!TypeParam::usm) GTEST_SKIP() << "buffers are ordered by their accessors";
  sycl::queue q(queue().get_device(), sycl::property::queue::in_order());
  const i64 m = 20, n = 8, k = 4, ld = 23, ldt = k + 1;
  std::vector<T> v, tau;
  reflectors<T>(m, k, ld, true, v, tau);
  std::vector<T> t(static_cast<std::size_t>(ldt * k));
  const QORV_INT mm = m, kk = k, lv = ld, lt = ldt;
  qorv_test::host_larft("F", "C", &mm, &kk, v.data(), &lv, tau.data(), t.data(), &lt, 1, 1);
  const std::vector<T> a0 = random_vector<T>(static_cast<std::size_t>(ld * n), 17);
  const auto zeros = [](i64 count) { return std::vector<T>(static_cast<std::size_t>(count)); };
  using call = std::function<void(T* const*, i64*)>;
  const std::vector<std::tuple<const char*, std::vector<std::vector<T>>, call>> cases{
      {"geqr2", {a0, zeros(n), zeros(n)},
       [&](T* const* p, i64* info) { L::geqr2(q, none, nullptr, m, n, p[0], 0, ld, p[1], 0, p[2], 0, info, 0); }},
      {"larft", {v, tau, zeros(ldt * k)},
       [&](T* const* p, i64*) {
         L::larft(q, none, nullptr, QORV_FORWARD, QORV_COLUMNWISE, m, k, p[0], 0, ld, p[1], 0, p[2], 0, ldt);
       }},
      {"larfb", {v, t, a0, zeros(n * k)}, [&](T* const* p, i64*) {
         L::larfb(q, none, nullptr, QORV_LEFT, QORV_CONJTRANS, QORV_FORWARD, QORV_COLUMNWISE, m, n, k, p[0], 0, ld,
                  p[1], 0, ldt, p[2], 0, ld, p[3], 0, n);
       }}};
  for (const auto& [name, images, run] : cases) {
    SCOPED_TRACE(name);
    const auto after = [&, &images = images, &run = run](bool late) {
      std::vector<T*> p;
      for (const std::vector<T>& image : images) {
        p.push_back(sycl::malloc_shared<T>(image.size(), q));
        qorv_test::place(q, p.back(), image, std::vector<T>(image.size()), late);
      }
      i64* info = sycl::malloc_shared<i64>(1, q);
      run(p.data(), info);
      q.wait_and_throw();
      std::vector<T> out;
      for (std::size_t i = 0; i < p.size(); ++i) out.insert(out.end(), p[i], p[i] + images[i].size());
      for (T* x : p) sycl::free(x, q);
      sycl::free(info, q);
      return out;
    };
    const std::vector<T> late = after(true), at_once = after(false);
    long differ = 0;
    for (std::size_t i = 0; i < late.size(); ++i) differ += !qorv_test::same_bits(late[i], at_once[i]);
    EXPECT_EQ(differ, 0);
  }
}

// ---- Refusals ----------------------------------------------------------------------------------------------------------

template <typename E, typename F>
void expect_throw(F&& f, const char* what) {
  bool thrown = false;
  try {
    f();
  } catch (const E&) {
    thrown = true;
  } catch (const std::exception& x) {
    ADD_FAILURE() << what << ": another exception: " << x.what();
    return;
  }
  EXPECT_TRUE(thrown) << what << ": nothing thrown";
}

// Calls with a size or count whose launch range is past the runtime's limit: each raises the runtime's nd-range
// refusal, which a handler for sycl::exception sees (the library's invalid_argument is no sycl::exception).
using call_case = std::pair<std::string, std::function<void()>>;
void expect_no_launch_range(const std::vector<call_case>& cases) {
  for (const auto& [what, call] : cases) {
    try {
      call();
      ADD_FAILURE() << what << ": nothing thrown";
    } catch (const sycl::exception& x) {
      EXPECT_EQ(x.code(), sycl::errc::nd_range) << what << ": " << x.what();
    } catch (const std::exception& x) {
      ADD_FAILURE() << what << ": not a sycl::exception: " << x.what();
    }
  }
}

// Calls with a negative size that leaves nothing to do: each is launched as a size of 0 is (its kernel is
// requested from the kernel service, unless `kernel` is empty: the SYCL kernel of code 6) and raises nothing.
struct empty_case {
  std::string what, kernel;
  std::function<void()> call;
};
template <typename T, bool Usm>
void expect_empty_launch(const std::vector<empty_case>& cases) {
  namespace testing = tavrin::qorv::gpu::testing;
  operand<T, Usm> scratch(std::vector<T>(1));
  for (const auto& c : cases) {
    // Another kernel's request first, so that the one after the call is the call's own.
    launchers<T>::set_fp(queue(), none, nullptr, T(), scratch.arg(), 0);
    try {
      c.call();
    } catch (const std::exception& x) {
      ADD_FAILURE() << c.what << ": " << x.what();
      continue;
    }
    if (!c.kernel.empty()) {
      EXPECT_EQ(testing::last_cl_kernel_request().name, launchers<T>::letter + c.kernel) << c.what;
    }
  }
}

TYPED_TEST(Launchers, BadInputIsRefusedBeforeAnythingRuns) {
  using T = typename TypeParam::type;
  constexpr bool Usm = TypeParam::usm;
  using L = launchers<T>;
  using bad = tavrin::qorv::lapack::invalid_argument;
  auto& q = queue();
  const std::vector<T> data0 = random_vector<T>(64, 17);
  operand<T, Usm> a(data0), b(data0), t(data0), w(data0);
  operand<i64, Usm> piv(std::vector<i64>(8, 1));
  const i64 e = sizeof(T);
  sycl::event untouched;
  // A tile range takes m and n rounded up to tiles in unsigned arithmetic: from -7 to -1 that is an empty range,
  // launched as for 0; below, a range past the runtime's limit, its nd-range refusal. A batch count is an extent
  // of its range as it stands. The matrix sizes of the batch-range kernels are only walked: a negative one walks
  // nothing. Nothing is written in any of these calls.
  {
    namespace testing = tavrin::qorv::gpu::testing;
    const std::string laswp_variable =
        std::string("QORV_LAPACK_") + char(std::toupper(L::letter)) + "LASWP_BATCH_STRIDED_VARIANT";
    operand<T, Usm> src(random_vector<T>(64, 18));
    sycl::event done;
    // Each laswp call would exchange rows 1 and 2 of the columns it walks.
    std::vector<empty_case> empty = {
        {"lacpy_all m=-1", "lacpy_all_cl", [&] { L::lacpy_all(q, none, &done, -1, 2, src.arg(), 0, 8, b.arg(), 0, 8); }},
        {"lacpy_all n=-7", "lacpy_all_cl", [&] { L::lacpy_all(q, none, &done, 8, -7, src.arg(), 0, 8, b.arg(), 0, 8); }},
        {"trans m=-7", "trans_cl", [&] { L::trans(q, none, &done, -7, 2, src.arg(), 0, 8, b.arg(), 0, 8); }},
        {"trans n=-1", "trans_cl", [&] { L::trans(q, none, &done, 8, -1, src.arg(), 0, 8, b.arg(), 0, 8); }},
        {"laxpy m=-1", "laxpy_cl", [&] { L::laxpy(q, none, &done, -1, 8, T(1), src.arg(), 0, 8, b.arg(), 0, 8); }},
        {"laxpy_trans n=-7", "laxpy_trans_cl",
         [&] { L::laxpy_trans(q, none, &done, 8, -7, T(1), src.arg(), 0, 8, b.arg(), 0, 8); }},
        {"laset m=-7", "laset_cl", [&] { L::laset(q, none, &done, QORV_UPPER, -7, 8, T(1), T(2), b.arg(), 0, 8); }},
        {"laset n=-1", "laset_cl", [&] { L::laset(q, none, &done, QORV_LOWER, 8, -1, T(1), T(2), b.arg(), 0, 8); }},
        {"lacpy_batch_strided m=-1", "lacpy_batch_strided_cl",
         [&] { L::lacpy_batch_strided(q, none, &done, -1, 2, src.arg(), 0, 4, 16, b.arg(), 0, 4, 16, 2); }},
        {"lacpy_batch_strided n=-9", "lacpy_batch_strided_cl",
         [&] { L::lacpy_batch_strided(q, none, &done, 4, -9, src.arg(), 0, 4, 16, b.arg(), 0, 4, 16, 2); }},
        {"lacpy_batch_strided m=n=-100", "lacpy_batch_strided_cl",
         [&] { L::lacpy_batch_strided(q, none, &done, -100, -100, src.arg(), 0, 4, 16, b.arg(), 0, 4, 16, 2); }},
        {"set_identity_batch_strided n=-2", "set_identity_batch_strided_cl",
         [&] { L::set_identity(q, none, &done, -2, b.arg(), 0, 4, 16, 2); }},
        {"set_identity_batch_strided n=-100", "set_identity_batch_strided_cl",
         [&] { L::set_identity(q, none, &done, -100, b.arg(), 0, 4, 16, 2); }},
        {"laswp_batch_strided n=-1, plain kernel", "laswp_batch_strided_cl", [&] {
           setenv(laswp_variable.c_str(), "cl_kernel", 1);
           L::laswp(q, none, &done, -1, b.arg(), 0, 8, 16, 1, 2, piv.arg(), 0, 0, 1, 2);
           unsetenv(laswp_variable.c_str());
         }},
        {"laswp_batch_strided n=-9, sub-group kernel", "laswp_batch_strided_cl", [&] {
           setenv(laswp_variable.c_str(), "cl_kernel_opt", 1);
           L::laswp(q, none, &done, -9, b.arg(), 0, 8, 16, 1, 2, piv.arg(), 0, 0, 1, 2);
           unsetenv(laswp_variable.c_str());
         }},
        // Empty ranges whose length k2 - k1 is past 64 bits: the route is chosen without forming it.
        {"laswp_batch_strided k2 = INT64_MIN, sub-group kernel", "laswp_batch_strided_cl", [&] {
           setenv(laswp_variable.c_str(), "cl_kernel_opt", 1);
           L::laswp(q, none, &done, 2, b.arg(), 0, 8, 16, 1, INT64_MIN, piv.arg(), 0, 0, 1, 2);
           unsetenv(laswp_variable.c_str());
         }},
        {"laswp_batch_strided incx=0, k1 = INT64_MIN, sub-group kernel", "laswp_batch_strided_cl", [&] {
           setenv(laswp_variable.c_str(), "cl_kernel_opt", 1);
           L::laswp(q, none, &done, 2, b.arg(), 0, 8, 16, INT64_MIN, INT64_MAX, piv.arg(), 0, 0, 0, 2);
           unsetenv(laswp_variable.c_str());
         }},
    };
    if constexpr (Usm) {
      empty.push_back({"laswp_batch_strided_dvec n=-1", "", [&] {
                         L::laswp_dvec(q, none, &done, -1, b.arg(), 0, 8, 16, 1, 2, piv.arg(), 0, 0, 1, 2);
                       }});
      empty.push_back({"laswp_batch_strided_dvec n=-4", "", [&] {
                         L::laswp_dvec(q, none, &done, -4, b.arg(), 0, 8, 16, 1, 2, piv.arg(), 0, 0, 1, 2);
                       }});
      empty.push_back({"laswp_batch_strided n=-5 on code 6", "", [&] {
                         testing::set_architecture(6);
                         L::laswp(q, none, &done, -5, b.arg(), 0, 8, 16, 1, 2, piv.arg(), 0, 0, 1, 2);
                         testing::clear_device_answers();
                       }});
    }
    expect_empty_launch<T, Usm>(empty);
    unsetenv(laswp_variable.c_str());
    testing::clear_device_answers();
    done.wait_and_throw();
    EXPECT_EQ(b.read(), data0);

    std::vector<call_case> refused = {
        {"lacpy_all m=-8", [&] { L::lacpy_all(q, none, &untouched, -8, 2, src.arg(), 0, 8, b.arg(), 0, 8); }},
        {"lacpy_all n=-100", [&] { L::lacpy_all(q, none, &untouched, 2, -100, src.arg(), 0, 8, b.arg(), 0, 8); }},
        {"trans m=-100", [&] { L::trans(q, none, &untouched, -100, 2, src.arg(), 0, 8, b.arg(), 0, 8); }},
        {"trans n=-8", [&] { L::trans(q, none, &untouched, 2, -8, src.arg(), 0, 8, b.arg(), 0, 8); }},
        {"laxpy m=-9", [&] { L::laxpy(q, none, &untouched, -9, 2, T(1), src.arg(), 0, 8, b.arg(), 0, 8); }},
        {"laxpy_trans n=-8",
         [&] { L::laxpy_trans(q, none, &untouched, 2, -8, T(1), src.arg(), 0, 8, b.arg(), 0, 8); }},
        {"laset m=-8", [&] { L::laset(q, none, &untouched, QORV_UPPER, -8, 2, T(1), T(2), b.arg(), 0, 8); }},
        {"laset n=-100", [&] { L::laset(q, none, &untouched, QORV_UPPER, 2, -100, T(1), T(2), b.arg(), 0, 8); }},
        {"lacpy_batch_strided batch_size=-1",
         [&] { L::lacpy_batch_strided(q, none, &untouched, 4, 4, src.arg(), 0, 4, 16, b.arg(), 0, 4, 16, -1); }},
        {"set_identity_batch_strided batch_size=-100",
         [&] { L::set_identity(q, none, &untouched, 4, b.arg(), 0, 4, 16, -100); }},
        {"laswp_batch_strided batch=-1",
         [&] { L::laswp(q, none, &untouched, 2, b.arg(), 0, 8, 16, 1, 2, piv.arg(), 0, 0, 1, -1); }},
    };
    if constexpr (Usm) {
      refused.push_back({"laswp_batch_strided_dvec batch=-1", [&] {
                           L::laswp_dvec(q, none, &untouched, 2, b.arg(), 0, 8, 16, 1, 2, piv.arg(), 0, 0, 1, -1);
                         }});
      // The interchanges of architecture code 6 refuse it before they choose their route.
      refused.push_back({"laswp_batch_strided batch=-3 on code 6", [&] {
                           testing::set_architecture(6);
                           L::laswp(q, none, &untouched, 2, b.arg(), 0, 8, 16, 1, 2, piv.arg(), 0, 0, 1, -3);
                         }});
    }
    expect_no_launch_range(refused);
    testing::clear_device_answers();
    EXPECT_EQ(b.read(), data0);
  }
  expect_throw<bad>([&] { L::trans(q, none, &untouched, 2, 8, a.arg(), 0, 4, b.arg(), 0, 8); }, "lda below the rows of A");
  expect_throw<bad>([&] { L::laxpy(q, none, &untouched, 8, 8, T(1), a.arg(), -e, 8, b.arg(), 0, 8); }, "negative offset");

  if (reverse_selected<T>("GEQR2")) {
    // The host routine's to refuse, as its info; nothing of A travels.
    operand<i64, Usm> info(std::vector<i64>{-7});
    L::geqr2(q, none, nullptr, 4, 4, a.arg(), 0, -4, b.arg(), 0, w.arg(), 0, info.arg(), 0);
    EXPECT_EQ(info.read()[0], -4);
    EXPECT_EQ(a.read(), data0);
  } else {
    expect_throw<bad>([&] { L::geqr2(q, none, &untouched, 4, 4, a.arg(), 0, -4, b.arg(), 0, w.arg(), 0, piv.arg(), 0); }, "negative lda");
  }
  expect_throw<bad>(
      [&] { L::lacpy_batch_strided(q, none, &untouched, 4, 4, a.arg(), 0, 4, -16, b.arg(), 0, 4, 16, 2); },
      "negative stride");
  expect_throw<bad>([&] { L::laswp(q, none, &untouched, 4, a.arg(), 0, 8, 0, 0, 2, piv.arg(), 0, 0, 1, 1); }, "k1 below 1");

  expect_throw<bad>([&] { L::larft(q, none, &untouched, QORV_FORWARD, QORV_COLUMNWISE, 4, 5, a.arg(), 0, 4, b.arg(), 0, t.arg(), 0, 5); }, "k above n");
  expect_throw<bad>([&] { L::larfb(q, none, &untouched, QORV_LEFT, QORV_NOTRANS, QORV_FORWARD, QORV_COLUMNWISE, 4, 4, 2, a.arg(), 0, 4, t.arg(), 0, 2, b.arg(), 0, 4, w.arg(), 0, 3); }, "ldwork below n");
  if constexpr (!Usm) {
    // A buffer shorter than what the call addresses (the extent of a USM allocation is not known).
    expect_throw<bad>([&] { L::laset(q, none, &untouched, QORV_UPPER, 8, 9, T(), T(), a.arg(), 0, 8); }, "matrix past the end");
    expect_throw<bad>([&] { L::set_fp(q, none, &untouched, T(), a.arg(), 64 * e); }, "store past the end");
    expect_throw<bad>([&] { L::geqr2(q, none, &untouched, 8, 9, a.arg(), 0, 8, b.arg(), 0, w.arg(), 0, piv.arg(), 0); }, "panel past the end");
  } else {
    expect_throw<bad>([&] { L::lacpy_all(q, none, &untouched, 2, 2, static_cast<T*>(nullptr), 0, 2, b.arg(), 0, 2); }, "null USM pointer");
    // The SYCL kernel of code 6 runs incx 0 backward, so it reads the pivots and the rows then too.
    expect_throw<bad>([&] { L::laswp_dvec(q, none, &untouched, 2, b.arg(), 0, 8, 16, 1, 2, static_cast<i64*>(nullptr), 0, 0, 0, 1); }, "null pivots, incx 0");
    expect_throw<bad>([&] { L::laswp_dvec(q, none, &untouched, 2, b.arg(), 0, 8, 16, 0, 2, piv.arg(), 0, 0, 0, 1); }, "k1 below 1, incx 0");
    if (q.get_device().is_gpu()) {  // a GPU of code 6 takes that kernel for the USM interchanges by default
      tavrin::qorv::gpu::testing::set_architecture(6);
      expect_throw<bad>([&] { L::laswp(q, none, &untouched, 2, b.arg(), 0, 8, 16, 1, 2, static_cast<i64*>(nullptr), 0, 0, 0, 1); }, "null pivots, incx 0, code 6");
      tavrin::qorv::gpu::testing::clear_device_answers();
    }
    // A pointer the runtime did not allocate cannot be handed to the OpenCL kernel.
    std::vector<T> plain(data0);
    try {
      L::lacpy_all(q, none, &untouched, 2, 2, plain.data(), 0, 2, b.arg(), 0, 2);
      ADD_FAILURE() << "a host pointer was bound";
    } catch (const sycl::exception& x) {
      EXPECT_EQ(x.code(), sycl::errc::invalid) << x.what();
    }
    // Past 2^31 - 1 work-items the runtime refuses the launch (R(371000)^2 > 2^31 - 1).
    try {
      L::lacpy_all(q, none, &untouched, 371000, 371000, a.arg(), 0, 371000, b.arg(), 0, 371000);
      ADD_FAILURE() << "an oversized launch was submitted";
    } catch (const sycl::exception& x) {
      EXPECT_EQ(x.code(), sycl::errc::nd_range) << x.what();
    }
  }
  // Rowwise reflectors: the host variants serve them, the kernel and driver variants refuse them.
  {
    const i64 n = 6, k = 3, ldv = 3;
    std::vector<T> v = random_vector<T>(static_cast<std::size_t>(ldv * n), 18), tau = random_vector<T>(k, 19);
    operand<T, Usm> dv(v), dtau(tau), dt(std::vector<T>(9));
    auto call = [&] { L::larft(q, none, nullptr, QORV_FORWARD, QORV_ROWWISE, n, k, dv.arg(), 0, ldv, dtau.arg(), 0, dt.arg(), 0, k); };
    if (reverse_selected<T>("LARFT")) {
      call();
      std::vector<T> want(9);
      const QORV_INT nn = n, kk = k, lv = ldv, lt = k;
      qorv_test::host_larft("F", "R", &nn, &kk, v.data(), &lv, tau.data(), want.data(), &lt, 1, 1);
      for (i64 j = 0; j < k; ++j)
        for (i64 i = j + 1; i < k; ++i) want[at(0, i, j, k)] = T();
      expect_near(dt.read(), want, tolerance<T>(8), "rowwise t");
    } else {
      expect_throw<tavrin::qorv::unimplemented>(call, "rowwise larft");
    }
  }
  {
    // The same for the block reflector: rowwise V is k x m here (left side).
    const i64 m = 6, n = 4, k = 3, ldv = 3;
    std::vector<T> v = random_vector<T>(static_cast<std::size_t>(ldv * m), 21), tt = random_vector<T>(9, 22);
    const std::vector<T> c0 = random_vector<T>(static_cast<std::size_t>(m * n), 23);
    operand<T, Usm> dv(v), dt(tt), dc(c0), dw(std::vector<T>(static_cast<std::size_t>(n * k)));
    auto call = [&] {
      L::larfb(q, none, nullptr, QORV_LEFT, QORV_NOTRANS, QORV_FORWARD, QORV_ROWWISE, m, n, k, dv.arg(), 0, ldv, dt.arg(), 0,
               k, dc.arg(), 0, m, dw.arg(), 0, n);
    };
    if (reverse_selected<T>("LARFB")) {
      call();
      std::vector<T> want = c0, hw(static_cast<std::size_t>(n * k));
      const QORV_INT mm = m, nn = n, kk = k, lv = ldv, lt = k, lc = m, lw = n;
      qorv_test::host_larfb("L", "N", "F", "R", &mm, &nn, &kk, v.data(), &lv, tt.data(), &lt, want.data(), &lc,
                            hw.data(), &lw, 1, 1, 1, 1);
      expect_near(dc.read(), want, tolerance<T>(16), "rowwise c");
    } else {
      expect_throw<tavrin::qorv::unimplemented>(call, "rowwise larfb");
      EXPECT_EQ(dc.read(), c0);
    }
  }
  EXPECT_FALSE(untouched.get_info<sycl::info::event::command_execution_status>() !=
               sycl::info::event_command_status::complete);
  EXPECT_EQ(a.read(), data0);
  EXPECT_EQ(b.read(), data0);
}

// ---- Integer kernels ----------------------------------------------------------------------------------------------------

template <bool Usm>
void integer_kernels() {
  auto& q = queue();
  const std::vector<i64> wide = {5, -1, 1ll << 33, 7, -(1ll << 31), 42};
  operand<i64, Usm> w(wide), r(std::vector<i64>(8, 9));
  operand<int, Usm> narrow(std::vector<int>(7, 3));
  lk::ilp64_to_lp64(q, none, nullptr, 5, w.arg(), 8, narrow.arg(), 4);
  std::vector<int> want_narrow = {3, -1, 0, 7, static_cast<int>(-(1ll << 31)), 42, 3};
  EXPECT_EQ(narrow.read(), want_narrow);
  lk::lp64_to_ilp64(q, none, nullptr, 3, narrow.arg(), 4, r.arg(), 16);
  EXPECT_EQ(r.read(), (std::vector<i64>{9, 9, -1, 0, 7, 9, 9, 9}));
  lk::set_range(q, none, nullptr, 4, r.arg(), 8, 10, -3);
  lk::set_integer(q, none, nullptr, -5, r.arg(), 7 * 8 + 3);
  EXPECT_EQ(r.read(), (std::vector<i64>{9, 10, 7, 4, 1, 9, 9, -5}));
  lk::set_range(q, none, nullptr, 0, r.arg(), 0, 1, 1);
  EXPECT_EQ(r.read()[0], 9);
  if (!Usm)
    expect_throw<tavrin::qorv::lapack::invalid_argument>([&] { lk::set_range(q, none, nullptr, 9, r.arg(), 0, 0, 1); }, "range past the end");
  const std::vector<int> narrow0 = narrow.read();
  const std::vector<i64> r0 = r.read();
  expect_no_launch_range({
      {"ilp64_to_lp64 n=-1", [&] { lk::ilp64_to_lp64(q, none, nullptr, -1, w.arg(), 0, narrow.arg(), 0); }},
      {"lp64_to_ilp64 n=-8", [&] { lk::lp64_to_ilp64(q, none, nullptr, -8, narrow.arg(), 0, r.arg(), 0); }},
      {"set_range n=-1", [&] { lk::set_range(q, none, nullptr, -1, r.arg(), 0, 0, 1); }},
  });
  EXPECT_EQ(narrow.read(), narrow0);
  EXPECT_EQ(r.read(), r0);
}
TEST(IntegerLaunchers, ConvertStoreAndFillOnUsmAndBuffers) {
  integer_kernels<true>();
  integer_kernels<false>();
}

// ---- Variants ------------------------------------------------------------------------------------------------------------

// A kernel the service cannot build is a build error carrying the compiler's log; nothing runs.
TEST(KernelService, AKernelThatDoesNotBuildIsABuildError) {
  const std::vector<double> src(4, 1.0), dst(4, 2.0);
  operand<double, true> a(src), b(dst);
  sycl::event untouched;
  tavrin::qorv::gpu::testing::break_next_cl_build();
  try {
    lk::dlacpy_all(queue(), none, &untouched, 2, 2, a.arg(), 0, 2, b.arg(), 0, 2);
    ADD_FAILURE() << "a kernel that did not build was launched";
  } catch (const sycl::exception& x) {
    EXPECT_EQ(x.code(), sycl::errc::build);
    EXPECT_NE(std::string(x.what()).find("dlacpy_all_cl"), std::string::npos) << x.what();
  }
  EXPECT_EQ(b.read(), dst);
}

// A value of the variable set after an entry's first call changes nothing: geqr2's kernel leaves info
// alone and its host variant writes it, so info tells which ran.
TEST(Variants, ALaterChangeOfTheVariableChangesNothing) {
  auto& q = queue();
  const char* name = "QORV_LAPACK_SGEQR2_VARIANT";
  const char* before = std::getenv(name);
  const bool reverse = before != nullptr && std::string(before) == "reverse";
  auto info_written = [&] {
    operand<float, false> a(random_vector<float>(16, 20)), tau(std::vector<float>(4)), w(std::vector<float>(4));
    operand<i64, false> info(std::vector<i64>{-3});
    lk::sgeqr2(q, none, nullptr, 4, 4, a.arg(), 0, 4, tau.arg(), 0, w.arg(), 0, info.arg(), 0);
    return info.read()[0] == 0;
  };
  EXPECT_EQ(info_written(), reverse);
  setenv(name, reverse ? "cl_kernel" : "reverse", 1);
  EXPECT_EQ(info_written(), reverse) << "the entry changed its variant";
  if (before) setenv(name, before, 1);
  else unsetenv(name);
}

// A value that names none of an entry's variants keeps its default, and verbose mode says so, with the value and
// the variants: the row interchanges, which read their variable on every call, and a choice made on a first call
// (a slot of the test's own).
TEST(Variants, AValueNamingNoVariantIsReportedInVerboseMode) {
  const std::string variable = "QORV_LAPACK_DLASWP_BATCH_STRIDED_VARIANT";
  const char* before = std::getenv(variable.c_str());
  const std::string saved = before != nullptr ? before : "";
  const auto notes = [](const std::function<void()>& call, int mode) {
    qorv_core_test_set_verbose_mode(mode);
    std::vector<std::string> found;
    {
      tavrin::qorv::gpu::testing::verbose_capture capture;
      call();
      for (const std::string& line : capture.lines())
        if (line.find("names no variant") != std::string::npos) found.push_back(line);
    }
    qorv_core_test_set_verbose_mode(0);
    return found;
  };
  const auto interchanges = [&](const char* value) {
    setenv(variable.c_str(), value, 1);
    return [] {
      std::vector<i64> ipiv(8, 1);
      operand<double, false> a(random_vector<double>(64, 3));
      operand<i64, false> piv(ipiv);
      launchers<double>::laswp(queue(), none, nullptr, 8, a.arg(), 0, 8, 64, 1, 8, piv.arg(), 0, 8, 1, 1);
      a.read();
    };
  };
  const std::vector<std::string> misspelt = notes(interchanges("cl_kernl"), 1);
  ASSERT_EQ(misspelt.size(), 1u);
  EXPECT_NE(misspelt[0].find(variable + "=cl_kernl names no variant of this entry (cl_kernel, cl_kernel_opt): "
                                        "the default runs"),
            std::string::npos)
      << misspelt[0];
  EXPECT_TRUE(notes(interchanges("cl_kernel"), 1).empty());
  EXPECT_TRUE(notes(interchanges("cl_kernl"), 0).empty());
  if (before) setenv(variable.c_str(), saved.c_str(), 1);
  else unsetenv(variable.c_str());

  using variant_fn = int();
  static variant_fn* const first = [] { return 1; };
  static variant_fn* const second = [] { return 2; };
  std::atomic<variant_fn*> slot{nullptr};
  setenv("QORV_TEST_VARIANT", "revers", 1);
  variant_fn* chosen = nullptr;
  const std::vector<std::string> first_call = notes(
      [&] { chosen = tavrin::qorv::lapack::internal::chosen(slot, "QORV_TEST_VARIANT", {{"driver", first}, {"reverse", second}}); },
      1);
  unsetenv("QORV_TEST_VARIANT");
  EXPECT_EQ(chosen, first);
  ASSERT_EQ(first_call.size(), 1u);
  EXPECT_NE(first_call[0].find("QORV_TEST_VARIANT=revers names no variant of this entry (driver, reverse)"),
            std::string::npos)
      << first_call[0];
}

}  // namespace
