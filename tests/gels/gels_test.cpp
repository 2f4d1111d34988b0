// Public gels and gels_scratchpad_size: solutions against the host LAPACK for every trans, on both
// devices and memory models (wide problems on the CPU, where the host routine takes them, and on
// buffers, whose host access must cover the n rows of the solution); rank deficiency reported on
// every road; the GPU's m < n case; argument errors with their positions.
#include "gels_support.hpp"  // first: see there

#include <qorv_sycl_blas_testing.hpp>
#include "../common/argument_errors.hpp"
#include "../common/late_write.hpp"
#include <tavrin/qorv/exceptions.hpp>

namespace gels_test {
namespace {

template <typename T>
class Gels : public ::testing::Test {
 protected:
  void SetUp() override { tavrin::qorv::gpu::testing::reset_verbose_depth(); }
  // No call leaves the verbose nesting depth raised, errors included.
  void TearDown() override { EXPECT_EQ(tavrin::qorv::gpu::testing::verbose_depth(), 0); }
};
TYPED_TEST_SUITE(Gels, element_types);

// The public routine on copies of the operands; b comes back.
template <typename T>
void run(sycl::queue& q, memory_model mm, transpose t, long m, long n, long nrhs, std::vector<T> a, long lda,
         std::vector<T>& b, long ldb) {
  using namespace tavrin::qorv::lapack;
  const long size = gels_scratchpad_size<T>(q, t, m, n, nrhs, lda, ldb);
  if (mm == memory_model::usm) {
    device_array<T> da(q, a), db(q, b), ds(q, static_cast<std::size_t>(size));
    gels(q, t, m, n, nrhs, da.get(), lda, db.get(), ldb, ds.get(), size).wait();
    db.read_into(b);
  } else {
    sycl::buffer<T, 1> ba(a.data(), sycl::range<1>(a.size()));
    sycl::buffer<T, 1> bb(b.data(), sycl::range<1>(b.size()));
    sycl::buffer<T, 1> bs{sycl::range<1>(static_cast<std::size_t>(std::max(1L, size)))};
    gels(q, t, m, n, nrhs, ba, lda, bb, ldb, bs, size);
  }
}

struct shape {
  long m, n, nrhs, lda, ldb;
};

TYPED_TEST(Gels, SolvesAgainstHostForEveryTrans) {
  using T = TypeParam;
  std::mt19937 gen(7);
  const shape tall[] = {{40, 25, 3, 43, 41}, {9, 9, 1, 9, 9}, {70, 1, 2, 70, 70}};
  const shape wide[] = {{20, 30, 2, 21, 31}};
  for (device_kind d : both_devices) {
    sycl::queue q = make_queue(d);
    for (memory_model mm : both_models) {
      for (transpose t : all_trans) {
        std::vector<shape> shapes(std::begin(tall), std::end(tall));
        if (d == device_kind::cpu) shapes.insert(shapes.end(), std::begin(wide), std::end(wide));
        for (const shape& s : shapes) {
          const std::vector<T> a = make_matrix<T>(s.m, s.n, s.lda, gen);
          const std::vector<T> b0 = random_values<T>(static_cast<std::size_t>(s.ldb * s.nrhs), gen);
          std::vector<T> xr = b0, x = b0;
          ASSERT_EQ(host_solve<T>(t, s.m, s.n, s.nrhs, a, s.lda, xr, s.ldb), 0);
          run<T>(q, mm, t, s.m, s.n, s.nrhs, a, s.lda, x, s.ldb);
          expect_solution<T>(t, s.m, s.n, s.nrhs, a, s.lda, b0, x, xr, s.ldb,
                             where(name_of(d), name_of(mm), t, s.m, s.n, s.nrhs));
        }
      }
    }
  }
}

// Called with no dependencies on an in-order queue, gels starts after the work submitted before
// it, which here writes a and b late: the solution equals that of a call on the written values.
TYPED_TEST(Gels, UsmCallsOnAnInOrderQueueStartAfterEarlierWork) {
  using T = TypeParam;
  using namespace tavrin::qorv::lapack;
  std::mt19937 gen(3);
  const long m = 9, n = 5, nrhs = 2;
  const std::vector<T> a0 = make_matrix<T>(m, n, m, gen);
  const std::vector<T> b0 = random_values<T>(static_cast<std::size_t>(m * nrhs), gen);
  for (device_kind d : both_devices) {
    SCOPED_TRACE(name_of(d));
    sycl::queue q = qorv_test::in_order_queue(d);
    const long size = gels_scratchpad_size<T>(q, transpose::nontrans, m, n, nrhs, m, m);
    auto solve = [&](bool late) {
      T* a = sycl::malloc_shared<T>(a0.size(), q);
      T* b = sycl::malloc_shared<T>(b0.size(), q);
      T* scratch = sycl::malloc_shared<T>(static_cast<std::size_t>(size), q);
      qorv_test::place(q, a, a0, std::vector<T>(a0.size(), qorv_test::nan_value<T>()), late);
      qorv_test::place(q, b, b0, std::vector<T>(b0.size(), qorv_test::nan_value<T>()), late);
      gels(q, transpose::nontrans, m, n, nrhs, a, m, b, m, scratch, size).wait_and_throw();
      q.wait();
      std::vector<T> x(b, b + b0.size());
      for (void* p : {static_cast<void*>(a), static_cast<void*>(b), static_cast<void*>(scratch)}) sycl::free(p, q);
      return x;
    };
    EXPECT_EQ(solve(true), solve(false));
  }
}

// A zero column k makes R(k, k) exactly zero: computation_error with info k + 1 on every road, the
// last column included.
TYPED_TEST(Gels, ReportsRankDeficiencyOnEveryRoad) {
  using T = TypeParam;
  std::mt19937 gen(11);
  const long m = 12, n = 6, nrhs = 2;
  for (device_kind d : both_devices) {
    sycl::queue q = make_queue(d);
    for (memory_model mm : both_models) {
      for (transpose t : all_trans) {
        for (long zero : {2L, n - 1}) {
          std::vector<T> a = make_matrix<T>(m, n, m, gen);
          for (long r = 0; r < m; ++r) a[r + zero * m] = T(0);
          std::vector<T> b = random_values<T>(static_cast<std::size_t>(m * nrhs), gen);
          const std::string at = where(name_of(d), name_of(mm), t, m, n, nrhs) + " zero column " + std::to_string(zero);
          try {
            run<T>(q, mm, t, m, n, nrhs, a, m, b, m);
            ADD_FAILURE() << at << ": no error";
          } catch (const tavrin::qorv::lapack::computation_error& e) {
            EXPECT_EQ(e.info(), zero + 1) << at;
            const std::string i = std::to_string(zero + 1);
            EXPECT_EQ(std::string(e.what()),
                      "tavrin::qorv::lapack::gels: computation error: info = " + i + ": the " + i +
                          "-th diagonal element of the triangular factor of A is zero, so that A does not have full "
                          "rank; the least squares solution could not be computed.")
                << at;
          }
        }
      }
    }
  }
}

// The GPU's query: the Householder scalars' lines, then the longest need of the steps on their roads, which is
// the QR's: its packed copy for one host geqrf (up to two panels of columns, about the matrix itself, so that a
// tall and skinny problem asks for no more than twice its matrix), its panel loop above. Q's application keeps
// only its info slot there up to 512 reflectors and is shorter than the QR above them. Both transpositions ask
// the same.
TYPED_TEST(Gels, ScratchpadFollowsTheRoads) {
  using T = TypeParam;
  struct answer {
    long m, n, s, d_c, z;
  };
  const answer answers[] = {
      {5, 0, 2, 1, 1},                           // nothing but the slots
      {9, 9, 160, 160, 120},                     // one host geqrf
      {1000000, 4, 4000016, 4000040, 4000020},   // one host geqrf, tall and skinny
      {10000000, 2, 20000048, 20000024, 20000012},
      {1000, 500, 504512, 500504, 500500},       // one host geqrf, Q applied on the host
      {1000, 600, 605408, 600600, 600600},       // one host geqrf, Q applied by the blocked device algorithm
      {2000, 1000, 2397168, 2394088, 2394088},   // the panel loop, Q applied by the blocked device algorithm
  };
  sycl::queue q = make_queue(device_kind::gpu);
  for (const answer& a : answers) {
    const long want = sizeof(T) == 4 ? a.s : sizeof(T) == 8 ? a.d_c : a.z;
    for (transpose t : all_trans) {
      EXPECT_EQ(tavrin::qorv::lapack::gels_scratchpad_size<T>(q, t, a.m, a.n, 1, a.m, a.m), want)
          << a.m << " x " << a.n;
    }
    if (a.n > 0 && a.n <= 384) {
      EXPECT_LE(want, 2 * a.m * a.n) << a.m << " x " << a.n;
    }
  }
}

TYPED_TEST(Gels, WideProblemsAreUnimplementedOnTheGpu) {
  using T = TypeParam;
  sycl::queue q = make_queue(device_kind::gpu);
  for (auto [m, n] : {std::pair<long, long>{3, 4}, {0, 5}}) {
    try {
      tavrin::qorv::lapack::gels_scratchpad_size<T>(q, transpose::nontrans, m, n, 1, std::max(1L, m), n);
      ADD_FAILURE() << "m " << m << " n " << n;
    } catch (const tavrin::qorv::unimplemented& e) {
      EXPECT_EQ(std::string(e.what()),
                "tavrin::qorv::lapack::gels: unimplemented functionality: m < n case not yet supported.");
    }
  }
  // The solve meets the same size query first, even for an empty problem.
  std::vector<T> b(5, T(3)), want = b;
  device_array<T> da(q, 1), db(q, b);
  EXPECT_THROW(tavrin::qorv::lapack::gels(q, transpose::nontrans, 0, 5, 1, da.get(), 1, db.get(), 5, nullptr, 0),
               tavrin::qorv::unimplemented);
}

// Argument errors name their position before anything runs.
TYPED_TEST(Gels, RefusesHostileArguments) {
  using T = TypeParam;
  using tavrin::qorv::lapack::gels;
  for (device_kind d : both_devices) {
    sycl::queue q = make_queue(d);
    const long m = 8, n = 4, nrhs = 2;
    const long need = tavrin::qorv::lapack::gels_scratchpad_size<T>(q, transpose::nontrans, m, n, nrhs, m, m);
    device_array<T> a(q, 64), b(q, 64), s(q, static_cast<std::size_t>(need));
    struct bad {
      long m, n, nrhs;
      T *a, *b;
      long lda, ldb;
      T* s;
      long size, position;
    };
    const bad cases[] = {
        {-1, n, nrhs, nullptr, nullptr, m, m, nullptr, 0, 3},  {m, -1, nrhs, a.get(), b.get(), m, m, s.get(), need, 4},
        {m, n, -1, a.get(), b.get(), m, m, s.get(), need, 5},  {m, n, nrhs, nullptr, b.get(), m, m, s.get(), need, 6},
        {m, n, nrhs, a.get(), b.get(), m - 1, m, s.get(), need, 7}, {0, 0, 0, a.get(), b.get(), 0, 1, s.get(), need, 7},
        {m, n, nrhs, a.get(), nullptr, m, m, s.get(), need, 8}, {m, n, nrhs, a.get(), b.get(), m, m - 1, s.get(), need, 9},
        {m, n, nrhs, a.get(), b.get(), m, m, nullptr, need, 10}, {m, n, nrhs, a.get(), b.get(), m, m, s.get(), need - 1, 11},
        {m, n, nrhs, a.get(), b.get(), m, m, s.get(), -1, 11},
        // Footprints whose elements fit in 64 bits but whose bytes do not.
        {m, n, nrhs, a.get(), b.get(), long(1) << 61, m, s.get(), need, 6},
        {m, n, nrhs, a.get(), b.get(), m, long(1) << 61, s.get(), need, 8},
    };
    for (const bad& c : cases) {
      try {
        gels(q, transpose::nontrans, c.m, c.n, c.nrhs, c.a, c.lda, c.b, c.ldb, c.s, c.size);
        ADD_FAILURE() << name_of(d) << " position " << c.position;
      } catch (const tavrin::qorv::lapack::invalid_argument& e) {
        EXPECT_EQ(e.info(), -c.position) << name_of(d) << " " << e.what();
      }
    }
    // Buffers shorter than their operand's extent, and an extent past 64 bits.
    sycl::buffer<T, 1> ba{sycl::range<1>(31)}, bb{sycl::range<1>(64)}, bs{sycl::range<1>(static_cast<std::size_t>(need))};
    EXPECT_THROW(gels(q, transpose::nontrans, m, n, nrhs, ba, m, bb, m, bs, need), tavrin::qorv::lapack::invalid_argument);
    sycl::buffer<T, 1> ba2{sycl::range<1>(64)}, bb2{sycl::range<1>(15)};
    try {
      gels(q, transpose::nontrans, m, n, nrhs, ba2, m, bb2, m, bs, need);
      ADD_FAILURE() << "short b";
    } catch (const tavrin::qorv::lapack::invalid_argument& e) {
      EXPECT_EQ(e.info(), -8);
    }
    try {
      gels(q, transpose::nontrans, m, n, INT64_MAX / 4, ba2, m, bb2, INT64_MAX / 2, bs, need);
      ADD_FAILURE() << "overflowing b";
    } catch (const tavrin::qorv::lapack::invalid_argument& e) {
      EXPECT_EQ(e.info(), -8);
    }
  }
  // A transposition outside the enumeration, in the routine and in its query, on both devices.
  for (device_kind d : both_devices) {
    sycl::queue q = make_queue(d);
    const long need = tavrin::qorv::lapack::gels_scratchpad_size<T>(q, transpose::nontrans, 4, 4, 1, 4, 4);
    device_array<T> a(q, 16), b(q, 4), s(q, static_cast<std::size_t>(need));
    for (transpose bad : {static_cast<transpose>(2), static_cast<transpose>(7)}) {
      expect_illegal_argument([&] { gels(q, bad, 4, 4, 1, a.get(), 4, b.get(), 4, s.get(), need).wait(); }, "gels", 2,
                              "trans");
      expect_illegal_argument([&] { tavrin::qorv::lapack::gels_scratchpad_size<T>(q, bad, 4, 4, 1, 4, 4); },
                              "gels_scratchpad_size", 2, "trans");
    }
  }
  sycl::queue q = make_queue(device_kind::cpu);
  try {
    tavrin::qorv::lapack::gels_scratchpad_size<T>(q, transpose::nontrans, 4, 2, 1, 4, 3);
    ADD_FAILURE();
  } catch (const tavrin::qorv::lapack::invalid_argument& e) {
    EXPECT_EQ(std::string(e.what()),
              "tavrin::qorv::lapack::gels_scratchpad_size: invalid argument: On entry, parameter 7 (aka 'ldb') had an "
              "illegal value");
  }
}

// m = n = 0 with ldb = 0 is a legal empty problem: the query answers and the call returns, B untouched.
TYPED_TEST(Gels, AnEmptyProblemTakesLdbZero) {
  using T = TypeParam;
  for (device_kind d : both_devices) {
    sycl::queue q = make_queue(d);
    for (memory_model mm : both_models) {
      SCOPED_TRACE(::testing::Message() << name_of(d) << " " << name_of(mm));
      std::vector<T> a(1, T(2)), b(1, T(3));
      EXPECT_NO_THROW(run<T>(q, mm, transpose::nontrans, 0, 0, 1, a, 1, b, 0));
      EXPECT_EQ(b[0], T(3));
    }
  }
}

// An A with no rows or no columns has the zero solution, and B ends as the host routine leaves it: its first
// max(m, n) rows 0. A 3 x 0 under every transposition on both devices, a 0 x 3 on the CPU device (a GPU does
// not solve m < n).
TYPED_TEST(Gels, AnEmptyAHasTheZeroSolution) {
  using T = TypeParam;
  struct empty {
    transpose t;
    long m, n;
  };
  const empty cases[] = {{transpose::trans, 3, 0},    {transpose::conjtrans, 3, 0}, {transpose::nontrans, 0, 3},
                         {transpose::nontrans, 3, 0}, {transpose::trans, 0, 3}};
  const long nrhs = 2, ldb = 4;
  for (device_kind d : both_devices) {
    sycl::queue q = make_queue(d);
    for (memory_model mm : both_models)
      for (const empty& c : cases) {
        if (d == device_kind::gpu && c.m < c.n) continue;  // unimplemented there
        SCOPED_TRACE(where(name_of(d), name_of(mm), c.t, c.m, c.n, nrhs));
        const long lda = std::max(1L, c.m);
        const std::vector<T> a(static_cast<std::size_t>(std::max(1L, lda * c.n)), T(1));
        std::vector<T> xr(static_cast<std::size_t>(ldb * nrhs), T(5)), x = xr;
        ASSERT_EQ(host_solve<T>(c.t, c.m, c.n, nrhs, a, lda, xr, ldb), 0);
        run<T>(q, mm, c.t, c.m, c.n, nrhs, a, lda, x, ldb);
        // The host routine sets the first max(m, n) rows of B to 0, not only X's.
        for (long j = 0; j < nrhs; ++j)
          for (long i = 0; i < ldb; ++i) EXPECT_EQ(x[i + j * ldb], xr[i + j * ldb]) << i << ", " << j;
      }
  }
}

// Extreme data end as on the host: the equilibration the host routine makes turns an infinite entry
// into NaN among zeros, so that an infinity past the first column leaves a zero column before it (rank
// deficiency at that column) and one in the first column spreads NaN; a zero A has the zero solution;
// entries near the overflow threshold are scaled into range. The GPU's info and solution (bit for bit
// where they are NaN or zero) follow the host routine's, in both memory models.
TYPED_TEST(Gels, ExtremeDataEndAsOnTheHost) {
  using T = TypeParam;
  using R = real_t<T>;
  const long m = 7, n = 4, nrhs = 2, ld = 8;
  std::mt19937 gen(23);
  const std::vector<T> base = make_matrix<T>(m, n, ld, gen);
  struct extreme {
    const char* what;
    long at;  // the element changed (-1: every element)
    R value;
  };
  const R inf = std::numeric_limits<R>::infinity();
  const extreme cases[] = {{"infinity in column 0", 2, inf},
                           {"infinity in column 2", 2 + 2 * ld, -inf},
                           {"zero A", -1, R(0)},
                           {"near overflow", -1, std::numeric_limits<R>::max() / R(4)}};
  sycl::queue q = make_queue(device_kind::gpu);
  for (const extreme& c : cases)
    for (memory_model mm : both_models) {
      const transpose t = transpose::nontrans;
      SCOPED_TRACE(::testing::Message() << c.what << " " << name_of(mm));
      std::vector<T> a = base;
      if (c.at >= 0)
        a[static_cast<std::size_t>(c.at)] = T(c.value);
      else
        for (T& x : a) x = c.value == R(0) ? T(0) : x * c.value;
      const std::vector<T> b0 = random_values<T>(static_cast<std::size_t>(ld * nrhs), gen);
      std::vector<T> xr = b0, x = b0;
      const long info = host_solve<T>(t, m, n, nrhs, a, ld, xr, ld);
      long got = 0;
      try {
        run<T>(q, mm, t, m, n, nrhs, a, ld, x, ld);
      } catch (const tavrin::qorv::lapack::computation_error& e) {
        got = e.info();
      }
      EXPECT_EQ(got, info);
      if (info != 0) continue;
      const long rows = t == transpose::nontrans ? n : m;
      for (long j = 0; j < nrhs; ++j)
        for (long i = 0; i < rows; ++i) {
          const T g = x[i + j * ld], w = xr[i + j * ld];
          const bool special = std::isnan(std::real(w)) || w == T(0);
          if (special) {
            EXPECT_EQ(std::isnan(std::real(g)), std::isnan(std::real(w))) << i << ", " << j;
            if (!std::isnan(std::real(w))) { EXPECT_EQ(g, w) << i << ", " << j; }
          } else {
            EXPECT_LE(std::abs(g - w), R(1e3) * lapack_eps<T>() * std::abs(w)) << i << ", " << j;
          }
        }
    }
}

}  // namespace
}  // namespace gels_test
