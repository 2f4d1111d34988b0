// The solver generator's unpivoted LU kernels on the instruction-set simulator: every kernel shape a
// record can choose (the whole matrix by one thread, tiles by one thread, tiles shared by a
// work-group) factors a batch bit for bit as the one-column-at-a-time host elimination does, zero
// pivots reported and skipped, the hazard checker silent; the complex product with its destination
// aliasing an operand; the record's choices.
#include <qorv/emitter/solver_generator.hpp>
#include <qorv_gpu_isa.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <random>
#include <sstream>
#include <type_traits>
#include <vector>

#include "../common/element_types.hpp"

namespace {

namespace internal = tavrin::qorv::lapack::internal;
using P = internal::solver_kernel_param;

template <typename V>
std::vector<unsigned char> bytes_of(V v) {
  std::vector<unsigned char> b(sizeof v);
  std::memcpy(b.data(), &v, sizeof v);
  return b;
}

using tavrin::qorv::lapack::real_t;
template <typename T>
constexpr bool complex_v = tavrin::qorv::lapack::is_complex_v<T>;

template <typename T>
std::uint32_t type_code() {
  return std::is_same_v<T, std::complex<float>> ? 0 : std::is_same_v<T, double> ? 1 : std::is_same_v<T, float> ? 2 : 3;
}

// The kernels' arithmetic, operation for operation: products with their fused steps, and the pivot's
// reciprocal (a complex one from parts scaled when the larger lies outside 2^-63 .. 2^63, or
// 2^-511 .. 2^511 in double: by 2^64 below, 2^-65 above, or 2^512 and 2^-513).
template <typename R>
std::complex<R> product(std::complex<R> a, std::complex<R> b) {
  const R re = std::fma(a.imag(), -b.imag(), a.real() * b.real());
  const R im = std::fma(a.real(), b.imag(), a.imag() * b.real());
  return {re, im};
}
template <typename R>
R product(R a, R b) {
  return a * b;
}
template <typename R>
std::complex<R> minus_product(std::complex<R> x, std::complex<R> l, std::complex<R> u) {
  R re = std::fma(l.real(), -u.real(), x.real()), im = std::fma(l.real(), -u.imag(), x.imag());
  re = std::fma(l.imag(), u.imag(), re);
  im = std::fma(l.imag(), -u.real(), im);
  return {re, im};
}
template <typename R>
R minus_product(R x, R l, R u) {
  return std::fma(l, -u, x);
}
template <typename R>
std::complex<R> reciprocal(std::complex<R> p) {
  const bool dbl = std::is_same_v<R, double>;
  const R low = R(dbl ? 0x1p-511 : 0x1p-63), high = R(dbl ? 0x1p511 : 0x1p63);
  const R up = R(dbl ? 0x1p512 : 0x1p64), down = R(dbl ? 0x1p-513 : 0x1p-65);
  R s = std::abs(p.real());
  if (s < std::abs(p.imag())) s = std::abs(p.imag());
  const R sc = s < low ? up : s > high ? down : R(1);
  const R a = p.real() * sc, b = p.imag() * sc;
  const R d = R(1) / std::fma(b, b, a * a);
  return {p.real() * d * sc * sc, -p.imag() * d * sc * sc};
}

// The elimination every kernel performs: a zero pivot is recorded (first one only) and its step
// skipped; otherwise the column below it is scaled by the reciprocal and the columns right of it
// take the rank-one update. A pivot below the smallest normal number has no finite reciprocal: a
// real one divides, a complex one is scaled up by 2^1000 (2^100 in float), and the products too.
template <typename T>
std::int64_t host_lu(std::int64_t m, std::int64_t n, T* a, std::int64_t lda) {
  using R = real_t<T>;
  std::int64_t first = 0;
  for (std::int64_t j = 0; j < std::min(m, n); ++j) {
    const T p = a[j + j * lda];
    if (p == T(0)) {
      if (first == 0) first = j + 1;
      continue;
    }
    for (std::int64_t i = j + 1; i < m; ++i) {
      T& x = a[i + j * lda];
      if constexpr (complex_v<T>) {
        if (std::max(std::abs(p.real()), std::abs(p.imag())) < std::numeric_limits<R>::min()) {
          const R up = std::is_same_v<R, double> ? R(0x1p1000) : R(0x1p100f);
          x = product(x, reciprocal(T(p.real() * up, p.imag() * up)));
          x = T(x.real() * up, x.imag() * up);
        } else {
          x = product(x, reciprocal(p));
        }
      } else {
        x = std::abs(p) < std::numeric_limits<R>::min() ? x / p : x * (R(1) / p);
      }
    }
    for (std::int64_t c = j + 1; c < n; ++c)
      for (std::int64_t i = j + 1; i < m; ++i) a[i + c * lda] = minus_product(a[i + c * lda], a[i + j * lda], a[j + c * lda]);
  }
  return first;
}

template <typename T>
T random_element(std::mt19937& gen) {
  std::uniform_real_distribution<double> u(-1, 1);
  if constexpr (complex_v<T>)
    return T(typename T::value_type(u(gen)), typename T::value_type(u(gen)));
  else
    return T(u(gen));
}

// A record of one kernel shape: alg 0 takes the whole matrix (nb = n), alg 1 tiles of mb, alg 2 tiles
// of mb over a work-group of wgx x wgy threads.
P record(std::uint32_t type, std::uint32_t alg, std::uint32_t mb, std::uint32_t nb, std::uint32_t wgx, std::uint32_t wgy,
         std::uint32_t grf = 128) {
  P p{};
  internal::solver_param_defaults(p);
  p.word[P::grf] = grf;
  p.word[P::prec] = type;
  p.word[P::alg] = alg;
  p.word[P::mb] = mb;
  p.word[P::nb] = nb;
  p.word[P::wgx] = wgx;
  p.word[P::wgy] = wgy;
  return p;
}

// A matrix shape of a batch; zero_column >= 0 empties that column of every matrix (its pivot is
// then exactly zero), tiny_pivot makes the first pivot of matrix 0 smaller than the smallest normal
// number (its reciprocal would overflow).
struct shape {
  std::int64_t m, n, lda, batch, zero_column;
  bool tiny_pivot;
};
struct kernel_case {
  std::uint32_t alg, mb, wgx, wgy, grf;
  std::vector<shape> shapes;
};

template <typename T>
class SolverKernels : public ::testing::Test {};
TYPED_TEST_SUITE(SolverKernels, qorv_test::element_types);

TYPED_TEST(SolverKernels, EveryShapeMatchesTheHostElimination) {
  using T = TypeParam;
  using R = real_t<T>;
  const kernel_case cases[] = {
      {0, 16, 1, 1, 128, {{5, 5, 6, 3, -1, true}, {7, 3, 7, 2, -1, false}, {3, 6, 4, 2, 1, false}, {1, 1, 1, 1, 0, false}}},
      {1, 16, 1, 1, 256, {{37, 37, 38, 1, -1, true}, {35, 18, 35, 1, 17, false}, {18, 35, 19, 1, -1, false}}},
      {2, 16, 2, 2, 256, {{37, 37, 37, 2, 17, false}, {40, 19, 41, 1, -1, true}, {19, 40, 19, 1, 1, false}}},
      {2, 16, 4, 2, 128, {{20, 20, 20, 1, -1, false}}},  // threads that own no tile
      {2, 32, 2, 1, 256, {{45, 34, 45, 1, 33, false}}},
      // Edges: a whole-matrix tile wider than mb (tile n) and the widest one; tiles filled exactly and one row
      // and column past them; a single row or column across tiles.
      {0, 16, 1, 1, 256, {{5, 30, 5, 1, -1, false}, {1, 32, 1, 1, 0, false}}},
      {0, 32, 1, 1, 256, {{32, 32, 32, 1, -1, false}, {17, 1, 17, 1, -1, false}}},
      {1, 16, 1, 1, 256, {{32, 32, 32, 1, -1, false}, {33, 33, 33, 1, -1, false}, {1, 40, 1, 1, -1, false}, {40, 1, 40, 1, -1, false}}},
      {2, 32, 4, 2, 256, {{64, 64, 64, 1, -1, false}, {65, 65, 65, 1, -1, false}, {1, 100, 1, 1, -1, false}}},
  };
  std::mt19937 gen(5);
  for (const kernel_case& c : cases) {
    for (const shape& s : c.shapes) {
      SCOPED_TRACE("alg " + std::to_string(c.alg) + " mb " + std::to_string(c.mb) + " " + std::to_string(c.wgx) + "x" +
                   std::to_string(c.wgy) + ": " + std::to_string(s.m) + "x" + std::to_string(s.n));
      const P p = record(type_code<T>(), c.alg, c.mb, c.alg == 0 ? std::uint32_t(s.n) : c.mb, c.wgx, c.wgy, c.grf);
      const auto image = internal::solver_lu_image(p, "solver_test");
      const auto kernel = qorv_gpu_isa::read_image(image.data(), image.size());
      const std::int64_t stride = s.lda * s.n + 2;
      std::vector<T> a(static_cast<std::size_t>(stride * s.batch));
      for (T& x : a) x = random_element<T>(gen);
      for (std::int64_t k = 0; k < s.batch; ++k)
        for (std::int64_t i = 0; i < s.lda; ++i) {
          if (i < s.m && i < s.n) a[k * stride + i + i * s.lda] += T(3);
          if (s.zero_column >= 0) a[k * stride + i + s.zero_column * s.lda] = T(0);
        }
      const bool tiny = s.tiny_pivot;
      if (tiny)
        for (std::int64_t i = 0; i < s.m; ++i) a[i] *= R(std::is_same_v<R, float> ? 1e-39 : 1e-309);
      std::vector<T> want = a;
      std::vector<std::int64_t> info(static_cast<std::size_t>(s.batch), -7), want_info(info.size());
      for (std::int64_t k = 0; k < s.batch; ++k) want_info[k] = host_lu(s.m, s.n, want.data() + k * stride, s.lda);
      T* pa = a.data();
      std::int64_t* pi = info.data();
      const auto report = qorv_gpu_isa::launch(kernel, {c.wgx, c.wgy, std::size_t(s.batch)}, {c.wgx, c.wgy, 1},
                                               {bytes_of(s.m), bytes_of(s.n), bytes_of(pa), bytes_of(s.lda),
                                                bytes_of(stride), bytes_of(s.batch), bytes_of(pi)});
      ASSERT_TRUE(report.hazards.empty()) << report.hazards.front();
      EXPECT_EQ(report.threads, std::uint64_t(s.batch) * c.wgx * c.wgy);
      EXPECT_EQ(info, want_info);
      if (s.zero_column >= 0) { EXPECT_EQ(info[0], s.zero_column + 1); }
      std::size_t wrong = 0;
      for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::memcmp(&a[i], &want[i], sizeof(T)) != 0 && wrong++ < 3) {
          ADD_FAILURE() << "element " << i << ": " << a[i] << " != " << want[i];
        }
      }
      if (tiny) {
        for (std::int64_t i = 0; i < s.m; ++i) EXPECT_TRUE(std::isfinite(std::abs(a[i]))) << i;
      }
    }
  }
}

