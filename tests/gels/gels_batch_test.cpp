// Public strided gels_batch and its scratchpad query: every problem against the host LAPACK on
// both memory models, on the kernel road (n <= 32, m >= n, no transposition; the four kinds of
// sub-group kernel) and on the per-problem road (n > 32, transposed requests); batches of 0, 1 and many; a
// rank-deficient member reported in one batch error on both roads; LAPACK's scaled kinds on the
// kernels; empty shapes that must not touch B; m < n; the device test.
#include "gels_support.hpp"  // first: see there

#include <qorv_sycl_blas_testing.hpp>
#include <tavrin/qorv/exceptions.hpp>

#include "../../ucf/gels/batch.hpp"
#include "../common/matrix_kinds.hpp"
#include "../common/test_kit.hpp"

namespace gels_test {
namespace {

template <typename T>
class GelsBatch : public ::testing::Test {
 protected:
  void SetUp() override { tavrin::qorv::gpu::testing::reset_verbose_depth(); }
  // No call leaves the verbose nesting depth raised, errors included.
  void TearDown() override { EXPECT_EQ(tavrin::qorv::gpu::testing::verbose_depth(), 0); }
};
TYPED_TEST_SUITE(GelsBatch, element_types);

struct batch_shape {
  transpose t;
  long m, n, nrhs, lda, ldb, batch;
};

// The public routine on copies of the batch; b comes back.
template <typename T>
void run(sycl::queue& q, memory_model mm, const batch_shape& s, std::vector<T> a, long stride_a, std::vector<T>& b,
         long stride_b) {
  using namespace tavrin::qorv::lapack;
  const long size = gels_batch_scratchpad_size<T>(q, s.t, s.m, s.n, s.nrhs, s.lda, stride_a, s.ldb, stride_b, s.batch);
  if (mm == memory_model::usm) {
    device_array<T> da(q, a), db(q, b), ds(q, static_cast<std::size_t>(size));
    try {
      gels_batch(q, s.t, s.m, s.n, s.nrhs, da.get(), s.lda, stride_a, db.get(), s.ldb, stride_b, s.batch, ds.get(),
                 size)
          .wait();
    } catch (...) {
      db.read_into(b);  // what the members that did not fail hold
      throw;
    }
    db.read_into(b);
  } else {
    sycl::buffer<T, 1> ba(a.data(), sycl::range<1>(std::max<std::size_t>(1, a.size())));
    sycl::buffer<T, 1> bb(b.data(), sycl::range<1>(std::max<std::size_t>(1, b.size())));
    sycl::buffer<T, 1> bs{sycl::range<1>(static_cast<std::size_t>(std::max(1L, size)))};
    gels_batch(q, s.t, s.m, s.n, s.nrhs, ba, s.lda, stride_a, bb, s.ldb, stride_b, s.batch, bs, size);
  }
}

TYPED_TEST(GelsBatch, SolvesEveryProblemOnBothRoads) {
  using T = TypeParam;
  std::mt19937 gen(3);
  sycl::queue q = make_queue(device_kind::gpu);
  const batch_shape shapes[] = {
      {transpose::nontrans, 5, 3, 1, 5, 6, 37},    {transpose::nontrans, 16, 16, 3, 17, 16, 9},
      {transpose::nontrans, 12, 7, 2, 12, 12, 1},  {transpose::nontrans, 40, 32, 1, 40, 41, 5},
      {transpose::nontrans, 33, 20, 4, 35, 33, 6}, {transpose::nontrans, 50, 33, 2, 50, 50, 3},
      {transpose::trans, 20, 12, 2, 20, 20, 3},    {transpose::conjtrans, 9, 9, 1, 9, 9, 2},
      {transpose::nontrans, 40, 35, 1, 40, 40, 0}, {transpose::nontrans, 8, 4, 1, 8, 8, 0},
      // Right-hand sides beyond the device's local memory for the wider types: problem by problem.
      {transpose::nontrans, 16, 8, 300, 16, 16, 2},
  };
  for (memory_model mm : both_models) {
    for (const batch_shape& s : shapes) {
      const long stride_a = s.lda * s.n + 3, stride_b = s.ldb * s.nrhs + 1;
      std::vector<T> a, b0;
      for (long i = 0; i < s.batch; ++i) {
        std::vector<T> ai = make_matrix<T>(s.m, s.n, stride_a, gen);
        a.insert(a.end(), ai.begin(), ai.begin() + stride_a);
      }
      b0 = random_values<T>(static_cast<std::size_t>(stride_b * s.batch), gen);
      std::vector<T> x = b0;
      run<T>(q, mm, s, a, stride_a, x, stride_b);
      for (long i = 0; i < s.batch; ++i) {
        std::vector<T> ai(a.begin() + i * stride_a, a.begin() + (i + 1) * stride_a);
        std::vector<T> bi(b0.begin() + i * stride_b, b0.begin() + (i + 1) * stride_b);
        std::vector<T> xi(x.begin() + i * stride_b, x.begin() + (i + 1) * stride_b), xr = bi;
        ASSERT_EQ(host_solve<T>(s.t, s.m, s.n, s.nrhs, ai, s.lda, xr, s.ldb), 0);
        expect_solution<T>(s.t, s.m, s.n, s.nrhs, ai, s.lda, bi, xi, xr, s.ldb,
                           where("gpu", name_of(mm), s.t, s.m, s.n, s.nrhs) + " problem " + std::to_string(i));
      }
    }
  }
}

// Member 2 has a zero column: one batch error naming it with the rank-deficiency error; the other
// members are solved. The kernel road and the per-problem road report alike.
TYPED_TEST(GelsBatch, ReportsARankDeficientMember) {
  using T = TypeParam;
  std::mt19937 gen(5);
  sycl::queue q = make_queue(device_kind::gpu);
  for (memory_model mm : both_models) {
    for (long n : {6L, 32L, 34L}) {
      const batch_shape s{transpose::nontrans, n + 4, n, 1, n + 4, n + 4, 4};
      const long stride_a = s.lda * n, stride_b = s.ldb;
      std::vector<T> a = make_matrix<T>(s.m, n * s.batch, s.lda, gen);
      for (long i = 0; i < s.batch; ++i)
        for (long k = 0; k < n; ++k) a[i * stride_a + k + k * s.lda] += T(4);
      const long zero = n - 1;
      for (long r = 0; r < s.m; ++r) a[2 * stride_a + r + zero * s.lda] = T(0);
      const std::vector<T> b0 = random_values<T>(static_cast<std::size_t>(stride_b * s.batch), gen);
      std::vector<T> x = b0;
      try {
        run<T>(q, mm, s, a, stride_a, x, stride_b);
        ADD_FAILURE() << "n " << n << ": no error";
      } catch (const tavrin::qorv::lapack::batch_error& e) {
        EXPECT_EQ(e.info(), 1) << "n " << n;
        ASSERT_EQ(e.ids().size(), 1u);
        EXPECT_EQ(e.ids()[0], 2);
        try {
          std::rethrow_exception(e.exs()[0]);
        } catch (const tavrin::qorv::lapack::computation_error& c) {
          EXPECT_EQ(c.info(), zero + 1) << "n " << n;
        }
      }
      for (long i : {0L, 1L, 3L}) {
        std::vector<T> ai(a.begin() + i * stride_a, a.begin() + (i + 1) * stride_a);
        std::vector<T> bi(b0.begin() + i * stride_b, b0.begin() + (i + 1) * stride_b), xr = bi;
        std::vector<T> xi(x.begin() + i * stride_b, x.begin() + (i + 1) * stride_b);
        ASSERT_EQ(host_solve<T>(s.t, s.m, n, 1, ai, s.lda, xr, s.ldb), 0);
        expect_solution<T>(s.t, s.m, n, 1, ai, s.lda, bi, xi, xr, s.ldb, "member " + std::to_string(i));
      }
    }
  }
}

// The sub-group kernels, every kind (m <= 16 packs 16 / m problems into 16 lanes, leaving lanes
// idle for m = 3, 9, 12; m >= 17 deals rows to 32 lanes in chunks and a tail), square problems on
// both sides, nrhs 1 and several. Member 1 has a zero column `zero` (and another one later when
// there is room): the batch error names it with the first zero diagonal of R, the last one of a
// square problem included, and its B comes back bit-exact (with one column it is a zero A, whose
// solution is zero, without an error, as on the host). Member 0 has a zero leading entry. The
// other members match the host, and rows n .. m - 1 of their B keep their input.
TYPED_TEST(GelsBatch, KernelKindsMatchTheHostAndReportRankDeficiency) {
  using T = TypeParam;
  std::mt19937 gen(11);
  sycl::queue q = make_queue(device_kind::gpu);
  struct kind {
    long m, n, nrhs, batch, zero;
  };
  const kind kinds[] = {
      {1, 1, 1, 20, 0},  {3, 2, 1, 7, 1},   {3, 3, 2, 7, 2},   {9, 5, 3, 4, 2},    {12, 10, 1, 5, 0},
      {16, 16, 4, 3, 15}, {16, 12, 1, 3, 6}, {17, 17, 2, 3, 16}, {32, 16, 1, 6, 8}, {33, 20, 3, 3, 19},
      {64, 32, 1, 2, 31}, {65, 31, 5, 2, 4}, {40, 32, 2, 3, 0},
  };
  for (memory_model mm : both_models) {
    for (const kind& k : kinds) {
      const batch_shape s{transpose::nontrans, k.m, k.n, k.nrhs, k.m + 1, k.m + 2, k.batch};
      const long stride_a = s.lda * k.n + 1, stride_b = s.ldb * k.nrhs;
      std::vector<T> a;
      for (long i = 0; i < k.batch; ++i) {
        const std::vector<T> ai = make_matrix<T>(k.m, k.n, stride_a, gen);
        a.insert(a.end(), ai.begin(), ai.end());
      }
      if (k.m > 1) a[0] = T(0);
      for (long z : {k.zero, k.zero + 2})
        if (z < k.n)
          for (long r = 0; r < k.m; ++r) a[stride_a + r + z * s.lda] = T(0);
      const std::vector<T> b0 = random_values<T>(static_cast<std::size_t>(stride_b * k.batch), gen);
      std::vector<T> x = b0;
      const std::string at = where("gpu", name_of(mm), s.t, k.m, k.n, k.nrhs);
      // With one column, member 1 is a zero A: the host routine's zero solution, no error.
      const bool zero_a = k.n == 1;
      try {
        run<T>(q, mm, s, a, stride_a, x, stride_b);
        if (!zero_a) ADD_FAILURE() << at << ": no error";
      } catch (const tavrin::qorv::lapack::batch_error& e) {
        EXPECT_FALSE(zero_a) << at;
        ASSERT_EQ(e.ids(), std::vector<std::int64_t>{1}) << at;
        try {
          std::rethrow_exception(e.exs()[0]);
        } catch (const tavrin::qorv::lapack::computation_error& c) {
          EXPECT_EQ(c.info(), k.zero + 1) << at;
        }
      }
      for (long i = 0; i < k.batch; ++i) {
        const auto b_of = [&](const std::vector<T>& v) {
          return std::vector<T>(v.begin() + i * stride_b, v.begin() + (i + 1) * stride_b);
        };
        const std::vector<T> bi = b_of(b0), xi = b_of(x);
        for (long c = 0; c < k.nrhs; ++c)
          for (long r = i == 1 ? 0 : k.n; r < s.ldb; ++r)
            if (i == 1 && zero_a && r < k.m)
              EXPECT_EQ(xi[r + c * s.ldb], T(0)) << at << " member " << i << " row " << r;
            else
              EXPECT_TRUE(same_bits(xi[r + c * s.ldb], bi[r + c * s.ldb])) << at << " member " << i << " row " << r;
        if (i == 1) continue;
        std::vector<T> ai(a.begin() + i * stride_a, a.begin() + (i + 1) * stride_a), xr = bi;
        ASSERT_EQ(host_solve<T>(s.t, k.m, k.n, k.nrhs, ai, s.lda, xr, s.ldb), 0) << at;
        expect_solution<T>(s.t, k.m, k.n, k.nrhs, ai, s.lda, bi, xi, xr, s.ldb, at + " member " + std::to_string(i));
      }
    }
  }
}

// Members with extreme data on the kernel road end as the host routine ends them (it scales them; the
// kernels do not, so the library has the host routine solve them): an infinity past the first column is
// rank deficiency at the zero column its scaling leaves, one in the first column spreads NaN, a zero A
// has the zero solution; the ordinary members beside them are solved by the kernels as before.
TYPED_TEST(GelsBatch, ExtremeMembersEndAsOnTheHost) {
  using T = TypeParam;
  using R = real_t<T>;
  std::mt19937 gen(29);
  sycl::queue q = make_queue(device_kind::gpu);
  const R inf = std::numeric_limits<R>::infinity();
  const long m = 9, n = 5, nrhs = 2, batch = 5;
  const batch_shape s{transpose::nontrans, m, n, nrhs, m, m, batch};
  const long stride_a = m * n, stride_b = m * nrhs;
  for (memory_model mm : both_models) {
    std::vector<T> a;
    for (long i = 0; i < batch; ++i) {
      const std::vector<T> ai = make_matrix<T>(m, n, m, gen);
      a.insert(a.end(), ai.begin(), ai.end());
    }
    a[stride_a + 3 + 2 * m] = T(inf);                     // member 1: column 2
    a[2 * stride_a + 4] = T(-inf);                        // member 2: column 0
    std::fill(a.begin() + 3 * stride_a, a.begin() + 4 * stride_a, T(0));  // member 3: zero A
    const std::vector<T> b0 = random_values<T>(static_cast<std::size_t>(stride_b * batch), gen);
    std::vector<T> x = b0;
    std::vector<std::int64_t> failed;
    try {
      run<T>(q, mm, s, a, stride_a, x, stride_b);
    } catch (const tavrin::qorv::lapack::batch_error& e) {
      failed = e.ids();
    }
    std::vector<std::int64_t> want;
    for (long i = 0; i < batch; ++i) {
      SCOPED_TRACE(::testing::Message() << name_of(mm) << " member " << i);
      std::vector<T> ai(a.begin() + i * stride_a, a.begin() + (i + 1) * stride_a);
      std::vector<T> xr(b0.begin() + i * stride_b, b0.begin() + (i + 1) * stride_b);
      if (host_solve<T>(transpose::nontrans, m, n, nrhs, ai, m, xr, m) != 0) {
        want.push_back(i);
        continue;
      }
      for (long j = 0; j < nrhs; ++j)
        for (long r = 0; r < n; ++r) {
          const T g = x[i * stride_b + r + j * m], w = xr[r + j * m];
          if (std::isnan(std::real(w)) || w == T(0)) {
            EXPECT_EQ(std::isnan(std::real(g)), std::isnan(std::real(w))) << r << ", " << j;
            if (!std::isnan(std::real(w))) {
              EXPECT_EQ(g, w) << r << ", " << j;
            }
          } else {
            EXPECT_LE(std::abs(g - w), R(1e3) * lapack_eps<T>() * std::abs(w)) << r << ", " << j;
          }
        }
    }
    EXPECT_EQ(failed, want) << name_of(mm);
    EXPECT_NE(std::find(want.begin(), want.end(), 1), want.end()) << name_of(mm);
  }
}

// Empty shapes finish without touching B; wide problems leave the kernels and reach the single
// routine's m < n error; a CPU queue is refused before the arguments.
TYPED_TEST(GelsBatch, EmptyWideAndDeviceCases) {
  using T = TypeParam;
  using tavrin::qorv::lapack::gels_batch;
  sycl::queue q = make_queue(device_kind::gpu);
  const std::vector<T> guard(64, make_value<T>(7, -1));
  for (auto [m, n, nrhs] : {std::tuple<long, long, long>{0, 4, 1}, {6, 0, 2}, {6, 4, 0}}) {
    device_array<T> a(q, 64), b(q, guard), s(q, 16);
    const long lda = std::max(1L, m), ldb = std::max({1L, m, n});
    gels_batch(q, transpose::nontrans, m, n, nrhs, a.get(), lda, lda * n, b.get(), ldb, ldb * std::max(1L, nrhs), 3,
               s.get(), 16)
        .wait();
    std::vector<T> back(64);
    b.read_into(back);
    // The host routine's answer to an A with no rows or no columns: the first max(m, n) rows of each B are 0.
    const long stride = ldb * std::max(1L, nrhs);
    for (long i = 0; i < 64; ++i) {
      const long e = i % stride;
      const bool zero = i < 3 * stride && e % ldb < std::max(m, n) && e / ldb < nrhs;
      if (zero)
        EXPECT_EQ(back[i], T(0)) << m << n << nrhs << i;
      else
        EXPECT_TRUE(same_bits(back[i], guard[i])) << m << n << nrhs << i;
    }
  }
  for (long m : {10L, 20L}) {
    const long n = 24;
    device_array<T> a(q, static_cast<std::size_t>(m * n * 2)), b(q, static_cast<std::size_t>(n * 2)), s(q, 64);
    try {
      const long size = tavrin::qorv::lapack::gels_batch_scratchpad_size<T>(q, transpose::nontrans, m, n, 1, m, m * n,
                                                                             n, n, 2);
      (void)size;
      gels_batch(q, transpose::nontrans, m, n, 1, a.get(), m, m * n, b.get(), n, n, 2, s.get(), 64).wait();
      ADD_FAILURE() << "m " << m;
    } catch (const tavrin::qorv::unimplemented& e) {
      EXPECT_EQ(std::string(e.what()),
                "tavrin::qorv::lapack::gels: unimplemented functionality: m < n case not yet supported.");
    }
  }
  sycl::queue cpu = make_queue(device_kind::cpu);
  EXPECT_THROW(gels_batch(cpu, transpose::nontrans, -1, 2, 1, static_cast<T*>(nullptr), 1, 0, static_cast<T*>(nullptr),
                          1, 0, 1, static_cast<T*>(nullptr), 0),
               tavrin::qorv::unsupported_device);
}

// An A with no columns has the zero solution under a transposition too: X_i (m x nrhs) of every problem is
// set to 0, as the host routine sets it, and nothing between the problems changes.
TYPED_TEST(GelsBatch, AnEmptyAHasTheZeroSolution) {
  using T = TypeParam;
  using tavrin::qorv::lapack::gels_batch;
  sycl::queue q = make_queue(device_kind::gpu);
  const long m = 6, n = 0, nrhs = 2, ldb = 7, stride_b = ldb * nrhs + 3, batch = 3;
  const std::vector<T> guard(static_cast<std::size_t>(stride_b * batch), make_value<T>(7, -1));
  for (transpose t : {transpose::trans, transpose::conjtrans})
    for (memory_model mm : both_models) {
      std::vector<T> x = guard;
      run<T>(q, mm, {t, m, n, nrhs, m, ldb, batch}, std::vector<T>(1, T(1)), 0, x, stride_b);
      for (long i = 0; i < batch; ++i)
        for (long e = 0; e < stride_b; ++e) {
          const bool in_x = e % ldb < m && e < ldb * nrhs;
          const T& got = x[static_cast<std::size_t>(i * stride_b + e)];
          if (in_x) {
            EXPECT_EQ(got, T(0)) << name_of(mm) << " problem " << i << " element " << e;
          } else {
            EXPECT_TRUE(same_bits(got, guard[0])) << name_of(mm) << " problem " << i << " element " << e;
          }
        }
    }
}

// A batch larger than one launch may hold is split into launches that each start after the one
// before; every problem is solved once (a second solve of the same problem would change nothing, so
// a missed problem is what shows).
TYPED_TEST(GelsBatch, SplitsLaunchesThatWouldOutgrowTheGlobalSize) {
  using T = TypeParam;
  namespace ucf = tavrin::qorv::lapack::ucf;
  std::mt19937 gen(9);
  sycl::queue q = make_queue(device_kind::gpu);
  const long n = 6, batch = 7;
  for (memory_model mm : both_models) {
    for (long m : {10L, 20L}) {  // both kernel sizes
      std::vector<T> a, x = random_values<T>(static_cast<std::size_t>(m * batch), gen);
      const std::vector<T> b0 = x;
      for (long i = 0; i < batch; ++i) {
        const std::vector<T> ai = make_matrix<T>(m, n, m, gen);
        a.insert(a.end(), ai.begin(), ai.end());
      }
      if (mm == memory_model::usm) {
        device_array<T> da(q, a), db(q, b0), ds(q, static_cast<std::size_t>(batch));
        using V = ucf::mem<T, ucf::api::usm, 1>;
        const auto view = [](T* p) { return ucf::usm_vector(p, 0); };
        ucf::gels_detail::launch<T, ucf::api::usm>(q, m, n, 1, V(view(da.get())), m * n, m, V(view(db.get())), m, m,
                                                   batch, V(view(ds.get())), {}, 3)
            .wait();
        db.read_into(x);
      } else {
        std::vector<T> factored = a;  // the buffer writes A's factors back here
        sycl::buffer<T, 1> ba(factored.data(), sycl::range<1>(a.size())), bb(x.data(), sycl::range<1>(x.size()));
        sycl::buffer<T, 1> bs{sycl::range<1>(static_cast<std::size_t>(batch))};
        using V = ucf::mem<T, ucf::api::buffer, 1>;
        ucf::gels_detail::launch<T, ucf::api::buffer>(q, m, n, 1, V(ba, m * n * batch, 0), m * n, m,
                                                      V(bb, m * batch, 0), m, m, batch, V(bs, batch, 0), {}, 3);
      }
      for (long i = 0; i < batch; ++i) {
        std::vector<T> ai(a.begin() + i * m * n, a.begin() + (i + 1) * m * n);
        std::vector<T> bi(b0.begin() + i * m, b0.begin() + (i + 1) * m), xr = bi;
        std::vector<T> xi(x.begin() + i * m, x.begin() + (i + 1) * m);
        ASSERT_EQ(host_solve<T>(transpose::nontrans, m, n, 1, ai, m, xr, m), 0);
        expect_solution<T>(transpose::nontrans, m, n, 1, ai, m, bi, xi, xr, m,
                           std::string(name_of(mm)) + " m " + std::to_string(m) + " problem " + std::to_string(i));
      }
    }
  }
}

// LAPACK's scaled kinds (norms near the underflow and the overflow threshold) on the four kernel
// kinds: the squares of their entries leave the range of T, yet every problem is solved as the host
// solves it, neither reported rank deficient nor filled with inf or NaN.
TYPED_TEST(GelsBatch, ScaledKindsOnTheKernels) {
  using T = TypeParam;
  using qorv_test::lapack_kind;
  sycl::queue q = make_queue(device_kind::gpu);
  struct shape {
    long m, n, nrhs;
  };
  const shape shapes[] = {{12, 6, 1}, {12, 6, 2}, {40, 20, 1}, {40, 20, 2}};
  for (lapack_kind kind : {lapack_kind::near_underflow, lapack_kind::near_overflow})
    for (const shape& k : shapes)
      for (memory_model mm : both_models) {
        const batch_shape s{transpose::nontrans, k.m, k.n, k.nrhs, k.m, k.m, 2};
        const long stride_a = k.m * k.n, stride_b = k.m * k.nrhs;
        std::vector<T> a, b0;
        for (unsigned i = 0; i < 2; ++i) {
          const std::vector<T> ai = qorv_test::lapack_matrix<T>(kind, k.m, k.n, k.m, 5 + i, T(0));
          const std::vector<T> bi = qorv_test::lapack_matrix<T>(kind, k.m, k.nrhs, k.m, 9 + i, T(0));
          a.insert(a.end(), ai.begin(), ai.end());
          b0.insert(b0.end(), bi.begin(), bi.end());
        }
        const std::string at = std::string(qorv_test::name_of(kind)) + " " + where("gpu", name_of(mm), s.t, k.m,
                                                                                   k.n, k.nrhs);
        std::vector<T> x = b0;
        EXPECT_NO_THROW(run<T>(q, mm, s, a, stride_a, x, stride_b)) << at;
        for (long i = 0; i < 2; ++i) {
          std::vector<T> ai(a.begin() + i * stride_a, a.begin() + (i + 1) * stride_a);
          std::vector<T> xr(b0.begin() + i * stride_b, b0.begin() + (i + 1) * stride_b);
          ASSERT_EQ(host_solve<T>(s.t, k.m, k.n, k.nrhs, ai, k.m, xr, k.m), 0) << at;
          // The largest difference, NaN taken as the largest of all.
          double diff = 0, size = 0;
          for (long c = 0; c < k.nrhs; ++c)
            for (long r = 0; r < k.n; ++r) {
              const double d = std::abs(x[i * stride_b + r + c * k.m] - xr[r + c * k.m]);
              if (!(d <= diff)) diff = d;
              size = std::max(size, static_cast<double>(std::abs(xr[r + c * k.m])));
            }
          EXPECT_LE(diff, 1e4 * k.m * lapack_eps<T>() * size) << at << " member " << i;
        }
      }
}

// A column whose norm lies far below A's largest entry, which the problem's own range steps leave as it
// is: A = [e0, s (e1 + e2)], b = A (1, 1), on both kernel bodies, where the squares of the column
// underflow (the reflector factor overflowed to inf, or R's diagonal to a false zero). The solution is
// (1, 1), as the host routine finds it, with no error.
TYPED_TEST(GelsBatch, ColumnsOfSmallNormOnTheKernels) {
  using T = TypeParam;
  using R = real_t<T>;
  sycl::queue q = make_queue(device_kind::gpu);
  const double scales[] = {std::is_same_v<R, float> ? 1e-20 : 1e-155, std::is_same_v<R, float> ? 1e-23 : 1e-165};
  for (const double scale : scales)
    for (const long m : {3L, 20L})
      for (memory_model mm : both_models) {
        const batch_shape s{transpose::nontrans, m, 2, 1, m, m, 1};
        const T c = qorv_test::make_value<T>(scale * 0.6, scale * 0.8);
        std::vector<T> a(static_cast<std::size_t>(2 * m), T(0)), x(static_cast<std::size_t>(m), T(0));
        a[0] = T(1);
        a[m + 1] = a[m + 2] = c;
        x[0] = T(1);
        x[1] = x[2] = c;
        const std::string at = "scale " + std::to_string(std::log10(scale)) + " " + where("gpu", name_of(mm), s.t, m,
                                                                                         2, 1);
        EXPECT_NO_THROW(run<T>(q, mm, s, a, 2 * m, x, m)) << at;
        for (long r = 0; r < 2; ++r) EXPECT_LE(std::abs(x[r] - T(1)), 8 * lapack_eps<T>()) << at << " row " << r;
      }
}

// Columns of opposite extremes, A = [h e0, (e1 + e2) / h] with h large but A's largest entry within
// the range the host routine leaves unscaled, and b = A (1, 1), on both kernel bodies: the solution is
// (1, 1), as the host routine finds it, with no error. Taking the whole problem toward 1 first pushed the
// small column below the normal range (a false rank deficiency, or inf and NaN reported as success).
TYPED_TEST(GelsBatch, ColumnsOfOppositeExtremesOnTheKernels) {
  using T = TypeParam;
  using R = real_t<T>;
  sycl::queue q = make_queue(device_kind::gpu);
  const std::vector<double> heads =
      std::is_same_v<R, float> ? std::vector<double>{1e20, 1e30} : std::vector<double>{1e160, 1e250};
  for (const double head : heads)
    for (const long m : {3L, 20L})
      for (memory_model mm : both_models) {
        const batch_shape s{transpose::nontrans, m, 2, 1, m, m, 1};
        const T h = T(R(head)), c = qorv_test::make_value<T>(0.6 / head, 0.8 / head);
        std::vector<T> a(static_cast<std::size_t>(2 * m), T(0)), x(static_cast<std::size_t>(m), T(0));
        a[0] = h;
        a[m + 1] = a[m + 2] = c;
        x[0] = h;
        x[1] = x[2] = c;
        std::vector<T> xr = x;
        ASSERT_EQ(host_solve<T>(s.t, m, 2, 1, a, m, xr, m), 0);
        const std::string at = "head " + std::to_string(std::log10(head)) + " " + where("gpu", name_of(mm), s.t, m,
                                                                                       2, 1);
        EXPECT_NO_THROW(run<T>(q, mm, s, a, 2 * m, x, m)) << at;
        for (long r = 0; r < 2; ++r) {
          EXPECT_LE(std::abs(xr[r] - T(1)), 8 * lapack_eps<T>()) << at << " host, row " << r;
          EXPECT_LE(std::abs(x[r] - T(1)), 8 * lapack_eps<T>()) << at << " row " << r;
        }
      }
}

// A leading entry far below its column's largest, A = [l e0 + e1, e2] with |l| = s, and b = A (1, 1), on
// both kernel bodies: the squared modulus of l lies below the normal range, where its few digits made the
// complex reflector's unit phase l / |l| miss modulus 1 (a residual some 1e9 times the host routine's). The
// solution is (1, 1), as the host routine finds it.
TYPED_TEST(GelsBatch, LeadingEntriesFarBelowTheirColumnOnTheKernels) {
  using T = TypeParam;
  using R = real_t<T>;
  sycl::queue q = make_queue(device_kind::gpu);
  const double small = std::is_same_v<R, float> ? 1e-21 : 1e-160;
  for (const long m : {3L, 20L})
    for (memory_model mm : both_models) {
      const batch_shape s{transpose::nontrans, m, 2, 1, m, m, 1};
      const T l = qorv_test::make_value<T>(0.6 * small, 0.8 * small);
      std::vector<T> a(static_cast<std::size_t>(2 * m), T(0)), x(static_cast<std::size_t>(m), T(0));
      a[0] = l;
      a[1] = T(1);
      a[m + 2] = T(1);
      x[0] = l;
      x[1] = x[2] = T(1);
      std::vector<T> xr = x;
      ASSERT_EQ(host_solve<T>(s.t, m, 2, 1, a, m, xr, m), 0);
      const std::string at = where("gpu", name_of(mm), s.t, m, 2, 1);
      EXPECT_NO_THROW(run<T>(q, mm, s, a, 2 * m, x, m)) << at;
      for (long r = 0; r < 2; ++r) {
        EXPECT_LE(std::abs(xr[r] - T(1)), 8 * lapack_eps<T>()) << at << " host, row " << r;
        EXPECT_LE(std::abs(x[r] - T(1)), 8 * lapack_eps<T>()) << at << " row " << r;
      }
    }
}

TYPED_TEST(GelsBatch, RefusesHostileArguments) {
  using T = TypeParam;
  using tavrin::qorv::lapack::gels_batch;
  sycl::queue q = make_queue(device_kind::gpu);
  const long m = 8, n = 4, nrhs = 1, batch = 3;
  device_array<T> a(q, 128), b(q, 64), s(q, 8);
  struct bad {
    long lda, stride_a, ldb, stride_b, batch;
    T *a, *b, *s;
    long size, position;
  };
  const bad cases[] = {
      {m, 32, m, 8, batch, nullptr, b.get(), s.get(), 8, 6}, {m - 1, 32, m, 8, batch, a.get(), b.get(), s.get(), 8, 7},
      {m, 31, m, 8, batch, a.get(), b.get(), s.get(), 8, 8}, {m, 32, m, 8, batch, a.get(), nullptr, s.get(), 8, 9},
      {m, 32, m - 1, 8, batch, a.get(), b.get(), s.get(), 8, 10}, {m, 32, m, 7, batch, a.get(), b.get(), s.get(), 8, 11},
      {m, 32, m, 8, -1, a.get(), b.get(), s.get(), 8, 12},   {m, 32, m, 8, batch, a.get(), b.get(), nullptr, 8, 13},
      {m, 32, m, 8, batch, a.get(), b.get(), s.get(), 0, 14},
      {m, INT64_MAX / 2, m, 8, batch, a.get(), b.get(), s.get(), 8, 6},
      // Extents whose elements fit in 64 bits but whose bytes do not.
      {m, long(1) << 61, m, 8, batch, a.get(), b.get(), s.get(), 8, 6},
      {m, 32, m, long(1) << 61, batch, a.get(), b.get(), s.get(), 8, 9},
  };
  for (const bad& c : cases) {
    try {
      gels_batch(q, transpose::nontrans, m, n, nrhs, c.a, c.lda, c.stride_a, c.b, c.ldb, c.stride_b, c.batch, c.s,
                 c.size);
      ADD_FAILURE() << "position " << c.position;
    } catch (const tavrin::qorv::lapack::invalid_argument& e) {
      EXPECT_EQ(e.info(), -c.position) << e.what();
    }
  }
  // A transposition outside the enumeration, in the routine and in its query.
  for (transpose bad : {static_cast<transpose>(2), static_cast<transpose>(9)}) {
    for (long size : {8L, 1L << 20}) {
      device_array<T> big(q, static_cast<std::size_t>(size));
      try {
        gels_batch(q, bad, m, n, nrhs, a.get(), m, 32, b.get(), m, 8, batch, big.get(), size);
        ADD_FAILURE() << "trans " << static_cast<int>(bad);
      } catch (const tavrin::qorv::lapack::invalid_argument& e) {
        EXPECT_EQ(e.info(), -2) << e.what();
      }
    }
    EXPECT_THROW(tavrin::qorv::lapack::gels_batch_scratchpad_size<T>(q, bad, m, n, nrhs, m, 32, m, 8, batch),
                 tavrin::qorv::lapack::invalid_argument);
  }
  // A buffer shorter than stride * batchsize.
  sycl::buffer<T, 1> ba{sycl::range<1>(95)}, bb{sycl::range<1>(24)}, bs{sycl::range<1>(8)};
  EXPECT_THROW(gels_batch(q, transpose::nontrans, m, n, nrhs, ba, m, 32, bb, m, 8, batch, bs, 8),
               tavrin::qorv::lapack::invalid_argument);
  EXPECT_EQ(tavrin::qorv::lapack::gels_batch_scratchpad_size<T>(q, transpose::nontrans, m, n, 1, m, 32, m, 8, 0), 0);
  EXPECT_EQ(tavrin::qorv::lapack::gels_batch_scratchpad_size<T>(q, transpose::nontrans, m, n, 1, m, 32, m, 8, 3),
            (12 + static_cast<long>(sizeof(T)) - 1) / static_cast<long>(sizeof(T)));
}

}  // namespace
}  // namespace gels_test
