// Row interchanges on one matrix: usm::laswp, buf::laswp and their reference kernels against the
// host laswp, on both devices and both memory models, with guards around every operand.
#include "../common/recording.hpp"
#include "../getrf/lu_support.hpp"

#include <qorv/laswp.hpp>
#include <qorv_sycl_blas_testing.hpp>
#include <sycl/ext/standin/testing.hpp>

#include <random>
#include <stdexcept>
#include <string>

namespace lu_test {
namespace {

namespace internal = tavrin::qorv::lapack::internal;

template <typename T>
class Laswp : public ::testing::Test {};
TYPED_TEST_SUITE(Laswp, element_types);

struct laswp_case {
  const char* name;
  long m, n, lda, k1, k2, incx;
};

// Only the sign of incx counts, and the pivots are always read at unit stride.
inline long host_incx(long incx) { return incx > 0 ? 1 : -1; }

const laswp_case laswp_cases[] = {
    {"forward", 9, 5, 11, 1, 9, 1},      {"backward", 9, 5, 9, 1, 9, -1},   {"middle_rows", 12, 7, 13, 3, 8, 1},
    {"middle_back", 12, 7, 12, 3, 8, -1}, {"incx_two", 9, 4, 10, 2, 7, 2},   {"incx_zero", 9, 4, 10, 2, 7, 0},
    {"incx_minus_two", 9, 4, 9, 2, 7, -2}, {"k1_after_k2", 6, 3, 6, 4, 3, 1}, {"no_columns", 6, 0, 6, 1, 6, 1},
    {"one_row", 1, 3, 1, 1, 1, -1},
};

// Pivots as a factorization might leave them for rows k1..k2, and anything else (including values
// below their own row) elsewhere: the kernels must follow them in order whatever they are.
std::vector<long> random_pivots(long m, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_int_distribution<long> row(1, std::max(1L, m));
  std::vector<long> ipiv(static_cast<std::size_t>(m));
  for (long& p : ipiv) p = row(gen);
  return ipiv;
}

// Runs one case through the USM dispatcher (or the reference kernel) and the buffer dispatcher (or
// reference) on the queue, and compares each with `expected`.
template <typename T>
void run_case(sycl::queue& q, const laswp_case& c, bool reference, const std::vector<T>& a0,
              const std::vector<long>& ipiv, const std::vector<T>& expected) {
  const long count = c.lda * c.n;
  {
    SCOPED_TRACE("usm");
    guarded_usm<T> a(q, count, sycl::usm::alloc::device, guard_value<T>());
    guarded_usm<long> piv(q, c.m, sycl::usm::alloc::device, guard_index);
    a.write(a0);
    piv.write(ipiv);
    sycl::event e = reference
                        ? internal::usm::ref::laswp<T, long, real_t<T>>(q, c.n, a.data(), c.lda, c.lda, c.k1, c.k2,
                                                                        piv.data(), c.incx, {})
                        : internal::usm::laswp<T, long, real_t<T>>(q, c.n, a.data(), c.lda, c.lda, c.k1, c.k2,
                                                                   piv.data(), c.incx, {});
    e.wait_and_throw();
    const std::vector<T> got = a.read();
    for (long x = 0; x < count; ++x) ASSERT_TRUE(same_bits(got[x], expected[x])) << "element " << x;
    EXPECT_EQ(a.guards_changed(guard_value<T>()), 0);
    EXPECT_EQ(piv.read(), ipiv);
  }
  {
    SCOPED_TRACE("buffer");
    const long a_off = 5, ipiv_off = 3;
    std::vector<T> storage(a_off + count + guard, guard_value<T>());
    std::copy(a0.begin(), a0.end(), storage.begin() + a_off);
    std::vector<long> pivots(ipiv_off + c.m + guard, guard_index);
    std::copy(ipiv.begin(), ipiv.end(), pivots.begin() + ipiv_off);
    sycl::buffer<T, 1> a(storage.data(), sycl::range<1>(storage.size()));
    sycl::buffer<long, 1> piv(pivots.data(), sycl::range<1>(pivots.size()));
    if (reference)
      internal::buf::ref::laswp<T, long, real_t<T>>(q, c.n, a, a_off, c.lda, c.lda, c.k1, c.k2, piv, ipiv_off,
                                                    c.incx, {});
    else
      internal::buf::laswp<T, long, real_t<T>>(q, c.n, a, a_off, c.lda, c.lda, c.k1, c.k2, piv, ipiv_off, c.incx,
                                               {});
    const std::vector<T> got = read_buffer(a);
    for (long x = 0; x < count; ++x) ASSERT_TRUE(same_bits(got[a_off + x], expected[x])) << "element " << x;
    for (long x = 0; x < a_off; ++x) EXPECT_TRUE(same_bits(got[x], guard_value<T>()));
    for (long x = a_off + count; x < static_cast<long>(got.size()); ++x) EXPECT_TRUE(same_bits(got[x], guard_value<T>()));
    EXPECT_EQ(read_buffer(piv), pivots);
  }
}

// The dispatchers interchange on a GPU; the reference kernels interchange on either device.
TYPED_TEST(Laswp, MatchesHostLaswp) {
  using T = TypeParam;
  unsigned seed = 1;
  for (device_kind d : both_devices) {
    sycl::queue q = make_queue(d);
    for (const laswp_case& c : laswp_cases) {
      SCOPED_TRACE(std::string(name_of(d)) + " " + c.name);
      const std::vector<T> a0 = make_matrix<T>(c.m, c.n, c.lda, matrix_kind::random, ++seed);
      const std::vector<long> ipiv = random_pivots(c.m, ++seed);
      std::vector<T> expected = a0;
      if (c.n > 0) {
        const long incx = host_incx(c.incx);
        host_laswp(&c.n, expected.data(), &c.lda, &c.k1, &c.k2, ipiv.data(), &incx);
      }
      if (d == device_kind::gpu) {
        SCOPED_TRACE("dispatcher");
        run_case<T>(q, c, false, a0, ipiv, expected);
      }
      {
        SCOPED_TRACE("reference");
        run_case<T>(q, c, true, a0, ipiv, expected);
      }
    }
  }
}

// The interchanges of one column are sequential: a later step moves a row an earlier one moved.
TYPED_TEST(Laswp, OrderOfInterchanges) {
  using T = TypeParam;
  sycl::queue q = make_queue(device_kind::gpu);
  const T x1 = make_value<T>(1, -1), x2 = make_value<T>(2, -2), x3 = make_value<T>(3, -3);
  const std::vector<long> ipiv = {3, 3, 3};
  guarded_usm<T> a(q, 3, sycl::usm::alloc::shared, guard_value<T>());
  guarded_usm<long> piv(q, 3, sycl::usm::alloc::shared, guard_index);
  piv.write(ipiv);
  auto run = [&](std::vector<T> column, long incx) {
    a.write(column);
    internal::usm::laswp<T, long, real_t<T>>(q, 1, a.data(), 3, 3, 1, 2, piv.data(), incx, {}).wait();
    return a.read();
  };
  EXPECT_EQ(run({x1, x2, x3}, 1), (std::vector<T>{x3, x1, x2}));
  EXPECT_EQ(run({x1, x2, x3}, -1), (std::vector<T>{x2, x3, x1}));
  EXPECT_EQ(run({x3, x1, x2}, -1), (std::vector<T>{x1, x2, x3}));
}

// Pivot patterns for the explicit-SIMD kernel of architecture code 6: pivots of an LU factorization
// (own row or below), runs of rows that share a pivot row below them or chain inside 16 rows,
// identity runs, and pivots above their own row.
enum class pivot_pattern { lu_like, shared_target, chain_inside, identity, above_own_row };

std::vector<long> pattern_pivots(pivot_pattern p, long m, unsigned seed) {
  std::mt19937 gen(seed);
  std::vector<long> ipiv(static_cast<std::size_t>(m));
  for (long i = 0; i < m; ++i) {
    std::uniform_int_distribution<long> below(i + 1, m), any(1, m);
    long& v = ipiv[static_cast<std::size_t>(i)];
    v = p == pivot_pattern::identity ? i + 1 : p == pivot_pattern::above_own_row ? any(gen) : below(gen);
  }
  if (p == pivot_pattern::shared_target && m > 41) ipiv[0] = ipiv[1] = ipiv[5] = 41;
  if (p == pivot_pattern::chain_inside && m > 10) ipiv[1] = 5, ipiv[4] = 10, ipiv[2] = 3, ipiv[9] = 10;
  return ipiv;
}

// With code 6 and incx 1 the dispatcher runs the explicit-SIMD kernel "laswp_dvec" (other incx the
// reference kernel), with the host laswp's result for whole chunks, chunk tails and every pattern.
TYPED_TEST(Laswp, ArchitectureSixRunsTheExplicitSimdKernel) {
  using T = TypeParam;
  struct simd_case {
    long m, n, k1, k2;
  };
  const simd_case cases[] = {{10, 3, 1, 10}, {48, 5, 1, 16}, {48, 17, 1, 17}, {48, 2, 2, 32},
                             {60, 4, 1, 33}, {64, 3, 5, 60}, {50, 1, 7, 6}};
  tavrin::qorv::gpu::testing::set_architecture(6);
  sycl::queue q = make_queue(device_kind::gpu);
  const qorv_test::recording<sycl::ext::standin::record_dvec_launches> recording;
  unsigned seed = 40;
  for (const simd_case& c : cases)
    for (pivot_pattern p : {pivot_pattern::lu_like, pivot_pattern::shared_target, pivot_pattern::chain_inside,
                            pivot_pattern::identity, pivot_pattern::above_own_row})
      for (long incx : {1L, -1L}) {
        SCOPED_TRACE("m " + std::to_string(c.m) + " k1 " + std::to_string(c.k1) + " k2 " + std::to_string(c.k2) +
                     " pattern " + std::to_string(int(p)) + " incx " + std::to_string(incx));
        const std::vector<T> a0 = make_matrix<T>(c.m, c.n, c.m, matrix_kind::random, ++seed);
        const std::vector<long> ipiv = pattern_pivots(p, c.m, ++seed);
        std::vector<T> expected = a0;
        host_laswp(&c.n, expected.data(), &c.m, &c.k1, &c.k2, ipiv.data(), &incx);
        guarded_usm<T> a(q, c.m * c.n, sycl::usm::alloc::device, guard_value<T>());
        guarded_usm<long> piv(q, c.m, sycl::usm::alloc::device, guard_index);
        a.write(a0);
        piv.write(ipiv);
        sycl::ext::standin::clear_dvec_launches();
        internal::usm::laswp<T, long, real_t<T>>(q, c.n, a.data(), c.m, c.m, c.k1, c.k2, piv.data(), incx, {})
            .wait_and_throw();
        EXPECT_EQ(a.read(), expected);
        const auto launches = sycl::ext::standin::dvec_launches();
        ASSERT_EQ(launches.size(), incx == 1 ? 1u : 0u);
        if (incx == 1) {
          EXPECT_EQ(launches[0].name, "laswp_dvec");
          EXPECT_EQ(launches[0].local, std::vector<std::size_t>{16});
          EXPECT_EQ(launches[0].global[0] % 16, 0u);
        }
      }
  tavrin::qorv::gpu::testing::clear_device_answers();
}

// A CPU device is no road of the dispatchers (their callers take host roads there): each refuses it
// before touching the matrix, rather than returning as if it had interchanged.
TEST(LaswpDispatch, CpuDeviceIsRefused) {
  sycl::queue q = make_queue(device_kind::cpu);
  const std::vector<double> a0 = {1, 2, 3};
  const std::vector<long> ipiv = {3, 3, 3};
  guarded_usm<double> a(q, 3, sycl::usm::alloc::device, guard_value<double>());
  guarded_usm<long> piv(q, 3, sycl::usm::alloc::device, guard_index);
  a.write(a0);
  piv.write(ipiv);
  EXPECT_THROW((internal::usm::laswp<double, long, double>(q, 1, a.data(), 3, 3, 1, 3, piv.data(), 1, {})),
               std::logic_error);
  EXPECT_EQ(a.read(), a0);
  std::vector<double> storage = a0;
  std::vector<long> pivots = ipiv;
  {
    sycl::buffer<double, 1> ab(storage.data(), sycl::range<1>(3));
    sycl::buffer<long, 1> pb(pivots.data(), sycl::range<1>(3));
    EXPECT_THROW((internal::buf::laswp<double, long, double>(q, 1, ab, 0, 3, 3, 1, 3, pb, 0, 1, {})), std::logic_error);
  }
  EXPECT_EQ(storage, a0);
}

// A launch range that does not fit in a signed 32-bit integer, or a negative column count, is
// refused at submission; nothing runs.
TEST(LaswpDispatch, OversizedRangesAreRefused) {
  sycl::queue q = make_queue(device_kind::gpu);
  guarded_usm<double> a(q, 4, sycl::usm::alloc::device, 0.0);
  guarded_usm<long> piv(q, 4, sycl::usm::alloc::device, 1);
  for (long n : {1L << 31, -1L}) {
    try {
      internal::usm::laswp<double, long, double>(q, n, a.data(), 1, 1, 1, 1, piv.data(), 1, {});
      ADD_FAILURE() << "n = " << n << " was accepted";
    } catch (const sycl::exception& e) {
      EXPECT_EQ(e.code(), sycl::errc::nd_range) << "n = " << n;
    }
  }
}

}  // namespace
}  // namespace lu_test