// The complex product written over either operand, or squaring in place: both parts come from the
// operands as they were.
TYPED_TEST(SolverKernels, ComplexProductsMayOverwriteTheirOperands) {
  using T = TypeParam;
  if constexpr (complex_v<T>) {
    const auto image = internal::solver_product_image(type_code<T>());
    const auto kernel = qorv_gpu_isa::read_image(image.data(), image.size());
    for (const auto& [x, y] : {std::pair<T, T>{{1, 2}, {3, -4}}, std::pair<T, T>{{0.5, -1.25}, {-2, 0.75}}}) {
      std::vector<T> in{x, y}, out(4, T(-9));
      T* pin = in.data();
      T* pout = out.data();
      const auto report = qorv_gpu_isa::launch(kernel, {1, 1, 1}, {1, 1, 1}, {bytes_of(pin), bytes_of(pout)});
      ASSERT_TRUE(report.hazards.empty()) << report.hazards.front();
      EXPECT_EQ(out[0], x * y);
      EXPECT_EQ(out[1], x * y);
      EXPECT_EQ(out[2], x * y);
      EXPECT_EQ(out[3], x * x);
    }
  } else {
    EXPECT_THROW(internal::solver_product_image(type_code<T>()), std::invalid_argument);
  }
}

// The record's choices for a device of 512 execution units, and a block size the kernels do not have.
TEST(SolverGenerator, RecordsChooseTheKernelShape) {
  struct choice {
    std::uint32_t type;
    std::int64_t m, n, batch;
    std::uint32_t alg, grf, mb, nb, mrem, nrem, u;
    std::int32_t wide;
    const char* name;
  };
  const choice cases[] = {
      {1, 16, 16, 1000, 0, 128, 16, 16, 0, 0, 16, 0, "dgetrfnp_batch_strided_1_1_1_16_16"},
      {1, 32, 32, 1000, 0, 256, 32, 32, 0, 0, 32, 0, "dgetrfnp_batch_strided_1_1_1_32_32"},
      {2, 20, 30, 1000, 0, 256, 32, 30, 1, 0, 4, 0, "sgetrfnp_batch_strided_1_1_1_32_30"},
      {0, 30, 30, 1, 0, 256, 32, 30, 1, 0, 2, 0, "cgetrfnp_batch_strided_1_1_1_32_30"},
      {3, 24, 24, 100, 0, 256, 32, 24, 1, 0, 4, 0, "zgetrfnp_batch_strided_1_1_1_32_24"},
      {3, 25, 10, 100, 2, 256, 16, 16, 1, 10, 4, -1, "zgetrfnp_batch_strided_4_4_1_16_16"},
      {1, 48, 48, 2000, 1, 256, 16, 16, 0, 0, 4, 0, "dgetrfnp_batch_strided_1_1_1_16_16"},
      {1, 150, 150, 600, 1, 256, 32, 32, 1, 22, 4, 0, "dgetrfnp_batch_strided_1_1_1_32_32"},
      {1, 64, 64, 100, 2, 128, 16, 16, 0, 0, 4, 0, "dgetrfnp_batch_strided_8_4_1_16_16"},
      {1, 64, 64, 1000, 2, 128, 16, 16, 0, 0, 4, 0, "dgetrfnp_batch_strided_2_2_1_16_16"},
      {1, 200, 200, 5000, 2, 256, 32, 32, 1, 8, 4, 0, "dgetrfnp_batch_strided_2_2_1_32_32"},
      {1, 300, 300, 400, 2, 256, 32, 32, 1, 12, 4, 0, "dgetrfnp_batch_strided_4_2_1_32_32"},
      {1, 600, 600, 5000, 2, 256, 32, 32, 1, 24, 4, 0, "dgetrfnp_batch_strided_8_4_1_32_32"},
      {0, 64, 64, 100, 2, 256, 32, 32, 0, 0, 2, 0, "cgetrfnp_batch_strided_4_4_1_32_32"},
      {3, 130, 130, 600, 2, 256, 16, 16, 1, 2, 4, 0, "zgetrfnp_batch_strided_2_2_1_16_16"},
      {1, 100, 40, 5000, 1, 256, 32, 32, 1, 8, 4, -1, "dgetrfnp_batch_strided_1_1_1_32_32"},
      {1, 40, 100, 5000, 1, 256, 32, 32, 1, 4, 4, 1, "dgetrfnp_batch_strided_1_1_1_32_32"},
  };
  for (const choice& c : cases) {
    SCOPED_TRACE(c.name + (" " + std::to_string(c.m) + "x" + std::to_string(c.n) + " x" + std::to_string(c.batch)));
    P p{};
    internal::solver_param_defaults(p);
    internal::solver_choose_param({0, c.type, c.m, c.n, c.m, c.m * c.n, c.batch}, 512, p);
    EXPECT_EQ((std::vector<std::uint32_t>{p.word[P::alg], p.word[P::grf], p.word[P::mb], p.word[P::nb], p.word[P::mrem],
                                          p.word[P::nrem], p.word[P::u], p.word[P::wgz], p.word[P::block], p.word[P::split]}),
              (std::vector<std::uint32_t>{c.alg, c.grf, c.mb, c.nb, c.mrem, c.nrem, c.u, 1, 1, 1}));
    EXPECT_EQ(std::int32_t(p.word[P::wide]), c.wide);
    EXPECT_EQ(internal::solver_get_kernel_name(p), c.name);
    EXPECT_NO_THROW(internal::solver_lu_image(p, c.name));  // within the record's register count
  }
  P p = record(1, 1, 24, 24, 1, 1);
  try {
    internal::solver_lu_image(p, "solver_test");
    ADD_FAILURE() << "no exception";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "(mb != 16 && mb != 32): not implemented");
  }
  std::ostringstream printed;
  internal::solver_choose_param({0, 1, 64, 64, 64, 4096, 100}, 512, p);
  printed << p;
  EXPECT_EQ(printed.str(), "alg =2:mb  =16:nb  =16:mrem=0:nrem=0:grf =128:u   =4:wide=0:wgx =8:wgy =4:wgz =1:\n");
}

}  // namespace
