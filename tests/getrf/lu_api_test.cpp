// Public getrf, getrfnp and getrs: argument errors with their positions, results against the host
// LAPACK on both devices and both memory models, the scratchpad queries against what the routines
// accept, computation errors, the verbose lines, and a call on a cancelled thread.
#include <tavrin/qorv/lapack.hpp>

#include <qorv/getrf.hpp>
#include <qorv/plan.hpp>
#include <qorv_core_test.h>
#include <sycl/ext/standin/testing.hpp>
#include <qorv_sycl_blas_testing.hpp>

#include <functional>
#include <limits>
#include <string>

#include "../common/argument_errors.hpp"
#include "../common/callable.hpp"
#include "../common/cancelled_call.hpp"
#include "../common/matrix_kinds.hpp"
#include "lu_support.hpp"

namespace lapack = tavrin::qorv::lapack;
namespace internal = tavrin::qorv::lapack::internal;
using tavrin::qorv::transpose;

namespace lu_test {
namespace {

#define LU_TEST_GETRS(p, stem, params, args, query) \
  inline void host_getrs params { qorv_lapack_##p##getrs args; }
QORV_CORE_SDCZ(QORV_CORE_L_GETRS, LU_TEST_GETRS, getrs)
#undef LU_TEST_GETRS

template <typename T>
constexpr long slot = sizeof(T) == 4 ? 2 : 1;

using qorv_test::argument_failure;
using qorv_test::failure_of;
using qorv_test::illegal_argument_text;

template <typename T>
class LuApi : public ::testing::Test {};
TYPED_TEST_SUITE(LuApi, element_types);

// Each illegal argument blames its own position, the first one in parameter order when several are
// wrong, and the argument checks come before the scratchpad's. Every case fails a check, so nothing runs.
TYPED_TEST(LuApi, ArgumentErrorsNameTheirPosition) {
  using T = TypeParam;
  sycl::queue q = make_queue(device_kind::gpu);
  const long s = slot<T>;
  struct lu_case {
    long m, n, lda, scratch, position;
  };
  const lu_case lu_cases[] = {
      {-1, 4, 4, s, 2}, {-1, -1, 0, 0, 2}, {4, -1, 4, s, 3}, {4, 4, 3, s, 5}, {0, 4, 0, s, 5},
      {4, 4, 4, s - 1, 7}, {4, 4, 3, 0, 5},
  };
  for (const lu_case& c : lu_cases) {
    SCOPED_TRACE(::testing::Message() << "m=" << c.m << " n=" << c.n << " lda=" << c.lda << " size=" << c.scratch);
    const long k = std::max(1L, std::max(c.lda, 1L) * std::max(c.n, 1L));
    std::vector<T> a(k), scratch(std::max(c.scratch, 1L));
    std::vector<long> ipiv(std::max(1L, std::min(c.m, c.n)));
    const argument_failure pivoted = failure_of([&] {
      lapack::getrf(q, c.m, c.n, a.data(), c.lda, ipiv.data(), scratch.data(), c.scratch).wait();
    });
    EXPECT_EQ(pivoted.position, c.position);
    EXPECT_EQ(pivoted.what, illegal_argument_text("getrf", c.position));
    // getrfnp has no pivots: the scratchpad is parameter 6.
    const long np_position = c.position == 7 ? 6 : c.position;
    const argument_failure unpivoted =
        failure_of([&] { lapack::getrfnp(q, c.m, c.n, a.data(), c.lda, scratch.data(), c.scratch).wait(); });
    EXPECT_EQ(unpivoted.position, np_position);
    EXPECT_EQ(unpivoted.what, illegal_argument_text("getrfnp", np_position));
    // The buffer forms check the same way before viewing anything.
    if (c.scratch > 0) {
      sycl::buffer<T> ab(a.data(), sycl::range<1>(a.size())), sb(scratch.data(), sycl::range<1>(c.scratch));
      sycl::buffer<long> pb(ipiv.data(), sycl::range<1>(ipiv.size()));
      EXPECT_EQ(failure_of([&] { lapack::getrf(q, c.m, c.n, ab, c.lda, pb, sb, c.scratch); }).position, c.position);
      EXPECT_EQ(failure_of([&] { lapack::getrfnp(q, c.m, c.n, ab, c.lda, sb, c.scratch); }).position, np_position);
    }
  }

  struct rs_case {
    int trans;
    long n, nrhs, lda, ldb, scratch, position;
  };
  const rs_case rs_cases[] = {
      {2, -1, 1, 4, 4, s, 2},  {255, 4, 1, 4, 4, s, 2}, {4, 4, 1, 4, 4, s, 2},    {0, -1, 1, 4, 4, 0, 3},
      {1, 4, -1, 4, 4, s, 4},  {3, 4, 1, 3, 3, s, 6},   {0, 4, 1, 4, 3, s, 9},    {0, 0, 1, 0, 1, s, 6},
      {0, 0, 1, 1, 0, s, 9},   {0, 4, 1, 4, 4, s - 1, 10},
  };
  for (const rs_case& c : rs_cases) {
    SCOPED_TRACE(::testing::Message() << "trans=" << c.trans << " n=" << c.n << " nrhs=" << c.nrhs);
    const transpose trans = static_cast<transpose>(c.trans);
    T* scratch = sycl::malloc_device<T>(2, q);
    const argument_failure usm = failure_of([&] {
      lapack::getrs(q, trans, c.n, c.nrhs, nullptr, c.lda, nullptr, nullptr, c.ldb, scratch, c.scratch).wait();
    });
    sycl::free(scratch, q);
    EXPECT_EQ(usm.position, c.position);
    EXPECT_EQ(usm.what, illegal_argument_text("getrs", c.position));
    if (c.scratch > 0) {
      sycl::buffer<T> ab{sycl::range<1>(16)}, bb{sycl::range<1>(16)}, sb{sycl::range<1>(c.scratch)};
      sycl::buffer<long> pb{sycl::range<1>(4)};
      EXPECT_EQ(failure_of([&] { lapack::getrs(q, trans, c.n, c.nrhs, ab, c.lda, pb, bb, c.ldb, sb, c.scratch); })
                    .position,
                c.position);
    }
  }
}

// The queries answer the layout: the info slot alone below the thresholds and on a CPU device, the
// device work area in front of it above them, sized by the widest panel the matrix has: a wide matrix
// of 10 rows has panels of 10 columns (on code 6's wide layout too: one half, a 10 x 10 panel and its 10
// pivots, since that panel is the whole matrix), not of 96, 128, 256.
TYPED_TEST(LuApi, ScratchpadQueries) {
  using T = TypeParam;
  sycl::queue q = make_queue(device_kind::gpu);
  const long s = slot<T>;
  // A run where the emulated GPU answers code 6 throughout asks for the wide layout above n = 256: two
  // halves of the first panel (m x w, w its columns: the panel width for n columns, or m when fewer) and
  // its w pivots, one half when that panel is the whole matrix (w = m).
  const bool code6 = internal::device_arch(q) == 6;
  const auto panels = [&](long m, long w) {
    return code6 ? (w < m ? 2 : 1) * (m * w + 8 * w / static_cast<long>(sizeof(T))) : m * m;
  };
  EXPECT_EQ(lapack::getrf_scratchpad_size<T>(q, 300, 256, 300), s);
  EXPECT_EQ(lapack::getrf_scratchpad_size<T>(q, 10, 257, 10), panels(10, 10) + s);
  EXPECT_EQ(lapack::getrf_scratchpad_size<T>(q, 10, 4097, 10), panels(10, 10) + s);
  EXPECT_EQ(lapack::getrf_scratchpad_size<T>(q, 200, 4097, 200), panels(200, 160) + s);
  EXPECT_EQ(lapack::getrf_scratchpad_size<T>(q, 0, 300, 1), s);
  EXPECT_EQ(lapack::getrfnp_scratchpad_size<T>(q, 900, 512, 900), s);
  EXPECT_EQ(lapack::getrfnp_scratchpad_size<T>(q, 10, 600, 10), 10 * 10 + s);
  EXPECT_EQ(lapack::getrfnp_scratchpad_size<T>(q, 94, 100000, 94), 94 * 94 + s);
  EXPECT_EQ(lapack::getrfnp_scratchpad_size<T>(q, 96, 600, 96), 96 * 96 + s);
  EXPECT_EQ(lapack::getrfnp_scratchpad_size<T>(q, 4096, 4096, 4096), 128 * 128 + s);
  EXPECT_EQ(lapack::getrfnp_scratchpad_size<T>(q, -5, 513, 0), 96 * 96 + s);
  EXPECT_EQ(lapack::getrs_scratchpad_size<T>(q, transpose::nontrans, 100, 3, 128, 100), s);
  EXPECT_EQ(lapack::getrs_scratchpad_size<T>(q, transpose::trans, -1, -1, 0, 0), s);
  // A work area no memory holds is answered as the largest size, which no scratchpad meets, never wrapped.
  const long largest = std::numeric_limits<long>::max(), huge = 1L << 62;
  EXPECT_EQ(lapack::getrf_scratchpad_size<T>(q, huge, 600, huge), largest);
  EXPECT_EQ(lapack::getrf_scratchpad_size<T>(q, huge / 8, 5000, huge / 8), largest);
  // Architecture 6 asks for the wider layout of its optimized road: two halves of its first panel (96
  // columns of a real matrix of order 1000, 64 of a complex one) and that panel's pivots.
  tavrin::qorv::gpu::testing::set_architecture(6);
  const long w6 = std::is_floating_point_v<T> ? 96 : 64;
  EXPECT_EQ(lapack::getrf_scratchpad_size<T>(q, 1000, 1000, 1024), 2 * (1000 * w6 + 8 * w6 / long(sizeof(T))) + s);
  EXPECT_EQ(lapack::getrf_scratchpad_size<T>(q, 10, 256, 10), s);
  // A tall matrix of 600 columns takes panels of 64 columns, whose bytes pass 64 bits here.
  EXPECT_EQ(lapack::getrf_scratchpad_size<T>(q, huge / 64, 600, huge / 64), largest);
  // The USM form needs the wide layout there; the buffer form keeps the narrow one.
  const long m = 6, n = 257, wide = lapack::getrf_scratchpad_size<T>(q, m, n, m);
  const std::vector<T> a0 = make_matrix<T>(m, n, m, matrix_kind::dominant, 9);
  guarded_usm<T> a(q, m * n, sycl::usm::alloc::device, guard_value<T>());
  guarded_usm<T> scratch(q, wide, sycl::usm::alloc::device, guard_value<T>());
  guarded_usm<long> p(q, m, sycl::usm::alloc::device, guard_index);
  a.write(a0);
  EXPECT_EQ(failure_of([&] { lapack::getrf(q, m, n, a.data(), m, p.data(), scratch.data(), wide - 1); }).position, 7);
  lapack::getrf(q, m, n, a.data(), m, p.data(), scratch.data(), wide);
  const std::vector<long> pivots = p.read();
  EXPECT_LT(lu_residual(m, n, a0, m, a.read(), &pivots), residual_threshold);
  std::vector<T> ha = a0;
  std::vector<long> hp(m);
  {
    sycl::buffer<T> ab(ha.data(), sycl::range<1>(ha.size())), sb{sycl::range<1>(m * 128 + s)};
    sycl::buffer<long> pb(hp.data(), sycl::range<1>(m));
    lapack::getrf(q, m, n, ab, m, pb, sb, m * 128 + s);
  }
  EXPECT_LT(lu_residual(m, n, a0, m, ha, &hp), residual_threshold);
  tavrin::qorv::gpu::testing::clear_device_answers();
  // A CPU device factors in a host task on the caller's memory: the info slot alone, on each side of the
  // thresholds.
  sycl::queue cpu = make_queue(device_kind::cpu);
  for (auto [rows, cols] : {std::pair<long, long>{300, 256}, {10, 257}, {1000, 4097}, {10, 600}}) {
    EXPECT_EQ(lapack::getrf_scratchpad_size<T>(cpu, rows, cols, rows), s) << rows << " x " << cols;
    EXPECT_EQ(lapack::getrfnp_scratchpad_size<T>(cpu, rows, cols, rows), s) << rows << " x " << cols;
  }
}

// Code 6's getrf stages its panels in two halves of the scratchpad, each as wide as the widest panel the
// matrix takes (the first: 96 columns of a real matrix and 64 of a complex one up to order 2048), so a
// call on the queried size writes its whole work area: an answer sized for 256-column panels left most
// of it, and of the pinned host block of the same size, untouched. A wide matrix of no more rows than its
// first panel's columns is that one panel, staged in one half: an answer of two left the second untouched.
TYPED_TEST(LuApi, OptimizedRoadWritesItsWholeWorkArea) {
  using T = TypeParam;
  sycl::queue q = make_queue(device_kind::gpu);
  tavrin::qorv::gpu::testing::set_architecture(6);
  for (auto [m, n] : {std::pair<long, long>{300, 300}, {1000, 700}, {40, 1000}, {64, 300}}) {
    SCOPED_TRACE(::testing::Message() << m << " x " << n);
    const long size = lapack::getrf_scratchpad_size<T>(q, m, n, m), work = size - slot<T>;
    const std::vector<T> a0 = make_matrix<T>(m, n, m, matrix_kind::dominant, 11);
    guarded_usm<T> a(q, m * n, sycl::usm::alloc::device, guard_value<T>());
    guarded_usm<T> scratch(q, size, sycl::usm::alloc::device, guard_value<T>());
    guarded_usm<long> p(q, std::min(m, n), sycl::usm::alloc::device, guard_index);
    a.write(a0);
    lapack::getrf(q, m, n, a.data(), m, p.data(), scratch.data(), size);
    const std::vector<long> pivots = p.read();
    EXPECT_LT(lu_residual(m, n, a0, m, a.read(), &pivots), residual_threshold);
    const std::vector<T> used = scratch.read();
    const long untouched = std::count_if(used.begin(), used.begin() + work,
                                         [](const T& v) { return same_bits(v, guard_value<T>()); });
    EXPECT_EQ(untouched, 0) << "of " << work << " elements of work area";
    EXPECT_EQ(scratch.guards_changed(guard_value<T>()), 0);
  }
  tavrin::qorv::gpu::testing::clear_device_answers();
}

// Results against the host LAPACK on clones of the same data, both devices, both memory models, on
// each side of the host-copy thresholds; on buffers a scratchpad of exactly the queried size, on USM of
// what the road uses (the reference road stages its panels in the host workspace and takes the info
// slot alone; the query answers the buffer form's panel too), with guards that show nothing beyond it
// written; one element less is refused at the scratchpad's position before anything runs. A buffer matrix
// holds its footprint alone.
struct shape {
  long m, n, lda;
};

template <typename T>
void check_factorization(sycl::queue& q, const shape& sh, bool pivoted, bool usm) {
  SCOPED_TRACE(::testing::Message() << name_of(q.get_device().is_cpu() ? device_kind::cpu : device_kind::gpu)
                                    << (usm ? " usm" : " buffer") << (pivoted ? " getrf" : " getrfnp") << " m=" << sh.m
                                    << " n=" << sh.n << " lda=" << sh.lda);
  const long m = sh.m, n = sh.n, lda = sh.lda, k = std::min(m, n);
  const std::vector<T> a0 = make_matrix<T>(m, n, lda, pivoted ? matrix_kind::dominant : matrix_kind::diagonal, 7);
  const lu_result<T> want = host_lu(m, n, a0, lda, pivoted);
  const long size = pivoted ? lapack::getrf_scratchpad_size<T>(q, m, n, lda)
                            : lapack::getrfnp_scratchpad_size<T>(q, m, n, lda);
  const long scratch_position = pivoted ? 7 : 6;
  std::vector<T> got;
  std::vector<long> ipiv(std::max(1L, k), guard_index);
  if (usm) {
    const bool wide_layout =
        pivoted && internal::getrf_blocked(m, n) && !q.get_device().is_cpu() && internal::device_arch(q) == 6;
    const long used = wide_layout ? size : slot<T>;
    guarded_usm<T> a(q, lda * n, sycl::usm::alloc::device, guard_value<T>());
    guarded_usm<T> scratch(q, used, sycl::usm::alloc::device, guard_value<T>());
    guarded_usm<long> p(q, std::max(1L, k), sycl::usm::alloc::shared, guard_index);
    a.write(a0);
    auto call = [&](long sz) {
      return pivoted ? lapack::getrf(q, m, n, a.data(), lda, p.data(), scratch.data(), sz)
                     : lapack::getrfnp(q, m, n, a.data(), lda, scratch.data(), sz);
    };
    EXPECT_EQ(failure_of([&] { call(used - 1); }).position, scratch_position);
    sycl::event e = call(used);
    EXPECT_EQ(e.get_info<sycl::info::event::command_execution_status>(), sycl::info::event_command_status::complete);
    got = a.read();
    ipiv = p.read();
    EXPECT_EQ(a.guards_changed(guard_value<T>()), 0);
    EXPECT_EQ(scratch.guards_changed(guard_value<T>()), 0);
  } else {
    std::vector<T> host_a = a0;
    {
      // The matrix's footprint alone: its last column ends at row m, whatever lda.
      sycl::buffer<T> ab(host_a.data(), sycl::range<1>(static_cast<std::size_t>((n - 1) * lda + m)));
      sycl::buffer<long> pb(ipiv.data(), sycl::range<1>(ipiv.size()));
      sycl::buffer<T> sb{sycl::range<1>(size)};
      sycl::buffer<T> short_sb{sycl::range<1>(size - 1)};
      // The query answers the USM form's wide layout on code 6, which the buffer form does not need.
      const bool buffer_needs_less = pivoted && n > 256 && internal::device_arch(q) == 6;
      if (!buffer_needs_less) {
        EXPECT_EQ(failure_of([&] {
                  pivoted ? lapack::getrf(q, m, n, ab, lda, pb, short_sb, size - 1)
                          : lapack::getrfnp(q, m, n, ab, lda, short_sb, size - 1);
                }).position,
                scratch_position);
      }
      pivoted ? lapack::getrf(q, m, n, ab, lda, pb, sb, size) : lapack::getrfnp(q, m, n, ab, lda, sb, size);
    }
    got = host_a;
  }
  EXPECT_EQ(changed_outside(a0, got, 0, m, n, lda), 0);
  EXPECT_LT(lu_residual(m, n, a0, lda, got, pivoted ? &ipiv : nullptr), residual_threshold);
  if (pivoted) {
    EXPECT_EQ(std::vector<long>(ipiv.begin(), ipiv.begin() + k), want.ipiv);
  }
}

TYPED_TEST(LuApi, FactorizationsMatchHostLapack) {
  using T = TypeParam;
  // 7 x 257 on buffers: the blocked road's panel of 7 x 7 elements, an odd count of floats in front of the info slot.
  const shape getrf_shapes[] = {{5, 5, 7}, {7, 4, 9}, {3, 6, 3}, {1, 1, 1}, {6, 257, 8}, {7, 257, 9}};
  const shape getrfnp_shapes[] = {{5, 5, 7}, {7, 4, 9}, {3, 6, 3}, {4, 513, 5}};
  for (device_kind d : both_devices) {
    sycl::queue q = make_queue(d);
    for (bool usm : {true, false}) {
      for (const shape& sh : getrf_shapes) check_factorization<T>(q, sh, true, usm);
      for (const shape& sh : getrfnp_shapes) check_factorization<T>(q, sh, false, usm);
    }
  }
}

// A caller's thread cancelled while it is inside getrf (the cancellation pending as the call starts, so that the
// call's first wait would act on it): the call ends whole, and the thread ends at its next cancellation point. Acted
// on inside, the cancellation ended the thread with the matrix part factored and its pivots unwritten (the emulated
// GPU's USM call), and the process from the host task that the call's wait ran on the thread (the CPU device's).
TEST(LuCancelled, ACancelledCallersCallEndsWhole) {
  using T = double;
  const long n = 300;
  const std::vector<T> a0 = make_matrix<T>(n, n, n, matrix_kind::dominant, 7);
  for (device_kind d : both_devices) {
    sycl::queue q = make_queue(d);
    const long size = lapack::getrf_scratchpad_size<T>(q, n, n, n);
    for (bool usm : {true, false}) {
      SCOPED_TRACE(::testing::Message() << name_of(d) << (usm ? " usm" : " buffer"));
      std::vector<T> got = a0;
      std::vector<long> ipiv(n, guard_index);
      qorv_test::cancelled_call c;
      if (usm) {
        guarded_usm<T> a(q, n * n, sycl::usm::alloc::device, guard_value<T>());
        guarded_usm<T> scratch(q, size, sycl::usm::alloc::device, guard_value<T>());
        guarded_usm<long> p(q, n, sycl::usm::alloc::device, guard_index);
        a.write(a0);
        c = qorv_test::call_on_a_cancelled_thread(
            [&] { lapack::getrf(q, n, n, a.data(), n, p.data(), scratch.data(), size); });
        q.wait();
        got = a.read();
        ipiv = p.read();
      } else {
        sycl::buffer<T> ab(got.data(), sycl::range<1>(got.size()));
        sycl::buffer<long> pb(ipiv.data(), sycl::range<1>(ipiv.size()));
        sycl::buffer<T> sb{sycl::range<1>(size)};
        c = qorv_test::call_on_a_cancelled_thread([&] { lapack::getrf(q, n, n, ab, n, pb, sb, size); });
      }
      ASSERT_TRUE(c.returned);  // else the pivots may be left unwritten
      EXPECT_TRUE(c.cancelled);
      EXPECT_LT(lu_residual(n, n, a0, n, got, &ipiv), residual_threshold);
    }
  }
}

// ||op(A) X - B||_1 / (n ||A||_1 ||X||_1 eps), from the unfactored A.
template <typename T>
double solve_residual(transpose trans, long n, long nrhs, const std::vector<T>& a0, long lda, const std::vector<T>& x,
                      const std::vector<T>& b0, long ldb) {
  std::vector<T> r = b0;
  const char t = trans == transpose::nontrans ? 'N' : trans == transpose::trans ? 'T' : 'C';
  const T minus_one(-1), plus_one(1);
  host_gemm(&t, "N", &n, &nrhs, &n, &minus_one, a0.data(), &lda, x.data(), &ldb, &plus_one, r.data(), &ldb, 1, 1);
  const double denominator = static_cast<double>(n) * norm1(n, n, a0.data(), lda) * norm1(n, nrhs, x.data(), ldb) *
                             lapack_eps<T>();
  return denominator == 0 ? 0 : norm1(n, nrhs, r.data(), ldb) / denominator;
}

TYPED_TEST(LuApi, SolveMatchesHostLapack) {
  using T = TypeParam;
  struct solve_case {
    long n, nrhs, lda, ldb;
  };
  const solve_case cases[] = {{4, 2, 5, 6}, {32, 3, 33, 32}, {33, 2, 35, 34}, {1, 1, 1, 1}, {5, 0, 5, 5}};
  for (device_kind d : both_devices) {
    sycl::queue q = make_queue(d);
    for (const solve_case& c : cases) {
      for (transpose trans : {transpose::nontrans, transpose::trans, transpose::conjtrans}) {
        const long n = c.n, nrhs = c.nrhs;
        const std::vector<T> a0 = make_matrix<T>(n, n, c.lda, matrix_kind::dominant, 11);
        const lu_result<T> lu = host_lu(n, n, a0, c.lda, true);
        const std::vector<T> b0 = make_matrix<T>(n, nrhs, c.ldb, matrix_kind::random, 13);
        std::vector<T> want = b0;
        long info = 0;
        const char t = trans == transpose::nontrans ? 'N' : trans == transpose::trans ? 'T' : 'C';
        host_getrs(&t, &n, &nrhs, lu.a.data(), &c.lda, lu.ipiv.data(), want.data(), &c.ldb, &info, 1);
        const long size = lapack::getrs_scratchpad_size<T>(q, trans, n, nrhs, c.lda, c.ldb);
        for (bool usm : {true, false}) {
          SCOPED_TRACE(::testing::Message() << name_of(d) << (usm ? " usm" : " buffer") << " n=" << n
                                            << " nrhs=" << nrhs << " trans=" << static_cast<int>(trans));
          std::vector<T> got;
          if (usm) {
            guarded_usm<T> a(q, c.lda * n, sycl::usm::alloc::device, guard_value<T>());
            guarded_usm<T> b(q, c.ldb * nrhs, sycl::usm::alloc::device, guard_value<T>());
            guarded_usm<long> p(q, n, sycl::usm::alloc::device, guard_index);
            guarded_usm<T> scratch(q, size, sycl::usm::alloc::device, guard_value<T>());
            a.write(lu.a);
            b.write(b0);
            p.write(lu.ipiv);
            EXPECT_EQ(failure_of([&] {
                        lapack::getrs(q, trans, n, nrhs, a.data(), c.lda, p.data(), b.data(), c.ldb, scratch.data(),
                                      size - 1);
                      }).position,
                      size - 1 < slot<T> ? 10 : 0);
            lapack::getrs(q, trans, n, nrhs, a.data(), c.lda, p.data(), b.data(), c.ldb, scratch.data(), size).wait();
            got = b.read();
            EXPECT_EQ(b.guards_changed(guard_value<T>()), 0);
            EXPECT_EQ(scratch.guards_changed(guard_value<T>()), 0);
          } else {
            std::vector<T> ha = lu.a, hb = b0;
            std::vector<long> hp = lu.ipiv;
            {
              sycl::buffer<T> ab(ha.data(), sycl::range<1>(std::max<std::size_t>(1, ha.size())));
              sycl::buffer<T> bb(hb.data(), sycl::range<1>(std::max<std::size_t>(1, hb.size())));
              sycl::buffer<long> pb(hp.data(), sycl::range<1>(hp.size()));
              sycl::buffer<T> sb{sycl::range<1>(size)};
              lapack::getrs(q, trans, n, nrhs, ab, c.lda, pb, bb, c.ldb, sb, size);
            }
            got = hb;
          }
          EXPECT_EQ(changed_outside(b0, got, 0, n, nrhs, c.ldb), 0);
          // Against the host LAPACK's solve of the same factors (well conditioned: the matrix is dominant).
          std::vector<T> diff(got.size());
          for (std::size_t x = 0; x < got.size(); ++x) diff[x] = got[x] - want[x];
          EXPECT_LE(norm1(n, nrhs, diff.data(), c.ldb),
                    residual_threshold * n * lapack_eps<T>() * std::max(1.0, norm1(n, nrhs, want.data(), c.ldb)));
          EXPECT_LT(solve_residual(trans, n, nrhs, a0, c.lda, got, b0, c.ldb), residual_threshold);
        }
      }
    }
  }
}

// Without right-hand sides getrs reads neither the factors nor the pivots, which the front accepts as null:
// on every road (the host copy of a small system, the device road above it) the call completes with
// info 0 and b as it was.
TYPED_TEST(LuApi, GetrsWithoutRightHandSidesReadsNoFactors) {
  using T = TypeParam;
  for (device_kind d : both_devices) {
    sycl::queue q = make_queue(d);
    for (long n : {3L, 40L})
      for (transpose trans : {transpose::nontrans, transpose::trans, transpose::conjtrans}) {
        SCOPED_TRACE(::testing::Message() << name_of(d) << " n=" << n << " trans=" << static_cast<int>(trans));
        const long size = lapack::getrs_scratchpad_size<T>(q, trans, n, 0, n, n);
        guarded_usm<T> b(q, n, sycl::usm::alloc::device, guard_value<T>());
        guarded_usm<T> scratch(q, size, sycl::usm::alloc::device, guard_value<T>());
        EXPECT_NO_THROW(lapack::getrs(q, trans, n, 0, nullptr, n, nullptr, b.data(), n, scratch.data(), size).wait());
        EXPECT_EQ(b.guards_changed(guard_value<T>()), 0);
        for (const T& x : b.read()) EXPECT_TRUE(same_bits(x, guard_value<T>()));
        long info = -1;
        const std::vector<T> pad = scratch.read();
        std::memcpy(&info, pad.data() + size - slot<T>, sizeof info);
        EXPECT_EQ(info, 0);
      }
  }
}

// The same on buffers, whose checks then accept factors and pivots of one element: nothing past them is read
// (the sanitized build shows a read of n pivots).
TYPED_TEST(LuApi, GetrsWithoutRightHandSidesOnBuffersReadsNoPivots) {
  using T = TypeParam;
  for (device_kind d : both_devices) {
    sycl::queue q = make_queue(d);
    for (long n : {3L, 40L}) {
      SCOPED_TRACE(::testing::Message() << name_of(d) << " n=" << n);
      const long size = lapack::getrs_scratchpad_size<T>(q, transpose::nontrans, n, 0, n, n);
      std::vector<T> ha(1, T(1)), hb(static_cast<std::size_t>(n), guard_value<T>());
      std::vector<std::int64_t> hp(1, 1);
      {
        sycl::buffer<T> a(ha.data(), sycl::range<1>(1)), b(hb.data(), sycl::range<1>(hb.size())),
            scratch{sycl::range<1>(static_cast<std::size_t>(size))};
        sycl::buffer<std::int64_t> p(hp.data(), sycl::range<1>(1));
        EXPECT_NO_THROW(lapack::getrs(q, transpose::nontrans, n, 0, a, n, p, b, n, scratch, size));
      }
      for (const T& x : hb) EXPECT_TRUE(same_bits(x, guard_value<T>()));
    }
  }
}

// LAPACK's matrix kinds through getrf and getrs on both devices and memory models, on both sides of the
// device threshold. Backward errors, not forward ones, are bounded, so the ill-conditioned and scaled
// kinds meet the same factor as the well-conditioned: ||P A - L U||_1 / (n ||A||_1 eps) and
// ||A X - B||_1 / (n ||A||_1 ||X||_1 eps) below residual_threshold (30), eps of the real type. A zero
// column j makes U(j, j) exactly zero: getrf completes the factors and reports info j + 1.
using qorv_test::all_lapack_kinds;
using qorv_test::is_zero_column_kind;
using qorv_test::lapack_kind;
using qorv_test::lapack_matrix;
using qorv_test::zero_column_of;

// The info of a computation error the call reports, 0 when it reports none.
inline long info_of(const qorv_test::callable<void()>& call) {
  try {
    call();
  } catch (const lapack::computation_error& e) {
    return e.info();
  }
  return 0;
}

TYPED_TEST(LuApi, LapackMatrixKinds) {
  using T = TypeParam;
  const shape shapes[] = {{24, 24, 26}, {33, 20, 35}, {300, 300, 301}};
  const long nrhs = 3;
  for (device_kind d : both_devices) {
    sycl::queue q = make_queue(d);
    for (const shape& sh : shapes) {
      const long m = sh.m, n = sh.n, lda = sh.lda, ldb = m;
      for (lapack_kind kind : all_lapack_kinds) {
        const std::vector<T> a0 = lapack_matrix<T>(kind, m, n, lda, 31, guard_value<T>());
        const std::vector<T> b0 = make_matrix<T>(n, nrhs, ldb, matrix_kind::random, 37);
        const long want_info = is_zero_column_kind(kind) ? zero_column_of(kind, n) + 1 : 0;
        const long size = lapack::getrf_scratchpad_size<T>(q, m, n, lda);
        const long rs_size = lapack::getrs_scratchpad_size<T>(q, transpose::nontrans, n, nrhs, lda, ldb);
        for (bool usm : {true, false}) {
          SCOPED_TRACE(::testing::Message() << name_of(d) << (usm ? " usm" : " buffer") << " " << name_of(kind)
                                            << " m=" << m << " n=" << n);
          std::vector<T> lu, x;
          std::vector<long> ipiv(n, guard_index);
          if (usm) {
            guarded_usm<T> a(q, lda * n, sycl::usm::alloc::device, guard_value<T>());
            guarded_usm<T> scratch(q, std::max(size, rs_size), sycl::usm::alloc::device, guard_value<T>());
            guarded_usm<long> p(q, n, sycl::usm::alloc::device, guard_index);
            a.write(a0);
            EXPECT_EQ(info_of([&] { lapack::getrf(q, m, n, a.data(), lda, p.data(), scratch.data(), size).wait(); }),
                      want_info);
            lu = a.read();
            ipiv = p.read();
            if (m == n && want_info == 0) {
              guarded_usm<T> b(q, ldb * nrhs, sycl::usm::alloc::device, guard_value<T>());
              b.write(b0);
              lapack::getrs(q, transpose::nontrans, n, nrhs, a.data(), lda, p.data(), b.data(), ldb, scratch.data(),
                            rs_size)
                  .wait();
              x = b.read();
            }
          } else {
            lu = a0;
            x = b0;
            {
              sycl::buffer<T> ab(lu.data(), sycl::range<1>(lu.size()));
              sycl::buffer<long> pb(ipiv.data(), sycl::range<1>(ipiv.size()));
              sycl::buffer<T> sb{sycl::range<1>(size)}, rs_sb{sycl::range<1>(rs_size)};
              EXPECT_EQ(info_of([&] { lapack::getrf(q, m, n, ab, lda, pb, sb, size); }), want_info);
              if (m == n && want_info == 0) {
                sycl::buffer<T> bb(x.data(), sycl::range<1>(x.size()));
                lapack::getrs(q, transpose::nontrans, n, nrhs, ab, lda, pb, bb, ldb, rs_sb, rs_size);
              }
            }
            if (m != n || want_info != 0) x.clear();
          }
          EXPECT_EQ(changed_outside(a0, lu, 0, m, n, lda), 0);
          EXPECT_LT(lu_residual(m, n, a0, lda, lu, &ipiv), residual_threshold);
          if (!x.empty()) {
            EXPECT_LT(solve_residual(transpose::nontrans, n, nrhs, a0, lda, x, b0, ldb), residual_threshold);
          }
        }
      }
    }
  }
}

// A zero column makes U(j, j) exactly zero: info j + 1 comes back as a computation error, after the
// factors are complete, on both devices and both memory models; getrs reports nothing.
TYPED_TEST(LuApi, ZeroPivotIsAComputationError) {
  using T = TypeParam;
  const long n = 4, zero_column = 2;
  const std::vector<T> a0 = make_matrix<T>(n, n, n, matrix_kind::diagonal, 5, {zero_column});
  for (device_kind d : both_devices) {
    sycl::queue q = make_queue(d);
    for (bool pivoted : {true, false}) {
      SCOPED_TRACE(::testing::Message() << name_of(d) << (pivoted ? " getrf" : " getrfnp"));
      const long size = pivoted ? lapack::getrf_scratchpad_size<T>(q, n, n, n) : lapack::getrfnp_scratchpad_size<T>(q, n, n, n);
      const char* routine = pivoted ? "getrf" : "getrfnp";
      auto expect_info = [&](const qorv_test::callable<void()>& call) {
        try {
          call();
          ADD_FAILURE() << "no computation error";
        } catch (const lapack::computation_error& e) {
          EXPECT_EQ(e.info(), zero_column + 1);
          EXPECT_EQ(e.detail(), 0);
          EXPECT_EQ(std::string(e.what()), std::string("tavrin::qorv::lapack::") + routine + ": computation error: info = 3");
        }
      };
      guarded_usm<T> a(q, n * n, sycl::usm::alloc::device, guard_value<T>());
      guarded_usm<T> scratch(q, size, sycl::usm::alloc::device, guard_value<T>());
      guarded_usm<long> p(q, n, sycl::usm::alloc::device, guard_index);
      a.write(a0);
      expect_info([&] {
        pivoted ? lapack::getrf(q, n, n, a.data(), n, p.data(), scratch.data(), size)
                : lapack::getrfnp(q, n, n, a.data(), n, scratch.data(), size);
      });
      const lu_result<T> want = host_lu(n, n, a0, n, pivoted);
      EXPECT_EQ(want.info, zero_column + 1);
      EXPECT_LT(lu_residual(n, n, a0, n, a.read(), pivoted ? &want.ipiv : nullptr), residual_threshold);

      std::vector<T> ha = a0;
      std::vector<long> hp(n);
      {
        sycl::buffer<T> ab(ha.data(), sycl::range<1>(ha.size()));
        sycl::buffer<long> pb(hp.data(), sycl::range<1>(n));
        sycl::buffer<T> sb{sycl::range<1>(size)};
        expect_info([&] {
          pivoted ? lapack::getrf(q, n, n, ab, n, pb, sb, size) : lapack::getrfnp(q, n, n, ab, n, sb, size);
        });
      }
      EXPECT_LT(lu_residual(n, n, a0, n, ha, pivoted ? &hp : nullptr), residual_threshold);
    }
  }
}

// The info value also reaches the scratchpad's info slot (behind the work area the USM plan lays out),
// when the call throws for a zero pivot and when it does not, and also from a scratchpad that starts off
// an 8-byte boundary (float and complex<float> at 4 bytes past one): 3 for a zero third column, else 0.
TYPED_TEST(LuApi, InfoSlotHoldsTheInfoOffAnEightByteBoundary) {
  using T = TypeParam;
  const long n = 4, zero_column = 2;
  for (device_kind d : both_devices) {
    sycl::queue q = make_queue(d);
    for (bool pivoted : {true, false})
      for (bool singular : {false, true})
        for (long shift : alignof(T) < 8 ? std::vector<long>{0, 4} : std::vector<long>{0}) {
          SCOPED_TRACE(::testing::Message() << name_of(d) << (pivoted ? " getrf" : " getrfnp")
                                            << (singular ? " singular" : "") << " shift " << shift);
          const std::vector<T> a0 = make_matrix<T>(n, n, n, matrix_kind::diagonal, 5,
                                                   singular ? std::vector<long>{zero_column} : std::vector<long>{});
          const long size = pivoted ? lapack::getrf_scratchpad_size<T>(q, n, n, n)
                                    : lapack::getrfnp_scratchpad_size<T>(q, n, n, n);
          const long at = pivoted ? internal::getrf_plan<T>(q, n, n, n, internal::memory::usm).work
                                  : internal::getrfnp_plan<T>(q, n, n, n, internal::memory::usm).slot;
          guarded_usm<T> a(q, n * n, sycl::usm::alloc::device, guard_value<T>());
          guarded_usm<T> scratch(q, size + 1, sycl::usm::alloc::device, guard_value<T>());
          guarded_usm<long> p(q, n, sycl::usm::alloc::device, guard_index);
          a.write(a0);
          T* s = reinterpret_cast<T*>(reinterpret_cast<char*>(scratch.data()) + shift);
          long thrown = 0;
          try {
            pivoted ? lapack::getrf(q, n, n, a.data(), n, p.data(), s, size).wait()
                    : lapack::getrfnp(q, n, n, a.data(), n, s, size).wait();
          } catch (const lapack::computation_error& e) {
            thrown = e.info();
          }
          q.wait();
          EXPECT_EQ(thrown, singular ? zero_column + 1 : 0);
          const std::vector<T> pad = scratch.read();
          long info = -1;
          std::memcpy(&info, reinterpret_cast<const char*>(pad.data()) + shift + at * sizeof(T), sizeof info);
          EXPECT_EQ(info, thrown);
        }
  }
}

// Host memory that cannot be had (here: a host copy of more than 2^62 bytes, for operands whose
// footprints 64 bits still count) is refused with host_bad_alloc before anything is submitted; the
// device data stay as they were. The copies are compact, so only the operands' own elements make
// them that large: many rows for the factorizations, many right-hand sides for the solve.
TYPED_TEST(LuApi, HostMemoryThatCannotBeHadIsReported) {
  using T = TypeParam;
  sycl::queue q = make_queue(device_kind::gpu);
  const long cols = 192, rows = (1L << 55) / long(sizeof(T)), rhs = cols * rows;
  guarded_usm<T> a(q, 4, sycl::usm::alloc::device, guard_value<T>());
  guarded_usm<T> scratch(q, 2, sycl::usm::alloc::device, guard_value<T>());
  guarded_usm<long> p(q, 1, sycl::usm::alloc::device, guard_index);
  EXPECT_THROW(lapack::getrf(q, rows, cols, a.data(), rows, p.data(), scratch.data(), 2),
               tavrin::qorv::host_bad_alloc);
  EXPECT_THROW(lapack::getrfnp(q, rows, cols, a.data(), rows, scratch.data(), 2), tavrin::qorv::host_bad_alloc);
  EXPECT_THROW(lapack::getrs(q, transpose::nontrans, 1, rhs, a.data(), 1, p.data(), a.data(), 1, scratch.data(), 2),
               tavrin::qorv::host_bad_alloc);
  EXPECT_EQ(a.guards_changed(guard_value<T>()), 0);
  for (const T& x : a.read()) EXPECT_TRUE(same_bits(x, guard_value<T>()));
  EXPECT_EQ(tavrin::qorv::gpu::testing::verbose_depth(), 0);
}

// The same when the runtime has no pinned host memory to give.
TYPED_TEST(LuApi, FailedPinnedAllocationIsReported) {
  using T = TypeParam;
  sycl::queue q = make_queue(device_kind::gpu);
  guarded_usm<T> a(q, 4, sycl::usm::alloc::device, guard_value<T>());
  guarded_usm<T> scratch(q, 2, sycl::usm::alloc::device, guard_value<T>());
  guarded_usm<long> p(q, 2, sycl::usm::alloc::device, guard_index);
  sycl::ext::standin::fail_next_allocation(sycl::usm::alloc::host);
  EXPECT_THROW(lapack::getrf(q, 2, 2, a.data(), 2, p.data(), scratch.data(), 2), tavrin::qorv::host_bad_alloc);
  sycl::ext::standin::fail_next_allocation(sycl::usm::alloc::host);
  EXPECT_THROW(lapack::getrs(q, transpose::nontrans, 2, 1, a.data(), 2, p.data(), a.data(), 2, scratch.data(), 2),
               tavrin::qorv::host_bad_alloc);
  for (const T& x : a.read()) EXPECT_TRUE(same_bits(x, guard_value<T>()));
  EXPECT_EQ(tavrin::qorv::gpu::testing::verbose_depth(), 0);
}

// A buffer scratchpad of the factorizations whose range differs from scratchpad_size (or is odd for
// float) cannot be viewed as 64-bit integers: the runtime refuses it before any work. (getrs views the
// whole scratchpad, rounded down to whole words: GetrsTakesAnyBufferScratchpad.)
TYPED_TEST(LuApi, BufferScratchpadMustMatchItsSize) {
  using T = TypeParam;
  sycl::queue q = make_queue(device_kind::gpu);
  sycl::buffer<T> a{sycl::range<1>(16)}, b{sycl::range<1>(16)}, scratch{sycl::range<1>(10)};
  sycl::buffer<long> ipiv{sycl::range<1>(4)};
  auto errc_of = [](const qorv_test::callable<void()>& call) {
    try {
      call();
    } catch (const sycl::exception& e) {
      return e.code() == sycl::errc::invalid;
    }
    return false;
  };
  EXPECT_TRUE(errc_of([&] { lapack::getrf(q, 4, 4, a, 4, ipiv, scratch, 9); }));
  EXPECT_TRUE(errc_of([&] { lapack::getrfnp(q, 4, 4, a, 4, scratch, 9); }));
  if constexpr (sizeof(T) == 4) {
    sycl::buffer<T> odd{sycl::range<1>(3)};
    EXPECT_TRUE(errc_of([&] { lapack::getrf(q, 4, 4, a, 4, ipiv, odd, 3); }));
  }
}

// The buffer getrs views the whole scratchpad as 64-bit words, rounded down: a range longer than
// scratchpad_size, or odd for float, still solves.
TYPED_TEST(LuApi, GetrsTakesAnyBufferScratchpad) {
  using T = TypeParam;
  sycl::queue gpu = make_queue(device_kind::gpu);
  const long n = 3, need = lapack::getrs_scratchpad_size<T>(gpu, transpose::nontrans, n, 1L, n, n);
  struct extent_case {
    long range, size;
  };
  const extent_case cases[] = {{need, need}, {need + 1, need}, {need + 1, need + 1}, {need + 3, need + 2}};
  for (device_kind d : both_devices) {
    sycl::queue q = make_queue(d);
    for (const extent_case& c : cases) {
      SCOPED_TRACE(::testing::Message() << name_of(d) << " range " << c.range << " size " << c.size);
      // A = I with identity pivots: the solution is the right-hand side.
      std::vector<T> ha(n * n, T(0)), hb = {T(1), T(2), T(3)};
      for (long i = 0; i < n; ++i) ha[i * (n + 1)] = T(1);
      std::vector<long> hp = {1, 2, 3};
      {
        sycl::buffer<T> ab(ha.data(), sycl::range<1>(ha.size())), bb(hb.data(), sycl::range<1>(hb.size()));
        sycl::buffer<long> pb(hp.data(), sycl::range<1>(hp.size()));
        sycl::buffer<T> sb{sycl::range<1>(c.range)};
        EXPECT_NO_THROW(lapack::getrs(q, transpose::nontrans, n, 1, ab, n, pb, bb, n, sb, c.size));
      }
      EXPECT_EQ(hb, (std::vector<T>{T(1), T(2), T(3)}));
    }
  }
}

// One line per call in modes 1 and 2, with the scalar arguments; none for a failed call. The nesting
// depth is balanced on every way out.
TYPED_TEST(LuApi, VerboseLines) {
  using T = TypeParam;
  namespace gpu_testing = tavrin::qorv::gpu::testing;
  const std::string p(1, tavrin::qorv::lapack::precision_letter<T>);
  sycl::queue q = make_queue(device_kind::gpu);
  const long m = 4, n = 3, lda = 5;
  const std::vector<T> a0 = make_matrix<T>(m, n, lda, matrix_kind::diagonal, 3);
  const std::vector<T> zero = make_matrix<T>(m, n, lda, matrix_kind::diagonal, 3, {0});
  for (int mode : {1, 2}) {
    SCOPED_TRACE(mode);
    gpu_testing::reset_verbose_depth();
    gpu_testing::verbose_capture capture;
    qorv_core_test_set_verbose_mode(mode);
    T* a = sycl::malloc_shared<T>(lda * n, q);
    T* b = sycl::malloc_shared<T>(lda * n, q);
    long* ipiv = sycl::malloc_shared<long>(n, q);
    T* scratch = sycl::malloc_shared<T>(2, q);
    std::copy(a0.begin(), a0.end(), a);
    lapack::getrf(q, m, n, a, lda, ipiv, scratch, 2);
    std::copy(a0.begin(), a0.end(), a);
    lapack::getrfnp(q, m, n, a, lda, scratch, 2);
    lapack::getrs(q, transpose::conjtrans, 3, 1, a, lda, ipiv, b, 4, scratch, 2).wait();
    std::copy(zero.begin(), zero.end(), a);
    EXPECT_THROW(lapack::getrf(q, m, n, a, lda, ipiv, scratch, 2), lapack::computation_error);
    {
      std::vector<T> ha = a0, hb(16), hs(2);
      std::vector<long> hp(3);
      sycl::buffer<T> ab(ha.data(), sycl::range<1>(ha.size())), bb(hb.data(), sycl::range<1>(16)),
          sb(hs.data(), sycl::range<1>(2));
      sycl::buffer<long> pb(hp.data(), sycl::range<1>(3));
      lapack::getrf(q, m, n, ab, lda, pb, sb, 2);
      lapack::getrs(q, transpose::trans, 3, 1, ab, lda, pb, bb, 4, sb, 2);
    }
    qorv_core_test_set_verbose_mode(0);
    EXPECT_EQ(gpu_testing::verbose_depth(), 0);
    const std::vector<std::string> want = {
        "tavrin::qorv::lapack::" + p + "getrf(m=4,n=3,lda=5)",
        "tavrin::qorv::lapack::" + p + "getrfnp(m=4,n=3,lda=5)",
        "tavrin::qorv::lapack::" + p + "getrs(trans=conjtrans,n=3,nrhs=1,lda=5,ldb=4)",
        "tavrin::qorv::lapack::" + p + "getrf(m=4,n=3,lda=5)",
        "tavrin::qorv::lapack::" + p + "getrs(trans=trans,n=3,nrhs=1,lda=5,ldb=4)",
    };
    const std::vector<std::string> lines = capture.lines();
    ASSERT_EQ(lines.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NE(lines[i].find(want[i]), std::string::npos) << lines[i];
    sycl::free(a, q);
    sycl::free(b, q);
    sycl::free(ipiv, q);
    sycl::free(scratch, q);
  }
}

}  // namespace
}  // namespace lu_test
