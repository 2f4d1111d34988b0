// The per-matrix rules of the reference batch kernels, on small fixtures where they show: pivot
// choice (ties, NaN, the complex measure), zero pivots, the complex reciprocal, stale info slots.
#include <cmath>
#include <limits>

#include "batched_lu_support.hpp"

namespace batched_lu_test {
namespace {

template <typename T>
class ReferenceKernel : public ::testing::Test {};
TYPED_TEST_SUITE(ReferenceKernel, element_types);

using z = std::complex<double>;
const double nan = std::numeric_limits<double>::quiet_NaN();

// One fixture: an m x n matrix stored tightly (leading dimension m) before and after the
// factorization, with L's multipliers below the diagonal and U on and above it.
struct kernel_case {
  const char* what;
  bool pivoting;
  bool complex_only;
  long m, n;
  std::vector<z> in, out;  // column-major
  // One-based rows, min(m, n) of them for a pivoted case and empty for an unpivoted one, so it may
  // be indexed only when pivoting is set.
  std::vector<long> piv;
  // One-based step of the first zero pivot, 0 when there is none; later zero pivots do not replace
  // it.
  long info;
};

// The table is built once and shared by the element types. Expected values follow by hand: in the
// complex measure case |6| + |0| = 6 loses to |3| + |4| = 7 although the modulus 5 is smaller than
// 6, so row 2 is the pivot and the multiplier is 6 / (3 + 4i) = 0.72 - 0.96i.
const std::vector<kernel_case>& kernel_cases() {
  static const std::vector<kernel_case> cases = {
      {"2x2 without pivoting", false, false, 2, 2, {2, 4, 1, 3}, {2, 2, 1, 1}, {}, 0},
      {"zero first pivot without pivoting", false, false, 2, 2, {0, 3, 1, 5}, {0, 3, 1, 5}, {}, 1},
      {"zero pivots at steps 2 and 4 record 2",
       false,
       false,
       4,
       4,
       {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0},
       {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0},
       {},
       2},
      {"-0 is a zero pivot", false, false, 1, 1, {-0.0}, {-0.0}, {}, 1},
      {"m < n: the last step only tests", false, false, 2, 3, {2, 4, 1, 2, 3, 5}, {2, 2, 1, 0, 3, -1}, {}, 2},
      {"1x1 zero", true, false, 1, 1, {0}, {0}, {1}, 1},
      {"equal magnitudes keep the upper row", true, false, 2, 1, {2, -2}, {2, -1}, {1}, 0},
      {"a zero column skips its step only",
       true,
       false,
       3,
       2,
       {0, -0.0, 0, 1, 2, 3},
       {0, 0, -0.0, 1, 3, 2.0 / 3},
       {1, 3},
       1},
      {"interchanges reach the factored columns",
       true,
       false,
       3,
       2,
       {4, 1, 2, 2, 0, 3},
       {4, 0.5, 0.25, 2, 2, -0.25},
       {1, 3},
       0},
      {"NaN on the diagonal stays the pivot", true, false, 2, 1, {nan, 5}, {nan, z(nan, nan)}, {1}, 0},
      {"NaN below a zero diagonal is never chosen", true, false, 2, 1, {0, nan}, {0, nan}, {1}, 1},
      {"complex measure is |Re| + |Im|", true, true, 2, 1, {z(6, 0), z(3, 4)}, {z(3, 4), z(0.72, -0.96)}, {2}, 0},
      {"complex |Re| = |Im| reciprocal", false, true, 2, 1, {z(1, 1), z(1, 0)}, {z(1, 1), z(0.5, -0.5)}, {}, 0},
      {"complex (0, y) reciprocal", false, true, 2, 1, {z(0, 2), z(1, 0)}, {z(0, 2), z(0, -0.5)}, {}, 0},
      {"complex pivot with a NaN part is not zero", false, true, 1, 1, {z(0, nan)}, {z(0, nan)}, {}, 0},
  };
  return cases;
}

template <typename T>
T element(const z& v) {
  return make_value<T>(v.real(), v.imag());
}

// Compares in double but with the epsilon of T's real type, so float results get float's
// tolerance.
template <typename T>
bool close(const T& got, const z& want) {
  using R = real_t<T>;
  const z g = z(std::real(got), std::imag(got));
  auto part = [](double x, double y) {
    // An expected NaN matches only a NaN; an unexpected one fails the comparison below, which is
    // false for NaN.
    if (std::isnan(y)) return std::isnan(x);
    // The bound is relative above magnitude 1 and absolute below it, so an expected zero still has
    // a usable tolerance. The sign of a zero is not told apart.
    return std::abs(x - y) <= 8 * std::numeric_limits<R>::epsilon() * std::max(1.0, std::abs(y));
  };
  // A real type has imaginary part 0, while the NaN case expects NaN in both parts; taking 0 as
  // the expected value lets real types share that fixture.
  return part(g.real(), want.real()) && part(g.imag(), is_complex_v<T> ? want.imag() : 0.0);
}

// One matrix through the strided USM dispatcher on the emulated GPU (the reference road), its slot
// holding a stale non-zero value and its pivot vector a marker.
TYPED_TEST(ReferenceKernel, FollowsTheKernelRules) {
  using T = TypeParam;
  using R = real_t<T>;
  sycl::queue q(sycl::gpu_selector_v);
  for (const kernel_case& c : kernel_cases()) {
    if (c.complex_only && !is_complex_v<T>) continue;
    SCOPED_TRACE(c.what);
    // At least 1 for every fixture, so ipiv[0] exists in the unpivoted check too.
    const long k = std::min(c.m, c.n);
    T* a = sycl::malloc_shared<T>(c.in.size(), q);
    long* ipiv = sycl::malloc_shared<long>(k, q);
    long* info = sycl::malloc_shared<long>(1, q);
    for (std::size_t i = 0; i < c.in.size(); ++i) a[i] = element<T>(c.in[i]);
    std::fill(ipiv, ipiv + k, -5L);
    *info = 99;
    sycl::event done = c.pivoting ? internal::usm::getrf_batch_strided<T, long, R>(q, c.m, c.n, a, c.m, c.m * c.n, ipiv,
                                                                                   k, 1, info, nullptr, 0, {})
                                  : internal::usm::getrfnp_batch_strided<T, long, R>(q, c.m, c.n, a, c.m, c.m * c.n, 1,
                                                                                     info, nullptr, 0, {});
    // The host reads the shared allocations directly, so the kernel must have finished first.
    done.wait();
    EXPECT_EQ(*info, c.info);
    for (std::size_t i = 0; i < c.out.size(); ++i)
      EXPECT_TRUE(close(a[i], c.out[i])) << "element " << i << ": " << a[i] << " against " << c.out[i];
    if (c.pivoting) {
      for (long j = 0; j < k; ++j) EXPECT_EQ(ipiv[j], c.piv[j]) << "pivot " << j;
    } else {
      EXPECT_EQ(ipiv[0], -5L) << "the unpivoted kernel has no pivots to write";
    }
    sycl::free(a, q);
    sycl::free(ipiv, q);
    sycl::free(info, q);
  }
}

}  // namespace
}  // namespace batched_lu_test
