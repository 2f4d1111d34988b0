// Public geqrf and geqrf_scratchpad_size: factorizations checked against the host LAPACK on both
// devices and memory models for shapes on both sides of the 384-column panels, argument errors with
// their positions and texts, the size query's exact answers, the verbose line, and the failures
// that must reach the caller: host argument errors of the host task, a failed host allocation with
// the verbose depth balanced.
#include "qr_support.hpp"  // first: see there

#include <tavrin/qorv/lapack.hpp>

#include <qorv_core_test.h>
#include <sycl/ext/standin/testing.hpp>
#include <qorv_sycl_blas_testing.hpp>

#include <exception>
#include <limits>
#include <mutex>
#include <string>
#include <utility>

#include <qorv/geqrf.hpp>

#include "../common/argument_errors.hpp"
#include "../common/device_array.hpp"
#include "../common/late_write.hpp"
#include "../common/matrix_kinds.hpp"
#include "../common/test_kit.hpp"

namespace lapack = tavrin::qorv::lapack;
namespace ucf = tavrin::qorv::lapack::ucf;
namespace li = tavrin::qorv::lapack::internal;
namespace gpu_testing = tavrin::qorv::gpu::testing;

namespace qr_test {
namespace {

using model = qorv_test::memory_model;
using qorv_test::argument_failure;
using qorv_test::both_models;
using qorv_test::device_array;
using qorv_test::failure_of;
using qorv_test::illegal_argument_text;
using qorv_test::name_of;

// The public geqrf on copies of a and tau (device USM, or buffers over them), with the size the
// query asks for; a and tau are read back afterwards.
template <typename T>
void run_geqrf(sycl::queue& q, model md, long m, long n, long lda, std::vector<T>& a, std::vector<T>& tau) {
  const long lwork = lapack::geqrf_scratchpad_size<T>(q, m, n, lda);
  if (md == model::usm) {
    device_array<T> da(q, a), dt(q, tau), ds(q, static_cast<std::size_t>(lwork));
    lapack::geqrf(q, m, n, da.get(), lda, dt.get(), ds.get(), lwork).wait();
    da.read_into(a);
    dt.read_into(tau);
  } else {
    sycl::buffer<T> ab(a.data(), sycl::range<1>(a.size())), tb(tau.data(), sycl::range<1>(tau.size()));
    sycl::buffer<T> sb{sycl::range<1>(static_cast<std::size_t>(std::max(1L, lwork)))};
    lapack::geqrf(q, m, n, ab, lda, tb, sb, lwork);
  }
}

struct shape {
  long m, n, lda;
};

// One host geqrf: n <= 384 whatever m, or at most two panels of min(384, m) columns (500 x 500,
// 400 x 385, 385 x 400, 383 x 385), which leave the device nothing to update. The loop: more, with
// npanels = min(ceil(m/384), ceil(n/384)), a trailing update of one column (769), a wide matrix whose
// last factored panel still has a next panel to update (800 x 1200, 770 x 1153), tall matrices whose
// last panels have no trailing update (1000 x 800, 2000 x 800). A matrix of fewer rows than 384 and
// more than twice as many columns has one panel of m columns: its look-ahead panel of m columns is
// finished on the host and the rest by the device's products (1 x 1000, 100 x 1000, 300 x 700).
const shape gpu_shapes[] = {{0, 0, 1},     {0, 5, 1},       {5, 0, 5},      {1, 1, 1},       {9, 1, 11},
                            {1, 9, 1},     {30, 20, 33},    {20, 30, 20},   {500, 384, 503}, {100, 384, 100},
                            {400, 385, 401}, {385, 400, 385}, {100, 1000, 103}, {500, 500, 512}, {769, 769, 769},
                            {800, 1200, 805}, {1000, 800, 1000}, {770, 1153, 772}, {1, 1000, 1},
                            {2000, 800, 2000}, {300, 700, 301}, {383, 385, 383}};
// The host path is the host LAPACK itself: a few shapes suffice.
const shape cpu_shapes[] = {{0, 5, 1}, {5, 0, 5}, {1, 1, 1}, {30, 20, 33}, {20, 30, 20}, {400, 385, 401}};

template <typename T>
class Geqrf : public ::testing::Test {};
TYPED_TEST_SUITE(Geqrf, element_types);

TYPED_TEST(Geqrf, FactorsMatchTheHostLapack) {
  using T = TypeParam;
  unsigned seed = 1;
  for (device_kind d : both_devices) {
    sycl::queue q = make_queue(d);
    const auto run = [&](const shape& s) {
      for (model md : both_models) {
        SCOPED_TRACE(::testing::Message() << name_of(d) << " " << name_of(md) << " m=" << s.m << " n=" << s.n
                                          << " lda=" << s.lda);
        const std::vector<T> input = make_matrix<T>(s.m, s.n, s.lda, seed++);
        const std::vector<T> tau_in(static_cast<std::size_t>(std::max(1L, std::min(s.m, s.n))), nan_value<T>());
        std::vector<T> a = input, tau = tau_in;
        ASSERT_NO_THROW(run_geqrf(q, md, s.m, s.n, s.lda, a, tau));
        expect_qr(input, a, tau, s.m, s.n, s.lda);
        if (std::min(s.m, s.n) == 0) {
          for (std::size_t i = 0; i < a.size(); ++i) EXPECT_TRUE(same_bits(a[i], input[i]));
          EXPECT_TRUE(same_bits(tau[0], tau_in[0]));
        }
      }
    };
    if (d == device_kind::gpu) {
      for (const shape& s : gpu_shapes) run(s);
    } else {
      for (const shape& s : cpu_shapes) run(s);
    }
  }
}

// Memory the host reaches (shared USM) takes the road of one host geqrf with the calling thread's copies
// to and from the host, not through the scratchpad: the factors match the host LAPACK's, the rows between
// the columns (lda > m) are not written, and the scratchpad keeps what it held.
TYPED_TEST(Geqrf, SharedMemoryOnTheHostRoad) {
  using T = TypeParam;
  sycl::queue q = make_queue(device_kind::gpu);
  for (const shape& s : {shape{500, 384, 503}, shape{385, 400, 385}, shape{20, 30, 23}}) {
    SCOPED_TRACE(::testing::Message() << "m=" << s.m << " n=" << s.n << " lda=" << s.lda);
    const long k = std::min(s.m, s.n), lwork = lapack::geqrf_scratchpad_size<T>(q, s.m, s.n, s.lda);
    const std::vector<T> input = make_matrix<T>(s.m, s.n, s.lda, 11);
    T* a = sycl::malloc_shared<T>(input.size(), q);
    T* tau = sycl::malloc_shared<T>(static_cast<std::size_t>(k), q);
    T* scratch = sycl::malloc_shared<T>(static_cast<std::size_t>(lwork), q);
    std::copy(input.begin(), input.end(), a);
    std::fill(scratch, scratch + lwork, make_value<T>(4, 0));
    lapack::geqrf(q, s.m, s.n, a, s.lda, tau, scratch, lwork).wait();
    expect_qr(input, std::vector<T>(a, a + input.size()), std::vector<T>(tau, tau + k), s.m, s.n, s.lda);
    for (long i = 0; i < lwork; ++i) EXPECT_TRUE(same_bits(scratch[i], make_value<T>(4, 0))) << i;
    for (T* p : {a, tau, scratch}) sycl::free(p, q);
  }
}

// Called with no dependencies on an in-order queue, geqrf starts after the work submitted before it,
// which here writes a late, on both GPU roads (shared memory, which the one host geqrf copies on the
// calling thread) and on the CPU: the factors equal those of a call on the written values.
TYPED_TEST(Geqrf, UsmCallsOnAnInOrderQueueStartAfterEarlierWork) {
  using T = TypeParam;
  for (device_kind d : both_devices)
    for (const shape& s : {shape{30, 20, 33}, shape{100, 1000, 103}}) {
      SCOPED_TRACE(::testing::Message() << name_of(d) << " m=" << s.m << " n=" << s.n);
      sycl::queue q = qorv_test::in_order_queue(d);
      const long k = std::min(s.m, s.n), lwork = lapack::geqrf_scratchpad_size<T>(q, s.m, s.n, s.lda);
      const std::vector<T> input = make_matrix<T>(s.m, s.n, s.lda, 13);
      auto factor = [&](bool late) {
        T* a = sycl::malloc_shared<T>(input.size(), q);
        T* tau = sycl::malloc_shared<T>(static_cast<std::size_t>(k), q);
        T* scratch = sycl::malloc_shared<T>(static_cast<std::size_t>(std::max(1L, lwork)), q);
        qorv_test::place(q, a, input, std::vector<T>(input.size(), T(0)), late);
        lapack::geqrf(q, s.m, s.n, a, s.lda, tau, scratch, lwork).wait_and_throw();
        q.wait();
        std::vector<T> out(a, a + input.size());
        out.insert(out.end(), tau, tau + k);
        for (T* p : {a, tau, scratch}) sycl::free(p, q);
        return out;
      };
      const std::vector<T> late = factor(true), at_once = factor(false);
      long differ = 0;
      for (std::size_t i = 0; i < late.size(); ++i) differ += !same_bits(late[i], at_once[i]);
      EXPECT_EQ(differ, 0);
    }
}

// ||X||_1 of an m x n matrix with leading dimension m: sums of absolute values, which the scaled kinds
// cannot push past the double range as squares would.
template <typename T>
double norm1_of(const std::vector<T>& x, long m, long n) {
  return qorv_test::norm1(m, n, x.data(), m);
}

// LAPACK's matrix kinds through the public geqrf on both memory models, in one host geqrf and in the
// panel loop (600 x 790: a zero column in its first or second panel, a reflector that is the identity,
// whose panel's block reflector is then formed the recursive way): the backward error ||A - Q R||_1 / (n ||A||_1 eps) and the loss of orthogonality
// ||I - Q^H Q||_1 / (m eps), eps of the real type, below residual_threshold (30) for every kind (R
// itself is not unique for a singular A, so it is not compared with the host's). A zero column j
// leaves R(j, j) exactly zero: the reflectors before it keep it zero.
TYPED_TEST(Geqrf, LapackMatrixKinds) {
  using T = TypeParam;
  using qorv_test::lapack_kind;
  const double eps = lapack_eps<T>();
  const shape gpu_kind_shapes[] = {{30, 20, 33}, {20, 30, 20}, {600, 790, 601}};
  const shape cpu_kind_shapes[] = {{30, 20, 33}};
  for (device_kind d : both_devices) {
    sycl::queue q = make_queue(d);
    const auto run = [&](const shape& s) {
      const long m = s.m, n = s.n, lda = s.lda, k = std::min(m, n);
      for (lapack_kind kind : qorv_test::all_lapack_kinds) {
        for (model md : both_models) {
          SCOPED_TRACE(::testing::Message() << name_of(d) << " " << name_of(md) << " m=" << m << " n=" << n << " "
                                            << qorv_test::name_of(kind));
          const std::vector<T> input = qorv_test::lapack_matrix<T>(kind, m, n, lda, 43, nan_value<T>());
          std::vector<T> a = input, tau(static_cast<std::size_t>(k), nan_value<T>());
          ASSERT_NO_THROW(run_geqrf(q, md, m, n, lda, a, tau));
          std::vector<T> a0(static_cast<std::size_t>(m * n)), rr(static_cast<std::size_t>(k * n), T(0));
          for (long c = 0; c < n; ++c) {
            for (long r = 0; r < m; ++r) a0[r + c * m] = input[r + c * lda];
            for (long r = 0; r <= std::min(c, k - 1); ++r) rr[r + c * k] = a[r + c * lda];
          }
          const std::vector<T> qm = form_q(a, tau, m, k, lda);
          const T one(1), minus_one(-1), zero(0);
          std::vector<T> diff = a0;
          host_gemm("N", "N", &m, &n, &k, &minus_one, qm.data(), &m, rr.data(), &k, &one, diff.data(), &m, 1, 1);
          EXPECT_LT(norm1_of(diff, m, n) / (n * norm1_of(a0, m, n) * eps), residual_threshold);
          std::vector<T> gram(static_cast<std::size_t>(k * k));
          host_gemm("C", "N", &k, &k, &m, &one, qm.data(), &m, qm.data(), &m, &zero, gram.data(), &k, 1, 1);
          for (long i = 0; i < k; ++i) gram[i + i * k] -= one;
          EXPECT_LT(norm1_of(gram, k, k) / (m * eps), residual_threshold);
          const long j = qorv_test::zero_column_of(kind, n);
          if (j >= 0 && j < k) {
            EXPECT_EQ(std::abs(a[j + j * lda]), 0) << "R(j, j), j = " << j;
          }
          EXPECT_EQ(padding_changed(input, a, m, n, lda), 0);
        }
      }
    };
    if (d == device_kind::gpu) {
      for (const shape& s : gpu_kind_shapes) run(s);
    } else {
      for (const shape& s : cpu_kind_shapes) run(s);
    }
  }
}

// The ucf front on views that start inside their storage (as the least-squares solver passes its
// scratchpad): the matrix, tau and every scratchpad region are reached from the views' offsets, and
// nothing before them is read or written, nor past the scratchpad the query asked for, in one host
// geqrf, in the panel loop and in the one narrow panel of a wide matrix (8 x 5000), whose scratchpad
// is about the matrix's size.
TYPED_TEST(Geqrf, ViewsWithOffsets) {
  using T = TypeParam;
  sycl::queue q = make_queue(device_kind::gpu);
  const long off = 100;
  for (model md : both_models) {
    for (auto [m, n] : {std::pair<long, long>{450, 20}, {450, 800}, {8, 5000}}) {
      SCOPED_TRACE(::testing::Message() << name_of(md) << " m=" << m << " n=" << n);
      const long lda = m + 1, k = std::min(m, n);
      const long lwork = lapack::geqrf_scratchpad_size<T>(q, m, n, lda);
      const std::vector<T> input = make_matrix<T>(m, n, lda, 5);
      std::vector<T> a(off + input.size(), nan_value<T>()), tau(off + k, nan_value<T>()),
          scratch(off + lwork + off, make_value<T>(4, 0));
      std::copy(input.begin(), input.end(), a.begin() + off);
      if (md == model::usm) {
        ucf::mem<T, ucf::api::usm, 2> av;
        av.base = av.data = a.data();
        av.offset = off;
        ucf::mem<T, ucf::api::usm, 1> tv, sv;
        tv.base = tv.data = tau.data();
        tv.offset = off;
        sv.base = sv.data = scratch.data();
        sv.offset = off;
        ucf::geqrf<T, ucf::api::usm>(q, m, n, av, lda, tv, sv, lwork, {}).wait();
      } else {
        sycl::buffer<T> ab(a.data(), sycl::range<1>(a.size())), tb(tau.data(), sycl::range<1>(tau.size())),
            sb(scratch.data(), sycl::range<1>(scratch.size()));
        ucf::geqrf<T, ucf::api::buffer>(q, m, n, ucf::mem<T, ucf::api::buffer, 2>(ab, m, n, lda, off), lda,
                                        ucf::mem<T, ucf::api::buffer, 1>(tb, k, off),
                                        ucf::mem<T, ucf::api::buffer, 1>(sb, lwork, off), lwork, {});
      }
      for (long i = 0; i < off; ++i) {
        EXPECT_TRUE(same_bits(a[i], nan_value<T>()));
        EXPECT_TRUE(same_bits(tau[i], nan_value<T>()));
        EXPECT_TRUE(same_bits(scratch[i], make_value<T>(4, 0)));
        EXPECT_TRUE(same_bits(scratch[off + lwork + i], make_value<T>(4, 0)));
      }
      expect_qr(input, std::vector<T>(a.begin() + off, a.end()), std::vector<T>(tau.begin() + off, tau.end()), m, n,
                lda);
    }
  }
}

// The answers of the query on a GPU: what the road the matrix takes uses. One host geqrf (n <= 384, or
// n <= 2 min(384, m): no columns past two panels for the device to update) packs the matrix into
// padded_ld(m) * n elements, so that a tall and skinny matrix asks for about its own size. The panel
// loop's panels are w = min(384, m) columns wide; it asks for the staged panel and its
// Y (padded_ld(m) * w each), W over the columns past the look-ahead panel (padded_ld(n - 2w) * w, when
// there are any) and the look-ahead panel (padded_ld(m) * min(w, n - w)): a wide matrix asks for about
// its own size, not 384 columns of scratch for each of its n. An empty matrix asks for nothing.
// Elsewhere the host LAPACK's workspace query (an empty matrix: nothing either).
TYPED_TEST(Geqrf, ScratchpadQueryAnswers) {
  using T = TypeParam;
  struct answer {
    long m, n, s, d_c, z;
  };
  const answer answers[] = {
      // empty
      {0, 0, 0, 0, 0},
      {0, 5, 0, 0, 0},
      {5, 0, 0, 0, 0},
      // one host geqrf
      {1, 1, 16, 8, 4},
      {127, 1, 144, 136, 132},  // 8 granules of a column: one more, so that it is not a multiple of 512 bytes
      {384, 384, 153600, 150528, 148992},
      {100000, 10, 1000000, 1000000, 1000040},
      {1000000, 4, 4000000, 4000032, 4000016},
      {10000000, 2, 20000032, 20000016, 20000008},
      {384, 385, 154000, 150920, 149380},  // two panels, the second of one column
      {10000, 500, 5000000, 5000000, 5000000},
      {300, 600, 182400, 182400, 180000},  // two panels of m columns
      // the panel loop
      {1000, 1000, 1253376, 1241088, 1241088},
      {2048, 2048, 2875392, 2863104, 2856960},
      {4096, 4096, 6021120, 6008832, 6002688},
      {450, 800, 546816, 537600, 534528},  // W over the 32 columns past two panels
      // ... on a wide matrix: one panel of m columns
      {1, 385, 448, 416, 400},
      {8, 5000, 40448, 40064, 40064},
      {100, 5000, 513600, 512000, 510400},
      {383, 10000, 4001584, 3989328, 3983200},
      {384, 1000, 552960, 540672, 536064},
      {4, 100000, 400192, 400064, 400016},
      {4, 1000000, 4000192, 4000064, 4000016},
      {64, 1000000, 64004096, 64006144, 64005120},
      {4, 10000000, 40000256, 40000064, 40000016},
  };
  sycl::queue gpu = make_queue(device_kind::gpu);
  for (const answer& a : answers) {
    const long want = sizeof(T) == 4 ? a.s : sizeof(T) == 8 ? a.d_c : a.z;
    EXPECT_EQ(lapack::geqrf_scratchpad_size<T>(gpu, a.m, a.n, std::max(1L, a.m)), want) << a.m << " x " << a.n;
    EXPECT_EQ(lapack::geqrf_scratchpad_size<T>(gpu, a.m, a.n, a.m + 77), want) << "lda plays no part";
    // A wide matrix of one narrow panel: no more than twice the matrix, or twice the host LAPACK's own n * 32.
    if (a.m < std::min(a.n, 384L)) {
      EXPECT_LE(want, std::max(2 * a.m * a.n, 64 * a.n)) << a.m << " x " << a.n;
    }
  }
  sycl::queue cpu = make_queue(device_kind::cpu);
  for (const shape& s : {shape{0, 0, 1}, shape{0, 7, 1}, shape{30, 20, 33}, shape{500, 700, 500}}) {
    long m = s.m, n = s.n, lda = s.lda, lwork = -1, info = 0;
    T w{};
    host_geqrf(&m, &n, nullptr, &lda, nullptr, &w, &lwork, &info);
    const long want = m == 0 || n == 0 ? 0 : static_cast<long>(std::real(w));
    EXPECT_EQ(lapack::geqrf_scratchpad_size<T>(cpu, s.m, s.n, s.lda), want) << s.m << " x " << s.n;
  }

  // Checks: as the query (lda at 4) or, in the routine mode, as geqrf (lda at 5); none checks nothing.
  EXPECT_EQ(failure_of([&] { lapack::geqrf_scratchpad_size<T>(gpu, -1, -1, 0); }).what,
            illegal_argument_text("geqrf_scratchpad_size", 2, "m"));
  EXPECT_EQ(failure_of([&] { lapack::geqrf_scratchpad_size<T>(gpu, 0, -1, 0); }).what,
            illegal_argument_text("geqrf_scratchpad_size", 3, "n"));
  EXPECT_EQ(failure_of([&] { lapack::geqrf_scratchpad_size<T>(gpu, 0, 0, 0); }).what,
            illegal_argument_text("geqrf_scratchpad_size", 4, "lda"));
  EXPECT_EQ(failure_of([&] { ucf::geqrf_scratchpad_size<T>(gpu, 5, 5, 4, lapack::param_check::routine); }).what,
            illegal_argument_text("geqrf_scratchpad_size", 5, "lda"));
  EXPECT_EQ(ucf::geqrf_scratchpad_size<T>(gpu, 5, 5, 4, lapack::param_check::none),
            lapack::geqrf_scratchpad_size<T>(gpu, 5, 5, 5));
}

// Each check blames its own position and name, the first failing one in parameter order, for both
// memory models; nothing runs, so the operands keep their contents and the verbose depth its level.
TYPED_TEST(Geqrf, ArgumentErrorsNameTheirPosition) {
  using T = TypeParam;
  sycl::queue q = make_queue(device_kind::gpu);
  const long big = std::numeric_limits<long>::max() / 2;
  const long need = lapack::geqrf_scratchpad_size<T>(q, 4, 4, 4);
  struct argument_case {
    long m, n;
    bool null_a;
    long lda;
    bool null_tau, null_scratch;
    long scratch_size, position;
    const char* name;
  };
  const argument_case cases[] = {
      {-1, -1, true, 0, true, true, -1, 2, "m"},
      {4, -1, false, 4, false, false, need, 3, "n"},
      {0, 0, true, 1, false, false, need, 4, "a"},
      {0, 0, false, 0, false, false, need, 5, "lda"},
      {4, 4, false, 3, false, false, need, 5, "lda"},
      {2, big, false, 1L << 40, false, false, need, 5, "lda"},  // lda * (n - 1) + m past 64 bits
      {4, 4, false, 4, true, false, need, 6, "tau"},
      {4, 4, false, 4, false, true, 1, 7, "scratchpad"},
      {4, 4, false, 4, false, true, 0, 8, "scratchpad_size"},
      {4, 4, false, 4, false, false, need - 1, 8, "scratchpad_size"},
      {0, 5, false, 1, false, false, -1, 8, "scratchpad_size"},
  };
  const long size = 16;
  T* a = sycl::malloc_shared<T>(size, q);
  T* tau = sycl::malloc_shared<T>(4, q);
  T* scratch = sycl::malloc_shared<T>(static_cast<std::size_t>(need), q);
  std::fill(a, a + size, make_value<T>(1, 0));
  std::fill(tau, tau + 4, make_value<T>(2, 0));
  for (const argument_case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.name << " at " << c.position << ", m=" << c.m << " n=" << c.n);
    const argument_failure usm = failure_of([&] {
      lapack::geqrf(q, c.m, c.n, c.null_a ? nullptr : a, c.lda, c.null_tau ? nullptr : tau,
                    c.null_scratch ? nullptr : scratch, c.scratch_size);
    });
    EXPECT_EQ(usm.position, c.position);
    EXPECT_EQ(usm.what, illegal_argument_text("geqrf", c.position, c.name));
    if (c.null_a || c.null_tau || c.null_scratch) continue;  // a buffer always refers to memory
    sycl::buffer<T> ab{sycl::range<1>(size)}, tb{sycl::range<1>(4)}, sb{sycl::range<1>(std::max(1L, need))};
    const argument_failure buf = failure_of([&] { lapack::geqrf(q, c.m, c.n, ab, c.lda, tb, sb, c.scratch_size); });
    EXPECT_EQ(buf.position, c.position);
    EXPECT_EQ(buf.what, illegal_argument_text("geqrf", c.position, c.name));
  }
  // Buffers shorter than their operand: the matrix's footprint lda * (n - 1) + m, min(m, n) factors,
  // scratchpad_size elements. The exact sizes pass.
  for (long shortfall : {1L, 0L}) {
    sycl::buffer<T> ab{sycl::range<1>(static_cast<std::size_t>(5 * 3 + 4 - shortfall))}, tb{sycl::range<1>(4)};
    sycl::buffer<T> sb{sycl::range<1>(static_cast<std::size_t>(need))};
    const argument_failure f = failure_of([&] { lapack::geqrf(q, 4, 4, ab, 5, tb, sb, need); });
    EXPECT_EQ(f.what, shortfall ? illegal_argument_text("geqrf", 4, "a") : "");
    sycl::buffer<T> ab2{sycl::range<1>(20)}, tb2{sycl::range<1>(static_cast<std::size_t>(4 - shortfall))};
    EXPECT_EQ(failure_of([&] { lapack::geqrf(q, 4, 4, ab2, 5, tb2, sb, need); }).what,
              shortfall ? illegal_argument_text("geqrf", 6, "tau") : "");
    sycl::buffer<T> sb2{sycl::range<1>(static_cast<std::size_t>(need - shortfall))};
    sycl::buffer<T> tb3{sycl::range<1>(4)};
    EXPECT_EQ(failure_of([&] { lapack::geqrf(q, 4, 4, ab2, 5, tb3, sb2, need); }).what,
              shortfall ? illegal_argument_text("geqrf", 7, "scratchpad") : "");
  }
  EXPECT_EQ(gpu_testing::verbose_depth(), 0);
  for (long k = 0; k < size; ++k) EXPECT_TRUE(same_bits(a[k], make_value<T>(1, 0)));
  for (long k = 0; k < 4; ++k) EXPECT_TRUE(same_bits(tau[k], make_value<T>(2, 0)));
  sycl::free(a, q);
  sycl::free(tau, q);
  sycl::free(scratch, q);
}

// Verbose modes 1 and 2 write one line per call, the buffers as "omitted", the USM operands as their
// addresses; an empty matrix is logged too.
TEST(GeqrfVerbose, OneLinePerCall) {
  sycl::queue q = make_queue(device_kind::gpu);
  for (int mode : {1, 2}) {
    qorv_core_test_set_verbose_mode(mode);
    gpu_testing::verbose_capture capture;
    const long need = lapack::geqrf_scratchpad_size<float>(q, 4, 3, 4);
    std::vector<float> ha(12, 1.0f), ht(3);
    {
      sycl::buffer<float> ab(ha.data(), sycl::range<1>(12)), tb(ht.data(), sycl::range<1>(3));
      sycl::buffer<float> sb{sycl::range<1>(static_cast<std::size_t>(need))};
      lapack::geqrf(q, 4, 3, ab, 4, tb, sb, need);
    }
    device_array<float> a(q, 12), tau(q, 3), scratch(q, static_cast<std::size_t>(need));
    lapack::geqrf(q, 0, 3, a.get(), 1, tau.get(), scratch.get(), need).wait();
    qorv_core_test_set_verbose_mode(0);
    const std::vector<std::string> lines = capture.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(need, 48);
    EXPECT_NE(lines[0].find("tavrin::qorv::lapack::geqrf(m=4,n=3,a=omitted,lda=4,tau=omitted,scratchpad=omitted,"
                            "scratchpad_size=48)"),
              std::string::npos)
        << lines[0];
    EXPECT_NE(lines[1].find("tavrin::qorv::lapack::geqrf(m=0,n=3,a=" + pointer_text(a.get()) + ",lda=1,tau=" +
                            pointer_text(tau.get()) + ",scratchpad=" + pointer_text(scratch.get()) +
                            ",scratchpad_size=48)"),
              std::string::npos)
        << lines[1];
  }
  EXPECT_EQ(gpu_testing::verbose_depth(), 0);
}

// A host allocation that fails is reported as host_bad_alloc before anything is submitted, in the
// host geqrf and in the panel loop: the matrix and tau are untouched and the verbose depth is
// back at its level.
TYPED_TEST(Geqrf, FailedHostAllocationThrowsBeforeSubmitting) {
  using T = TypeParam;
  sycl::queue q = make_queue(device_kind::gpu);
  for (model md : both_models) {
    for (long n : {10L, 500L}) {
      SCOPED_TRACE(::testing::Message() << name_of(md) << " n=" << n);
      const long m = 40;
      const std::vector<T> input = make_matrix<T>(m, n, m, 7);
      std::vector<T> a = input, tau(static_cast<std::size_t>(std::min(m, n)), make_value<T>(3, 0));
      qorv_core_test_set_verbose_mode(1);
      sycl::ext::standin::fail_next_allocation(sycl::usm::alloc::host);
      try {
        run_geqrf(q, md, m, n, m, a, tau);
        ADD_FAILURE() << "no host_bad_alloc";
      } catch (const tavrin::qorv::host_bad_alloc& e) {
        EXPECT_EQ(std::string(e.what()), "tavrin::qorv::lapack::geqrf: cannot allocate memory on host");
      }
      qorv_core_test_set_verbose_mode(0);
      EXPECT_EQ(gpu_testing::verbose_depth(), 0);
      for (std::size_t i = 0; i < a.size(); ++i) EXPECT_TRUE(same_bits(a[i], input[i])) << i;
      for (const T& t : tau) EXPECT_TRUE(same_bits(t, make_value<T>(3, 0)));
    }
  }
}

// An argument error of the host geqrf inside the host task (here a workspace below n) reaches the
// caller: on buffers the dispatcher waits for the task and throws it; on USM the task's event is
// returned and the error goes to the queue's asynchronous handler.
TYPED_TEST(Geqrf, HostTaskErrorsAreReported) {
  using T = TypeParam;
  const long m = 6, n = 5, lda = 6;
  std::vector<T> ha = make_matrix<T>(m, n, lda, 3), ht(5), hw(1);
  std::int64_t lwork = 1;
  {
    sycl::queue q = make_queue(device_kind::cpu);
    sycl::buffer<T> ab(ha.data(), sycl::range<1>(ha.size())), tb(ht.data(), sycl::range<1>(5)),
        wb(hw.data(), sycl::range<1>(1));
    const argument_failure f = failure_of([&] {
      ucf::geqrf_dispatch<T>(li::geqrf_plan(q), q, m, n, li::operand(ab), lda, li::operand(tb), li::operand(wb), lwork,
                             {});
    });
    EXPECT_EQ(f.what, "tavrin::qorv::lapack::host::geqrf: invalid argument: On entry, parameter 7 had an illegal value");
  }
  std::mutex mutex;
  std::vector<std::string> reported;
  sycl::queue q(sycl::cpu_selector_v, [&](sycl::exception_list errors) {
    for (const std::exception_ptr& e : errors) {
      try {
        std::rethrow_exception(e);
      } catch (const std::exception& x) {
        std::lock_guard<std::mutex> lock(mutex);
        reported.push_back(x.what());
      }
    }
  });
  sycl::event e = ucf::geqrf_dispatch<T>(li::geqrf_plan(q), q, m, n, li::operand(ha.data()), lda,
                                         li::operand(ht.data()), li::operand(hw.data()), lwork, {});
  e.wait();
  q.wait_and_throw();
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported[0], "tavrin::qorv::lapack::host::geqrf: invalid argument: On entry, parameter 7 had an illegal value");
}

}  // namespace
}  // namespace qr_test
