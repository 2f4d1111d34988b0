// The forwarded host LAPACK routines against the system's 32-bit reference LAPACK in the same process:
// every routine family over the four types, shapes with sizes 0 and 1 and padded leading dimensions, and
// its options; then workspace queries and illegal arguments.
#include <malloc.h>
#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <thread>
#include <limits>

#include <qorv/compact_ld.hpp>

#include "host_bindings.hpp"
#include "qorv_core_test.h"

namespace {

using namespace core_test;

template <typename T>
class HostLapack : public ::testing::Test {};
TYPED_TEST_SUITE(HostLapack, element_types);

template <typename I>
std::vector<I> integers(int64_t count, I fill = I(-5)) {
  return std::vector<I>(static_cast<size_t>(std::max<int64_t>(count, 1)), fill);
}

template <typename T>
std::vector<T> filled(int64_t count, T fill = T(-3)) {
  return std::vector<T>(static_cast<size_t>(std::max<int64_t>(count, 1)), fill);
}

// getrf by library L on a copy of a0 of shape s: the factors, the pivots and last the info.
template <typename L, typename T>
outcome getrf_outcome(const std::vector<T>& a0, const shape& s) {
  using I = typename L::integer;
  auto a = a0;
  auto ipiv = integers<I>(std::min(s.m, s.n));
  I m = s.m, n = s.n, lda = s.ld(), info = -99;
  L::getrf(&m, &n, a.data(), &lda, ipiv.data(), &info);
  outcome o;
  o.add(a), o.add(ipiv), o.add(info);
  return o;
}

TYPED_TEST(HostLapack, LuFactorSolveInvertAndInterchange) {
  using T = TypeParam;
  for (const shape s : general_shapes) {
    const auto a0 = random_matrix<T>(s.m, s.n, s.ld(), 11);
    expect_same_as_reference<T>("getrf " + s.name(),
                                [&](auto lib) { return getrf_outcome<decltype(lib)>(a0, s); });
  }
  for (const int64_t order : orders) {
    const int64_t ld = order + 1;
    const auto a0 = random_matrix<T>(order, order, ld, 12);
    const auto b0 = random_matrix<T>(order, 3, ld, 13);
    for (const char trans : {'N', 'T', 'C', 'n'}) {
      expect_same_as_reference<T>("getrs n=" + std::to_string(order) + opt("trans", trans), [&](auto lib) {
        using L = decltype(lib);
        using I = typename L::integer;
        auto a = a0, b = b0;
        auto ipiv = integers<I>(order);
        I n = order, nrhs = 3, lda = ld, ldb = ld, info = -99, solve_info = -99;
        L::getrf(&n, &n, a.data(), &lda, ipiv.data(), &info);
        L::getrs(&trans, &n, &nrhs, a.data(), &lda, ipiv.data(), b.data(), &ldb, &solve_info, 1);
        outcome o;
        o.add(b), o.add(solve_info);
        return o;
      });
    }
    expect_same_as_reference<T>("getri and gesv n=" + std::to_string(order), [&](auto lib) {
      using L = decltype(lib);
      using I = typename L::integer;
      auto a = a0, lu = a0, b = b0;
      auto ipiv = integers<I>(order), ipiv2 = integers<I>(order);
      auto work = filled<T>(64 * order);
      I n = order, nrhs = 3, lda = ld, ldb = ld, lwork = static_cast<I>(work.size()), info = -99,
        inverse_info = -99, solve_info = -99;
      L::getrf(&n, &n, a.data(), &lda, ipiv.data(), &info);
      L::getri(&n, a.data(), &lda, ipiv.data(), work.data(), &lwork, &inverse_info);
      L::gesv(&n, &nrhs, lu.data(), &lda, ipiv2.data(), b.data(), &ldb, &solve_info);
      outcome o;
      o.add(a), o.add(inverse_info), o.add(lu), o.add(ipiv2), o.add(b), o.add(solve_info);
      return o;
    });
  }
  // Row interchanges forward and backward over a column range of a padded matrix.
  const auto a0 = random_matrix<T>(6, 4, 8, 14);
  for (const int64_t incx : {1, -1}) {
    expect_same_as_reference<T>("laswp incx=" + std::to_string(incx), [&](auto lib) {
      using L = decltype(lib);
      using I = typename L::integer;
      auto a = a0;
      std::vector<I> ipiv = {3, 2, 6, 5, 5, 6};
      I n = 4, lda = 8, k1 = 2, k2 = 5, inc = static_cast<I>(incx);
      L::laswp(&n, a.data(), &lda, &k1, &k2, ipiv.data(), &inc);
      outcome o;
      o.add(a);
      return o;
    });
  }
}

// One right-hand side: a large system's two triangles are solved over several cores (here on any number the machine
// has: the fewest cores the road needs is set to one), from order 2048; order 2113 ends in a short block. The
// Cholesky solve of one column also takes the host library's vector solves where the system is small. Both factor
// the same factors (the core's), so only the solves differ.
TYPED_TEST(HostLapack, OneRightHandSideOfALargeSystemOverTheCores) {
  using T = TypeParam;
  const int previous = qorv_core_test_pipelined_min_cores(1);
  for (const int64_t order : {int64_t(2113), int64_t(7)}) {
    const int64_t ld = order + 2;
    auto lu = random_matrix<T>(order, order, ld, 31);
    add_diagonal(lu, order, ld, 2.0 * static_cast<double>(order));
    std::vector<QORV_INT> pivots(order);
    QORV_INT n = order, lda = ld, info = -99;
    ours::getrf(&n, &n, lu.data(), &lda, pivots.data(), &info);
    ASSERT_EQ(info, 0);
    auto cholesky = hermitian_matrix<T>(order, ld, 32, static_cast<double>(order + 1));
    auto cholesky_upper = cholesky;
    ours::potrf("L", &n, cholesky.data(), &lda, &info, 1);
    ASSERT_EQ(info, 0);
    ours::potrf("U", &n, cholesky_upper.data(), &lda, &info, 1);
    ASSERT_EQ(info, 0);
    const auto b0 = random_matrix<T>(order, 1, order, 33);
    const bool large = order >= 2048;
    const uint64_t solves = qorv_core_test_pipelined_solves();
    for (const char trans : {'N', 'T', 'C'}) {
      expect_same_as_reference<T>("getrs n=" + std::to_string(order) + opt("trans", trans), [&](auto lib) {
        using L = decltype(lib);
        using I = typename L::integer;
        const std::vector<I> ipiv(pivots.begin(), pivots.end());
        auto b = b0;
        I n = order, nrhs = 1, lda = ld, ldb = order, solve_info = -99;
        L::getrs(&trans, &n, &nrhs, lu.data(), &lda, ipiv.data(), b.data(), &ldb, &solve_info, 1);
        outcome o;
        o.add(b), o.add(solve_info);
        return o;
      });
    }
    for (const char uplo : {'L', 'u'}) {
      expect_same_as_reference<T>("potrs n=" + std::to_string(order) + opt("uplo", uplo), [&](auto lib) {
        using L = decltype(lib);
        using I = typename L::integer;
        auto b = b0;
        I n = order, nrhs = 1, lda = ld, ldb = order, solve_info = -99;
        L::potrs(&uplo, &n, &nrhs, (uplo == 'L' ? cholesky : cholesky_upper).data(), &lda, b.data(), &ldb,
                 &solve_info, 1);
        outcome o;
        o.add(b), o.add(solve_info);
        return o;
      });
    }
    EXPECT_EQ(qorv_core_test_pipelined_solves() - solves, large ? 5u : 0u);
  }
  qorv_core_test_pipelined_min_cores(previous);
}

// A pivot below the safe minimum: its reciprocal overflows, so LAPACK divides the column below it by the pivot
// instead. Column 0 holds decreasing subnormals, so row 0 is its pivot in both factorizations, and a large
// diagonal keeps every later pivot in place: the unpivoted factors then equal the reference's pivoted ones.
TYPED_TEST(HostLapack, SubnormalPivotsScaleAsLapackDoes) {
  using T = TypeParam;
  using R = real_t<T>;
  const R tiny = static_cast<R>(sizeof(R) == sizeof(double) ? 1e-310 : 1e-40);
  ASSERT_LT(tiny, std::numeric_limits<R>::min());
  for (const shape s : {shape{6, 6, 1}, shape{9, 4, 0}, shape{70, 50, 3}, shape{40, 90, 0}, shape{80, 80, 2}}) {
    auto a0 = random_matrix<T>(s.m, s.n, s.ld(), 15);
    add_diagonal(a0, std::min(s.m, s.n), s.ld(), 100.0);
    R value = tiny;
    for (int64_t i = 0; i < s.m; ++i, value /= 2) a0[i] = T(value);
    auto factor = [&](auto lib, bool pivoted) {
      using L = decltype(lib);
      using I = typename L::integer;
      auto a = a0;
      auto ipiv = integers<I>(std::min(s.m, s.n));
      I m = s.m, n = s.n, lda = s.ld(), info = -99;
      if constexpr (std::is_same_v<L, ours>) {
        if (!pivoted) {
          ours::getrfnp(&m, &n, a.data(), &lda, &info);
          for (int64_t i = 0; i < std::min(s.m, s.n); ++i) ipiv[i] = i + 1;
        }
      }
      if (pivoted || !std::is_same_v<L, ours>) L::getrf(&m, &n, a.data(), &lda, ipiv.data(), &info);
      for (const T& v : a) EXPECT_TRUE(std::isfinite(std::abs(v))) << "a factor overflowed";
      outcome o;
      o.add(a), o.add(ipiv), o.add(info);
      return o;
    };
    expect_same_as_reference<T>("getrf " + s.name(), [&](auto lib) { return factor(lib, true); });
    expect_same_as_reference<T>("getrfnp " + s.name(), [&](auto lib) { return factor(lib, false); });
    if (s.m != s.n) continue;
    // gesv factors the same way (its solution overflows, as the reference's does).
    expect_same_as_reference<T>("gesv " + s.name(), [&](auto lib) {
      using L = decltype(lib);
      using I = typename L::integer;
      auto a = a0, b = random_matrix<T>(s.n, 2, s.ld(), 16);
      auto ipiv = integers<I>(s.n);
      I n = s.n, nrhs = 2, lda = s.ld(), info = -99;
      L::gesv(&n, &nrhs, a.data(), &lda, ipiv.data(), b.data(), &lda, &info);
      for (const T& v : a) EXPECT_TRUE(std::isfinite(std::abs(v))) << "a factor overflowed";
      outcome o;
      o.add(a), o.add(ipiv), o.add(info);
      return o;
    });
  }
}

// Matrices large enough for the host library's threaded getrf (taken even on a loaded machine here, on two
// threads, which a loaded machine can still give): its factors and the first zero pivot as the reference's. A
// pivot below the safe minimum sends the call back to the core's own LU on the original matrix, so the factors
// stay finite, divided as LAPACK divides: in the first column, and after 260 steps, from a column whose rows
// above the diagonal are zero (the elimination leaves it as it is). Each subnormal column decreases from its
// diagonal down, so its pivot is its diagonal in both factorizations.
// getrf of each shape with a pivot below the safe minimum in the first column, one after 260 steps, two zero
// columns or none, or with its rows in reverse order (every pivot a row interchange, each far larger than the
// other candidates, so the same in both factorizations): the factors and the first zero pivot as the
// reference's, every factor finite. `around` runs each of the core's calls (given as a callable).
template <typename T, typename Around = void (*)(const std::function<void()>&)>
void check_lu_with_extreme_pivots(std::initializer_list<shape> shapes,
                                  Around around = [](const std::function<void()>& call) { call(); }) {
  using R = real_t<T>;
  const R tiny = static_cast<R>(sizeof(R) == sizeof(double) ? 1e-310 : 1e-40);
  enum class kind { plain, zero_columns, subnormal_first, subnormal_later, rows_reversed };
  for (const shape s : shapes) {
    for (const kind k :
         {kind::plain, kind::zero_columns, kind::subnormal_first, kind::subnormal_later, kind::rows_reversed}) {
      auto a0 = random_matrix<T>(s.m, s.n, s.ld(), 17);
      add_diagonal(a0, std::min(s.m, s.n), s.ld(), 100.0);
      // Column j: zero above the diagonal, `value` on it, then each row `ratio` times the one before.
      const auto set_column = [&](int64_t j, R value, R ratio) {
        for (int64_t i = 0; i < s.m; ++i) a0[i + j * s.ld()] = T(0);
        for (int64_t i = j; i < s.m; ++i, value *= ratio) a0[i + j * s.ld()] = T(value);
      };
      if (k == kind::zero_columns) set_column(37, 0, 1), set_column(std::min<int64_t>(300, std::min(s.m, s.n) - 20), 0, 1);
      if (k == kind::subnormal_first) set_column(0, tiny, R(0.5));
      if (k == kind::subnormal_later) set_column(std::min<int64_t>(260, std::min(s.m, s.n) - 10), tiny, R(0.5));
      if (k == kind::rows_reversed)
        for (int64_t j = 0; j < s.n; ++j) std::reverse(a0.begin() + j * s.ld(), a0.begin() + j * s.ld() + s.m);
      const std::string what = "getrf " + s.name() + " case " + std::to_string(static_cast<int>(k));
      expect_same_as_reference<T>(what, [&](auto lib) {
        outcome o;
        if constexpr (std::is_same_v<decltype(lib), ours>) {
          around([&] { o = getrf_outcome<decltype(lib)>(a0, s); });
        } else {
          o = getrf_outcome<decltype(lib)>(a0, s);
        }
        const auto finite = [](const std::complex<double>& v) { return std::isfinite(std::abs(v)); };
        EXPECT_TRUE(std::all_of(o.values.begin(), o.values.end(), finite)) << "a factor overflowed";
        EXPECT_EQ(o.integers.back(), k == kind::zero_columns ? 38 : 0);
        return o;
      });
    }
  }
}

// A tall panel of that much work (as the emulated GPU's reference LU factors on the host while its workers wait)
// goes to the threaded getrf too, with the same return to the own LU for a pivot below the safe minimum (on a team
// of two that is not the whole of the caller's processors, which keeps it from the core's own tall LU).
TYPED_TEST(HostLapack, TallPanelOfMuchWorkOnTheThreadedRoad) {
  const int previous = qorv_core_test_whole_machine(1), previous_cap = qorv_serv_thread_cap(2);
  check_lu_with_extreme_pivots<TypeParam>({shape{8200, 96, 0}});
  qorv_serv_thread_cap(previous_cap);
  qorv_core_test_whole_machine(previous);
}

// A larger matrix on such a team (two threads, which are not the whole of the caller's processors) is the core's
// own team's, in panels, with no copy; its factors and the first zero pivot as the reference's.
TYPED_TEST(HostLapack, LargeLuOnATeamThatIsNotTheWholeMachine) {
  const int previous = qorv_core_test_whole_machine(1), previous_cap = qorv_serv_thread_cap(2);
  const bool team = qorv_core_test_team_symbol("dgemm_") != nullptr && qorv_core_test_cores_for(1e12) >= 2;
  const uint64_t panels = qorv_core_test_square_lus();
  check_lu_with_extreme_pivots<TypeParam>({shape{420, 400, 3}, shape{400, 420, 0}});
  EXPECT_EQ(qorv_core_test_square_lus() - panels, team ? 10u : 0u);
  qorv_serv_thread_cap(previous_cap);
  qorv_core_test_whole_machine(previous);
}

// The threaded road keeps the room for its copy of a matrix of a few MiB for the next call, and none for a larger
// one once the call returns (tall matrices on a team that is not the whole machine: 4096 x 128 doubles, 4 MiB, then
// 8200 x 160, 10 MiB).
TEST(HostLapackRoads, ThreadedLuKeepsNoLargeRoom) {
  const int previous = qorv_core_test_whole_machine(1), previous_cap = qorv_serv_thread_cap(2);
  const auto heap = [] {
    const struct mallinfo2 m = mallinfo2();
    return static_cast<long>(m.uordblks + m.hblkhd);
  };
  const shape small{4096, 128, 0}, large{8200, 160, 0};
  getrf_outcome<ours>(random_matrix<double>(small.m, small.n, small.ld(), 23), small);
  const auto a0 = random_matrix<double>(large.m, large.n, large.ld(), 23);
  const long before = heap();
  getrf_outcome<ours>(a0, large);
  EXPECT_LT(heap(), before + (1L << 20));
  qorv_serv_thread_cap(previous_cap);
  qorv_core_test_whole_machine(previous);
}

// Runs check(team) with the core's own teams bounded to two, five and seven threads (a setting for tests), as far as
// the process has the processors; team is what such a call gets (0 where it takes another road).
template <typename Check>
void on_own_teams(Check check) {
  const int previous = qorv_core_test_whole_machine(1);
  for (const int threads : {2, 5, 7}) {
    SCOPED_TRACE("team of " + std::to_string(threads));
    const int previous_most = qorv_core_test_own_lu_most_threads(threads);
    const int team = qorv_core_test_own_lu_team();
    EXPECT_LE(team, threads);
    if (team == threads || threads == 2) check(team);
    qorv_core_test_own_lu_most_threads(previous_most);
  }
  qorv_core_test_whole_machine(previous);
}

// Tall matrices (at least eight times as many rows as columns) are factored by a team of the core's own, a slab of
// rows to each thread, where the call's team is the whole of the caller's processors (groups of four threads meet
// for each pivot: the teams have one group short of two, one with a thread left over, two with one short). One row
// fewer than eight times the columns, another road.
TYPED_TEST(HostLapack, TallLuOnTheCoresOwnTeam) {
  on_own_teams([](int team) {
    const uint64_t tall = qorv_core_test_tall_lus();
    check_lu_with_extreme_pivots<TypeParam>({shape{1664, 208, 3}, shape{1663, 208, 0}});
    EXPECT_EQ(qorv_core_test_tall_lus() - tall, team != 0 ? 5u : 0u);
  });
}

// Other large matrices are factored by a team of the core's own in panels: with more rows (a padded lda) and with
// more columns, the last panel ending inside a unit of the columns it tracks (409), and the smallest, of order 256,
// on a team its work bounds to four threads. The pivot below the safe minimum after 260 steps falls in the middle
// of a later panel.
TYPED_TEST(HostLapack, LargeLuInPanelsOnTheCoresOwnTeam) {
  const bool teams = qorv_core_test_team_symbol("dgemm_") != nullptr && qorv_core_test_cores_for(1e12) >= 2;
  on_own_teams([teams](int) {
    const uint64_t panels = qorv_core_test_square_lus();
    check_lu_with_extreme_pivots<TypeParam>(
        {shape{430, 400, 3}, shape{400, 450, 0}, shape{409, 450, 0}, shape{256, 256, 0}});
    EXPECT_EQ(qorv_core_test_square_lus() - panels, teams ? 20u : 0u);
  });
}

// A team that takes every processor has one thread on each: its helpers on processors of their own, the caller for
// the call on the one left, and its own processors given back after. A team that is not the whole machine (its
// caller on fewer processors, or capped) leaves the threads to the scheduler, the helpers on every processor again.
TEST(HostLapackRoads, TeamOfTheWholeMachineHasAThreadOnEachProcessor) {
  const auto set_affinity = reinterpret_cast<int (*)(int, std::size_t, cpu_set_t*)>(
      qorv_core_test_team_symbol("openblas_setaffinity"));
  const auto get_affinity = reinterpret_cast<int (*)(int, std::size_t, cpu_set_t*)>(
      qorv_core_test_team_symbol("openblas_getaffinity"));
  cpu_set_t process;
  ASSERT_EQ(sched_getaffinity(0, sizeof process, &process), 0);
  const int processors = CPU_COUNT(&process);
  if (set_affinity == nullptr || get_affinity == nullptr || processors < 4)
    GTEST_SKIP() << "no threaded copy that places its threads, or fewer than four processors";
  const int previous = qorv_core_test_whole_machine(1);
  if (qorv_core_test_cores_for(1e12) != processors) {
    qorv_core_test_whole_machine(previous);
    GTEST_SKIP() << "the host core's teams do not take every processor here";
  }
  const shape s{600, 600, 0};
  const auto a0 = random_matrix<double>(s.m, s.n, s.ld(), 21);
  const auto factor = [&] {
    const uint64_t threaded = qorv_core_test_team_calls();
    getrf_outcome<ours>(a0, s);
    return qorv_core_test_team_calls() == threaded + 1;
  };
  // The helpers' processors (as many as the caller's team had), each one of them.
  const auto helpers = [&](int count) {
    std::vector<cpu_set_t> masks(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) EXPECT_EQ(get_affinity(i, sizeof masks[i], &masks[i]), 0) << i;
    return masks;
  };
  const auto on_every_processor = [&](const std::vector<cpu_set_t>& masks) {
    for (const cpu_set_t& m : masks) {
      cpu_set_t both;
      CPU_AND(&both, &process, &m);
      EXPECT_TRUE(CPU_EQUAL(&both, &process));
    }
  };
  const auto expect_on_every_processor = [&](int count) { on_every_processor(helpers(count)); };
  // Each thread of `masks` on one processor, no two on the same; the processors they take.
  const auto on_processors_of_their_own = [](const std::vector<cpu_set_t>& masks, const char* who) {
    cpu_set_t taken;
    CPU_ZERO(&taken);
    for (const cpu_set_t& m : masks) {
      EXPECT_EQ(CPU_COUNT(&m), 1) << who << " not on a processor of its own";
      cpu_set_t both;
      CPU_AND(&both, &taken, &m);
      EXPECT_EQ(CPU_COUNT(&both), 0) << "two " << who << "s on one processor";
      CPU_OR(&taken, &taken, &m);
    }
    return CPU_COUNT(&taken);
  };
  // The helpers of the core's batches, which copy the matrix that the threaded getrf keeps aside (beside its first
  // step, on the processors of the team's helpers that wait during it).
  const auto batch_helpers = [] {
    std::vector<cpu_set_t> masks(64);
    masks.resize(static_cast<std::size_t>(
        std::min(64, qorv_core_test_batch_helper_processors(masks.data(), static_cast<int>(masks.size())))));
    return masks;
  };
  ASSERT_TRUE(factor());
  cpu_set_t after;
  ASSERT_EQ(sched_getaffinity(0, sizeof after, &after), 0);
  EXPECT_TRUE(CPU_EQUAL(&after, &process)) << "the caller did not get its processors back";
  // The copy takes the first helper; helpers that earlier batches started beyond it stay where they were.
  std::vector<cpu_set_t> copiers = batch_helpers();
  ASSERT_FALSE(copiers.empty());
  copiers.resize(1);
  on_processors_of_their_own(copiers, "batch helper");
  EXPECT_EQ(on_processors_of_their_own(helpers(processors - 1), "helper"), processors - 1);

  // On two processors the caller's team is still the machine's, and the helpers go back to every processor.
  cpu_set_t two;
  CPU_ZERO(&two);
  for (int p = 0, kept = 0; p < CPU_SETSIZE && kept < 2; ++p)
    if (CPU_ISSET(p, &process)) CPU_SET(p, &two), ++kept;
  ASSERT_EQ(sched_setaffinity(0, sizeof two, &two), 0);
  EXPECT_TRUE(factor());
  ASSERT_EQ(sched_getaffinity(0, sizeof after, &after), 0);
  EXPECT_TRUE(CPU_EQUAL(&after, &two));
  expect_on_every_processor(processors - 1);
  ASSERT_EQ(sched_setaffinity(0, sizeof process, &process), 0);

  // A smaller team after a whole one, and then a larger one that is still not whole: the helpers that the smaller
  // team's pool left out are on every processor too.
  ASSERT_TRUE(factor());
  const int small = std::max(2, processors / 3), larger = processors - 1;
  const int previous_cap = qorv_serv_thread_cap(small);
  EXPECT_TRUE(factor());
  qorv_serv_thread_cap(larger);
  EXPECT_TRUE(factor());
  expect_on_every_processor(larger - 1);
  on_every_processor(batch_helpers());
  qorv_serv_thread_cap(previous_cap);
  qorv_core_test_whole_machine(previous);
}

// Tall panels alone on one thread: the own LU, whose narrow leaves go to the host library on a kept copy and come
// back to the own LU for a pivot below the safe minimum (column 150 lies in a leaf of the 160 columns).
TYPED_TEST(HostLapack, TallPanelLeavesOnTheHostLibrary) {
  check_lu_with_extreme_pivots<TypeParam>({shape{2000, 160, 3}, shape{700, 96, 0}});
}

// Wide matrices (twice as many columns as rows or more, from 64 rows) factor their square block and solve the columns
// right of it, with the block's pivots, zero pivots and pivots below the safe minimum as LAPACK has them; one column
// fewer, the whole matrix in one factorization.
TYPED_TEST(HostLapack, WideLuFactorsTheSquareBlockAndSolvesTheRest) {
  check_lu_with_extreme_pivots<TypeParam>({shape{100, 260, 2}, shape{64, 128, 0}, shape{100, 199, 0}});
}

// Medium matrices factored while another thread factors its own: the host library's one-thread getrf on a saved
// copy, with the same return to the own LU for a pivot below the safe minimum.
TYPED_TEST(HostLapack, MediumLuBesideAnotherFactorization) {
  using T = TypeParam;
  std::atomic<bool> done{false};
  std::thread other([&] {
    const shape s{200, 200, 0};
    const auto a0 = random_matrix<T>(s.m, s.n, s.ld(), 5);
    while (!done.load()) getrf_outcome<ours>(a0, s);
  });
  check_lu_with_extreme_pivots<T>({shape{300, 280, 3}, shape{280, 300, 0}});
  done = true;
  other.join();
}

// A thread factoring beside another whose calls leave gaps (it spins between them for as long as its call took):
// calls that start in such a gap take the one-thread road too, since the calls around them show that the other
// thread still runs. With the choice made only from the calls in flight at the start, every such call took the
// own LU and ran it beside the other's. Alone again, the calls return to the own LU after a few.
TEST(HostLapackRoads, MediumLuStaysOnTheSharedRoadBetweenOthersCalls) {
  // Factors a copy of a0 (n x n, leading dimension n) into a.
  const auto factor = [](const std::vector<double>& a0, std::vector<double>& a, std::vector<QORV_INT>& ipiv) {
    std::copy(a0.begin(), a0.end(), a.begin());
    QORV_INT n = QORV_INT(ipiv.size()), info = -99;
    ours::getrf(&n, &n, a.data(), &n, ipiv.data(), &info);
  };
  std::atomic<bool> done{false};
  std::atomic<int> other_calls{0};
  std::thread other([&] {
    const auto a0 = random_matrix<double>(400, 400, 400, 5);
    std::vector<double> a(a0.size());
    std::vector<QORV_INT> ipiv(400);
    while (!done.load()) {
      const auto t0 = std::chrono::steady_clock::now();
      factor(a0, a, ipiv);
      other_calls.fetch_add(1);
      const auto call = std::chrono::steady_clock::now() - t0;
      while (std::chrono::steady_clock::now() - t0 < 2 * call) {
      }
    }
  });
  while (other_calls.load() < 2) std::this_thread::yield();
  const auto a0 = random_matrix<double>(480, 480, 480, 6);
  std::vector<double> a(a0.size());
  std::vector<QORV_INT> ipiv(480);
  const uint64_t before = qorv_core_test_shared_lu_calls_in_gaps();
  for (int k = 0; k < 40; ++k) factor(a0, a, ipiv);
  const uint64_t in_gaps = qorv_core_test_shared_lu_calls_in_gaps() - before;
  done = true;
  other.join();
  EXPECT_GT(in_gaps, 0u);
  for (int k = 0; k < 4; ++k) factor(a0, a, ipiv);
  const uint64_t alone = qorv_core_test_shared_lu_calls_in_gaps();
  for (int k = 0; k < 3; ++k) factor(a0, a, ipiv);
  EXPECT_EQ(qorv_core_test_shared_lu_calls_in_gaps(), alone);
}

// Shapes the core factors without the host library (real: up to 64 rows and columns, in register tiles; complex:
// up to order 64 by multiply-adds, inline products and unblocked narrow panels; row and column counts that leave
// remainders of the tiles) and just past it (the host
// library's calls with inline ones below them), with and without a zero column in the middle, whose exact zero
// pivot both report at the same step.
TYPED_TEST(HostLapack, SmallLuMatchesReference) {
  using T = TypeParam;
  for (const shape s : {shape{64, 64, 0}, shape{65, 65, 2}, shape{33, 64, 1}, shape{64, 33, 0}, shape{50, 50, 3},
                        shape{300, 7, 0}, shape{90, 90, 1}, shape{17, 41, 2}, shape{41, 17, 0}}) {
    for (const int64_t zero_column : {int64_t(-1), int64_t(31), int64_t(37)}) {
      if (zero_column >= std::min(s.m, s.n)) continue;
      auto a0 = random_matrix<T>(s.m, s.n, s.ld(), 16);
      if (zero_column >= 0)
        for (int64_t i = 0; i < s.m; ++i) a0[i + zero_column * s.ld()] = T(0);
      expect_same_as_reference<T>("getrf " + s.name() + " zero column " + std::to_string(zero_column), [&](auto lib) {
        const outcome o = getrf_outcome<decltype(lib)>(a0, s);
        EXPECT_EQ(o.integers.back(), zero_column + 1);
        return o;
      });
    }
  }
}

TYPED_TEST(HostLapack, CholeskyAndTriangular) {
  using T = TypeParam;
  for (const int64_t order : orders) {
    const int64_t ld = order + 2;
    const auto spd = hermitian_matrix<T>(order, ld, 21, static_cast<double>(order + 1));
    const auto b0 = random_matrix<T>(order, 2, ld, 22);
    auto triangle = random_matrix<T>(order, order, ld, 23);
    add_diagonal(triangle, order, ld, 3.0);
    // LAPACK compares options without regard to case.
    for (const char uplo : {'U', 'L', 'u', 'l'}) {
      const std::string at = " n=" + std::to_string(order) + opt("uplo", uplo);
      expect_same_as_reference<T>("potrf potrs potri" + at, [&](auto lib) {
        using L = decltype(lib);
        using I = typename L::integer;
        auto a = spd, b = b0;
        I n = order, nrhs = 2, lda = ld, ldb = ld, info = -99, solve_info = -99, inverse_info = -99;
        L::potrf(&uplo, &n, a.data(), &lda, &info, 1);
        L::potrs(&uplo, &n, &nrhs, a.data(), &lda, b.data(), &ldb, &solve_info, 1);
        outcome o;
        o.add(a), o.add(info), o.add(b), o.add(solve_info);
        L::potri(&uplo, &n, a.data(), &lda, &inverse_info, 1);
        o.add(a), o.add(inverse_info);
        return o;
      });
      for (const char diag : {'N', 'U', 'n', 'u'}) {
        expect_same_as_reference<T>("trtri" + at + opt("diag", diag), [&](auto lib) {
          using L = decltype(lib);
          using I = typename L::integer;
          auto a = triangle;
          I n = order, lda = ld, info = -99;
          L::trtri(&uplo, &diag, &n, a.data(), &lda, &info, 1, 1);
          outcome o;
          o.add(a), o.add(info);
          return o;
        });
        for (const char trans : {'N', 'T', 'C', 't'}) {
          expect_same_as_reference<T>("trtrs" + at + opt("diag", diag) + opt("trans", trans), [&](auto lib) {
            using L = decltype(lib);
            using I = typename L::integer;
            auto b = b0;
            I n = order, nrhs = 2, lda = ld, ldb = ld, info = -99;
            L::trtrs(&uplo, &trans, &diag, &n, &nrhs, triangle.data(), &lda, b.data(), &ldb, &info, 1, 1, 1);
            outcome o;
            o.add(b), o.add(info);
            return o;
          });
        }
      }
    }
  }
  // A zero on the diagonal is reported by position.
  expect_same_as_reference<T>("trtri trtrs singular", [&](auto lib) {
    using L = decltype(lib);
    using I = typename L::integer;
    auto a = random_matrix<T>(4, 4, 4, 24), b = random_matrix<T>(4, 1, 4, 25);
    a[2 + 2 * 4] = T(0);
    I n = 4, one = 1, lda = 4, info = -99, solve_info = -99;
    L::trtrs("L", "N", "N", &n, &one, a.data(), &lda, b.data(), &lda, &solve_info, 1, 1, 1);
    L::trtri("U", "N", &n, a.data(), &lda, &info, 1, 1);
    outcome o;
    o.add(info), o.add(solve_info);
    return o;
  });
  // A NaN reaching a pivot fails the factorization there, as a minor that is not positive would; only
  // the info is compared, the factor past the failing step is left to the implementation.
  for (const char uplo : {'U', 'L'}) {
    expect_same_as_reference<T>(std::string("potrf NaN pivot") + opt("uplo", uplo), [&](auto lib) {
      using L = decltype(lib);
      using I = typename L::integer;
      auto a = hermitian_matrix<T>(5, 5, 26, 6.0);
      const T nan(std::numeric_limits<real_t<T>>::quiet_NaN());
      a[2 + 1 * 5] = nan;
      a[1 + 2 * 5] = nan;
      I n = 5, lda = 5, info = -99;
      L::potrf(&uplo, &n, a.data(), &lda, &info, 1);
      outcome o;
      o.add(info);
      return o;
    });
  }
}

// Orders the core factors itself (up to 24 for complex types, up to 64 in register tiles for real ones) and past
// them (the host library), both triangles; a minor that is
// not positive in the middle is reported at its order, with the leading block of the factor before it complete
// (what lies past it depends on the algorithm).
TYPED_TEST(HostLapack, CholeskyAroundTheInlineOrder) {
  using T = TypeParam;
  for (const int64_t order : {17, 24, 25, 33, 64, 65}) {
    for (const bool failing : {false, true}) {
      const int64_t ld = order + 1, bad = order / 2;
      auto spd = hermitian_matrix<T>(order, ld, 27, static_cast<double>(order + 1));
      if (failing) spd[bad + bad * ld] = T(-1);
      for (const char uplo : {'U', 'L'}) {
        const std::string at = " n=" + std::to_string(order) + opt("uplo", uplo) + (failing ? " failing" : "");
        expect_same_as_reference<T>("potrf" + at, [&](auto lib) {
          using L = decltype(lib);
          using I = typename L::integer;
          auto a = spd;
          I n = order, lda = ld, info = -99;
          L::potrf(&uplo, &n, a.data(), &lda, &info, 1);
          EXPECT_EQ(info, failing ? bad + 1 : 0);
          outcome o;
          if (failing) {
            std::vector<T> leading;
            for (int64_t c = 0; c < bad; ++c) leading.insert(leading.end(), &a[c * ld], &a[c * ld + bad]);
            o.add(leading);
          } else {
            o.add(a);
          }
          o.add(info);
          return o;
        });
      }
    }
  }
}

TYPED_TEST(HostLapack, QrFactorizationsAndReflectors) {
  using T = TypeParam;
  const char ct = conj_trans<T>;
  for (const shape s : general_shapes) {
    const auto a0 = random_matrix<T>(s.m, s.n, s.ld(), 31);
    const int64_t k = std::min(s.m, s.n);
    expect_same_as_reference<T>("geqrf geqr2 gerqf " + s.name(), [&](auto lib) {
      using L = decltype(lib);
      using I = typename L::integer;
      auto a = a0, a2 = a0, ar = a0;
      auto tau = filled<T>(k), tau2 = filled<T>(k), taur = filled<T>(k);
      auto work = filled<T>(64 * (s.m + s.n));
      I m = s.m, n = s.n, lda = s.ld(), lwork = static_cast<I>(work.size()), info = -99, info2 = -99,
        infor = -99;
      L::geqrf(&m, &n, a.data(), &lda, tau.data(), work.data(), &lwork, &info);
      L::geqr2(&m, &n, a2.data(), &lda, tau2.data(), work.data(), &info2);
      L::gerqf(&m, &n, ar.data(), &lda, taur.data(), work.data(), &lwork, &infor);
      outcome o;
      o.add(a), o.add(tau), o.add(info), o.add(a2), o.add(tau2), o.add(info2), o.add(ar), o.add(taur), o.add(infor);
      return o;
    });
    const auto b0 = random_matrix<T>(std::max(s.m, s.n), 2, std::max<int64_t>({1, s.m, s.n}) + 1, 32);
    for (const char trans : {'N', ct}) {
      expect_same_as_reference<T>("gels " + s.name() + opt("trans", trans), [&](auto lib) {
        using L = decltype(lib);
        using I = typename L::integer;
        auto a = a0, b = b0;
        auto work = filled<T>(64 * (s.m + s.n + 2));
        I m = s.m, n = s.n, nrhs = 2, lda = s.ld(), ldb = std::max<int64_t>({1, s.m, s.n}) + 1,
          lwork = static_cast<I>(work.size()), info = -99;
        L::gels(&trans, &m, &n, &nrhs, a.data(), &lda, b.data(), &ldb, work.data(), &lwork, &info, 1);
        outcome o;
        o.add(b), o.add(info);
        return o;
      });
    }
    if (s.m < s.n) continue;
    expect_same_as_reference<T>("orgqr " + s.name(), [&](auto lib) {
      using L = decltype(lib);
      using I = typename L::integer;
      auto a = a0;
      auto tau = filled<T>(k);
      auto work = filled<T>(64 * (s.n + 1));
      I m = s.m, n = s.n, kk = k, lda = s.ld(), lwork = static_cast<I>(work.size()), info = -99, info2 = -99;
      L::geqrf(&m, &n, a.data(), &lda, tau.data(), work.data(), &lwork, &info);
      CORE_TEST_CALL(L, T, orgqr, ungqr, &m, &n, &kk, a.data(), &lda, tau.data(), work.data(), &lwork, &info2);
      outcome o;
      o.add(a), o.add(info2);
      return o;
    });
  }
  // Applying Q of a QR (RQ) factorization of k reflectors from either side, plain and transposed.
  for (const shape c : {shape{0, 3, 0}, shape{5, 4, 1}, shape{3, 6, 0}}) {
    const auto c0 = random_matrix<T>(c.m, c.n, c.ld(), 33);
    for (const char side : {'L', 'R'}) {
      const int64_t nq = side == 'L' ? c.m : c.n;
      const int64_t k = std::min<int64_t>(nq, 3);
      const auto qr0 = random_matrix<T>(nq, k, std::max<int64_t>(1, nq), 34);
      const auto rq0 = random_matrix<T>(k, nq, std::max<int64_t>(1, k), 35);
      for (const char trans : {'N', ct}) {
        expect_same_as_reference<T>("ormqr ormrq C=" + c.name() + opt("side", side) + opt("trans", trans),
                                    [&](auto lib) {
          using L = decltype(lib);
          using I = typename L::integer;
          auto qr = qr0, rq = rq0, cq = c0, cr = c0;
          auto tau = filled<T>(k), taur = filled<T>(k);
          auto work = filled<T>(64 * (c.m + c.n + 1));
          I m = c.m, n = c.n, kk = k, q = nq, ldq = std::max<int64_t>(1, nq), ldr = std::max<int64_t>(1, k),
            ldc = c.ld(), lwork = static_cast<I>(work.size()), info[4] = {-99, -99, -99, -99};
          L::geqrf(&q, &kk, qr.data(), &ldq, tau.data(), work.data(), &lwork, &info[0]);
          L::gerqf(&kk, &q, rq.data(), &ldr, taur.data(), work.data(), &lwork, &info[1]);
          CORE_TEST_CALL(L, T, ormqr, unmqr, &side, &trans, &m, &n, &kk, qr.data(), &ldq, tau.data(), cq.data(),
                         &ldc, work.data(), &lwork, &info[2], 1, 1);
          CORE_TEST_CALL(L, T, ormrq, unmrq, &side, &trans, &m, &n, &kk, rq.data(), &ldr, taur.data(), cr.data(),
                         &ldc, work.data(), &lwork, &info[3], 1, 1);
          outcome o;
          o.add(cq), o.add(cr), o.add(info, 4);
          return o;
        });
      }
    }
  }
  // Triangular factors of block reflectors and their application, for every direction and storage.
  const int64_t rows = 5, cols = 4, k = 3;
  const auto tau0 = random_values<T>(k, 36);
  for (const char direct : {'F', 'B'}) {
    for (const char storev : {'C', 'R'}) {
      const std::string at = opt("direct", direct) + opt("storev", storev);
      const auto v0 = random_values<T>(static_cast<size_t>(k * rows), 37);
      const int64_t ldv = storev == 'C' ? rows : k;
      expect_same_as_reference<T>("larft" + at, [&](auto lib) {
        using L = decltype(lib);
        using I = typename L::integer;
        auto t = filled<T>((k + 1) * k, T(9));
        I n = rows, kk = k, lv = ldv, ldt = k + 1;
        L::larft(&direct, &storev, &n, &kk, v0.data(), &lv, tau0.data(), t.data(), &ldt, 1, 1);
        outcome o;
        o.add(t);
        return o;
      });
      for (const char side : {'L', 'R'}) {
        for (const char trans : {'N', ct}) {
          expect_same_as_reference<T>("larfb" + at + opt("side", side) + opt("trans", trans), [&](auto lib) {
            using L = decltype(lib);
            using I = typename L::integer;
            // V has as many rows (columnwise) or columns (rowwise) as the side's dimension of C.
            const int64_t nq = side == 'L' ? rows : cols;
            auto v = random_values<T>(static_cast<size_t>(nq * k), 38);
            auto t = random_matrix<T>(k, k, k, 39);
            auto c = random_matrix<T>(rows, cols, rows + 1, 40);
            const int64_t ldwork = side == 'L' ? cols : rows;
            auto work = filled<T>(ldwork * k);
            I m = rows, n = cols, kk = k, lv = storev == 'C' ? nq : k, ldt = k, ldc = rows + 1, ldw = ldwork;
            L::larfb(&side, &trans, &direct, &storev, &m, &n, &kk, v.data(), &lv, t.data(), &ldt, c.data(), &ldc,
                     work.data(), &ldw, 1, 1, 1, 1);
            outcome o;
            o.add(c);
            return o;
          });
        }
      }
    }
  }
}

TYPED_TEST(HostLapack, AuxiliaryRoutines) {
  using T = TypeParam;
  for (const shape s : general_shapes) {
    const auto a0 = random_matrix<T>(s.m, s.n, s.ld(), 51);
    for (const char uplo : {'U', 'L', 'A'}) {
      expect_same_as_reference<T>("laset lacpy " + s.name() + opt("uplo", uplo), [&](auto lib) {
        using L = decltype(lib);
        using I = typename L::integer;
        auto a = a0, b = random_matrix<T>(s.m, s.n, s.ld(), 52);
        const T alpha = random_values<T>(1, 53)[0], beta = random_values<T>(1, 54)[0];
        I m = s.m, n = s.n, lda = s.ld();
        L::lacpy(&uplo, &m, &n, a0.data(), &lda, b.data(), &lda, 1);
        L::laset(&uplo, &m, &n, &alpha, &beta, a.data(), &lda, 1);
        outcome o;
        o.add(a), o.add(b);
        return o;
      });
    }
  }
  if constexpr (!is_complex<T>) {
    for (const char* cmach : {"E", "S", "B", "P", "N", "R", "M", "U", "L", "O", "e", "s"}) {
      EXPECT_EQ(ours::lamch(T(0), cmach), reference::lamch(T(0), cmach)) << "lamch " << cmach;
    }
  }
}

TYPED_TEST(HostLapack, ReductionsAndSingularValues) {
  using T = TypeParam;
  using R = real_t<T>;
  const char ct = conj_trans<T>;
  for (const shape s : general_shapes) {
    const auto a0 = random_matrix<T>(s.m, s.n, s.ld(), 61);
    const int64_t k = std::min(s.m, s.n);
    expect_same_as_reference<T>("gebrd orgbr " + s.name(), [&](auto lib) {
      using L = decltype(lib);
      using I = typename L::integer;
      auto a = a0;
      auto d = filled<R>(k), e = filled<R>(k - 1);
      auto tauq = filled<T>(k), taup = filled<T>(k);
      auto work = filled<T>(64 * (s.m + s.n + 1));
      I m = s.m, n = s.n, lda = s.ld(), lwork = static_cast<I>(work.size()), info[3] = {-99, -99, -99};
      L::gebrd(&m, &n, a.data(), &lda, d.data(), e.data(), tauq.data(), taup.data(), work.data(), &lwork, &info[0]);
      outcome o;
      o.add(a), o.add(d), o.add(e), o.add(tauq), o.add(taup);
      // Q is m x min(m, n) from the n reflectors' source columns; P^H is min(m, n) x n.
      auto q = a, p = a;
      I kk = k;
      CORE_TEST_CALL(L, T, orgbr, ungbr, "Q", &m, &kk, &n, q.data(), &lda, tauq.data(), work.data(), &lwork,
                     &info[1], 1);
      CORE_TEST_CALL(L, T, orgbr, ungbr, "P", &kk, &n, &m, p.data(), &lda, taup.data(), work.data(), &lwork,
                     &info[2], 1);
      o.add(q), o.add(p), o.add(info, 3);
      return o;
    });
    for (const char job : {'N', 'S', 'A'}) {
      expect_same_as_reference<T>("gesvd " + s.name() + opt("job", job), [&](auto lib) {
        using L = decltype(lib);
        using I = typename L::integer;
        auto a = a0;
        const int64_t ucols = job == 'A' ? s.m : k, vtrows = job == 'A' ? s.n : k;
        const int64_t ldu = std::max<int64_t>(1, s.m), ldvt = std::max<int64_t>(1, vtrows);
        auto sv = filled<R>(k);
        auto u = filled<T>(ldu * ucols), vt = filled<T>(ldvt * s.n);
        auto work = filled<T>(64 * (s.m + s.n + 1));
        auto rwork = filled<R>(5 * k);
        I m = s.m, n = s.n, lda = s.ld(), lu = ldu, lvt = ldvt, lwork = static_cast<I>(work.size()), info = -99;
        if constexpr (is_complex<T>) {
          L::gesvd(&job, &job, &m, &n, a.data(), &lda, sv.data(), u.data(), &lu, vt.data(), &lvt, work.data(),
                   &lwork, rwork.data(), &info, 1, 1);
        } else {
          L::gesvd(&job, &job, &m, &n, a.data(), &lda, sv.data(), u.data(), &lu, vt.data(), &lvt, work.data(),
                   &lwork, &info, 1, 1);
        }
        outcome o;
        o.add(sv), o.add(info);
        if (job != 'N') {
          // Only the first k singular vector pairs are determined up to a common phase.
          fix_phases(u, s.m, k, ldu, &vt, ldvt, s.n);
          for (int64_t j = 0; j < k; ++j) o.add(&u[j * ldu], s.m);
          for (int64_t c = 0; c < s.n; ++c) o.add(&vt[c * ldvt], k);
        }
        return o;
      });
    }
  }
  for (const int64_t order : orders) {
    const int64_t ld = order + 1;
    const auto h0 = hermitian_matrix<T>(order, ld, 62);
    for (const char uplo : {'U', 'L'}) {
      const std::string at = " n=" + std::to_string(order) + opt("uplo", uplo);
      expect_same_as_reference<T>("sytrd orgtr" + at, [&](auto lib) {
        using L = decltype(lib);
        using I = typename L::integer;
        auto a = h0;
        auto d = filled<R>(order), e = filled<R>(order - 1);
        auto tau = filled<T>(order - 1);
        auto work = filled<T>(64 * (order + 1));
        I n = order, lda = ld, lwork = static_cast<I>(work.size()), info = -99, info2 = -99;
        CORE_TEST_CALL(L, T, sytrd, hetrd, &uplo, &n, a.data(), &lda, d.data(), e.data(), tau.data(), work.data(),
                       &lwork, &info, 1);
        outcome o;
        o.add(a), o.add(d), o.add(e), o.add(tau), o.add(info);
        CORE_TEST_CALL(L, T, orgtr, ungtr, &uplo, &n, a.data(), &lda, tau.data(), work.data(), &lwork, &info2, 1);
        o.add(a), o.add(info2);
        return o;
      });
      for (const char side : {'L', 'R'}) {
        for (const char trans : {'N', ct}) {
          expect_same_as_reference<T>("ormtr" + at + opt("side", side) + opt("trans", trans), [&](auto lib) {
            using L = decltype(lib);
            using I = typename L::integer;
            // C is n x 3 (left) or 3 x n (right) so that Q of order n applies.
            const int64_t m0 = side == 'L' ? order : 3, n0 = side == 'L' ? 3 : order;
            auto a = h0, c = random_matrix<T>(m0, n0, std::max<int64_t>(1, m0), 63);
            auto d = filled<R>(order), e = filled<R>(order - 1);
            auto tau = filled<T>(order - 1);
            auto work = filled<T>(64 * (order + 4));
            I n = order, lda = ld, m = m0, nc = n0, ldc = std::max<int64_t>(1, m0),
              lwork = static_cast<I>(work.size()), info = -99, info2 = -99;
            CORE_TEST_CALL(L, T, sytrd, hetrd, &uplo, &n, a.data(), &lda, d.data(), e.data(), tau.data(),
                           work.data(), &lwork, &info, 1);
            CORE_TEST_CALL(L, T, ormtr, unmtr, &side, &uplo, &trans, &m, &nc, a.data(), &lda, tau.data(), c.data(),
                           &ldc, work.data(), &lwork, &info2, 1, 1, 1);
            outcome o;
            o.add(c), o.add(info2);
            return o;
          });
        }
      }
    }
    for (const char compz : {'N', 'I', 'V'}) {
      expect_same_as_reference<T>("steqr n=" + std::to_string(order) + opt("compz", compz), [&](auto lib) {
        using L = decltype(lib);
        using I = typename L::integer;
        auto d = random_values<R>(order, 64), e = random_values<R>(std::max<int64_t>(order - 1, 0), 65);
        auto z = random_matrix<T>(order, order, ld, 66);
        auto work = filled<R>(2 * order);
        I n = order, ldz = ld, info = -99;
        L::steqr(&compz, &n, d.data(), e.data(), z.data(), &ldz, work.data(), &info, 1);
        outcome o;
        o.add(d), o.add(info);
        if (compz != 'N') {
          fix_phases(z, order, order, ld);
          o.add(z);
        }
        return o;
      });
    }
  }
}

TYPED_TEST(HostLapack, SymmetricEigenSolversAndIndefiniteFactorization) {
  using T = TypeParam;
  using R = real_t<T>;
  for (const int64_t order : orders) {
    const int64_t ld = order + 1;
    const auto h0 = hermitian_matrix<T>(order, ld, 71);
    const auto spd = hermitian_matrix<T>(order, ld, 72, static_cast<double>(order + 1));
    for (const char uplo : {'U', 'L'}) {
      const std::string at = " n=" + std::to_string(order) + opt("uplo", uplo);
      for (const char jobz : {'N', 'V'}) {
        const std::string run = at + opt("jobz", jobz);
        // The eigenvectors (when asked for) in the first m columns, with their phases fixed.
        const auto add_vectors = [&](outcome& o, std::vector<T>& z, int64_t m, int64_t ldz) {
          if (jobz != 'V') return;
          fix_phases(z, order, m, ldz);
          for (int64_t j = 0; j < m; ++j) o.add(&z[j * ldz], order);
        };
        expect_same_as_reference<T>("syev syevd" + run, [&](auto lib) {
          using L = decltype(lib);
          using I = typename L::integer;
          auto a = h0, ad = h0;
          auto w = filled<R>(order), wd = filled<R>(order);
          auto work = filled<T>(1 + 70 * order + 2 * order * order);
          auto rwork = filled<R>(1 + 5 * order + 2 * order * order);
          auto iwork = integers<I>(3 + 5 * order);
          I n = order, lda = ld, lwork = static_cast<I>(work.size()), lrwork = static_cast<I>(rwork.size()),
            liwork = static_cast<I>(iwork.size()), info = -99, infod = -99;
          if constexpr (is_complex<T>) {
            L::heev(&jobz, &uplo, &n, a.data(), &lda, w.data(), work.data(), &lwork, rwork.data(), &info, 1, 1);
            L::heevd(&jobz, &uplo, &n, ad.data(), &lda, wd.data(), work.data(), &lwork, rwork.data(), &lrwork,
                     iwork.data(), &liwork, &infod, 1, 1);
          } else {
            L::syev(&jobz, &uplo, &n, a.data(), &lda, w.data(), work.data(), &lwork, &info, 1, 1);
            L::syevd(&jobz, &uplo, &n, ad.data(), &lda, wd.data(), work.data(), &lwork, iwork.data(), &liwork,
                     &infod, 1, 1);
          }
          outcome o;
          o.add(w), o.add(info), o.add(wd), o.add(infod);
          add_vectors(o, a, order, ld);
          add_vectors(o, ad, order, ld);
          return o;
        });
        for (const char range : {'A', 'I', 'V'}) {
          expect_same_as_reference<T>("syevx" + run + opt("range", range), [&](auto lib) {
            using L = decltype(lib);
            using I = typename L::integer;
            auto a = h0;
            auto w = filled<R>(order), z = filled<T>(ld * order);
            auto work = filled<T>(72 * order), rwork = filled<R>(7 * order);
            auto iwork = integers<I>(5 * order), ifail = integers<I>(order);
            const R vl = R(-0.5), vu = R(0.5), abstol = R(0);
            I n = order, lda = ld, il = 1, iu = std::min<int64_t>(2, order), m = -1, ldz = ld,
              lwork = static_cast<I>(work.size()), info = -99;
            if constexpr (is_complex<T>) {
              L::heevx(&jobz, &range, &uplo, &n, a.data(), &lda, &vl, &vu, &il, &iu, &abstol, &m, w.data(), z.data(),
                       &ldz, work.data(), &lwork, rwork.data(), iwork.data(), ifail.data(), &info, 1, 1, 1);
            } else {
              L::syevx(&jobz, &range, &uplo, &n, a.data(), &lda, &vl, &vu, &il, &iu, &abstol, &m, w.data(), z.data(),
                       &ldz, work.data(), &lwork, iwork.data(), ifail.data(), &info, 1, 1, 1);
            }
            outcome o;
            o.add(m), o.add(info), o.add(w.data(), m);
            add_vectors(o, z, m, ld);
            return o;
          });
        }
        for (const int64_t itype : {1, 2, 3}) {
          expect_same_as_reference<T>("sygvd" + run + " itype=" + std::to_string(itype), [&](auto lib) {
            using L = decltype(lib);
            using I = typename L::integer;
            auto a = h0, b = spd;
            auto w = filled<R>(order);
            auto work = filled<T>(1 + 70 * order + 2 * order * order);
            auto rwork = filled<R>(1 + 5 * order + 2 * order * order);
            auto iwork = integers<I>(3 + 5 * order);
            I it = static_cast<I>(itype), n = order, lda = ld, lwork = static_cast<I>(work.size()),
              lrwork = static_cast<I>(rwork.size()), liwork = static_cast<I>(iwork.size()), info = -99;
            if constexpr (is_complex<T>) {
              L::hegvd(&it, &jobz, &uplo, &n, a.data(), &lda, b.data(), &lda, w.data(), work.data(), &lwork,
                       rwork.data(), &lrwork, iwork.data(), &liwork, &info, 1, 1);
            } else {
              L::sygvd(&it, &jobz, &uplo, &n, a.data(), &lda, b.data(), &lda, w.data(), work.data(), &lwork,
                       iwork.data(), &liwork, &info, 1, 1);
            }
            outcome o;
            o.add(w), o.add(info), o.add(b);
            add_vectors(o, a, order, ld);
            return o;
          });
        }
        for (const char range : {'A', 'I'}) {
          expect_same_as_reference<T>("sygvx" + run + opt("range", range), [&](auto lib) {
            using L = decltype(lib);
            using I = typename L::integer;
            auto a = h0, b = spd;
            auto w = filled<R>(order), z = filled<T>(ld * order);
            auto work = filled<T>(72 * order), rwork = filled<R>(7 * order);
            auto iwork = integers<I>(5 * order), ifail = integers<I>(order);
            const R vl = R(0), vu = R(0), abstol = R(0);
            I it = 1, n = order, lda = ld, il = 1, iu = std::min<int64_t>(2, order), m = -1, ldz = ld,
              lwork = static_cast<I>(work.size()), info = -99;
            if constexpr (is_complex<T>) {
              L::hegvx(&it, &jobz, &range, &uplo, &n, a.data(), &lda, b.data(), &lda, &vl, &vu, &il, &iu, &abstol,
                       &m, w.data(), z.data(), &ldz, work.data(), &lwork, rwork.data(), iwork.data(), ifail.data(),
                       &info, 1, 1, 1);
            } else {
              L::sygvx(&it, &jobz, &range, &uplo, &n, a.data(), &lda, b.data(), &lda, &vl, &vu, &il, &iu, &abstol,
                       &m, w.data(), z.data(), &ldz, work.data(), &lwork, iwork.data(), ifail.data(), &info, 1, 1,
                       1);
            }
            outcome o;
            o.add(m), o.add(info), o.add(w.data(), m);
            add_vectors(o, z, m, ld);
            return o;
          });
        }
      }
      for (const int64_t itype : {1, 2, 3}) {
        expect_same_as_reference<T>("sygst" + at + " itype=" + std::to_string(itype), [&](auto lib) {
          using L = decltype(lib);
          using I = typename L::integer;
          auto a = h0, b = spd;
          I it = static_cast<I>(itype), n = order, lda = ld, info = -99, info2 = -99;
          L::potrf(&uplo, &n, b.data(), &lda, &info, 1);
          CORE_TEST_CALL(L, T, sygst, hegst, &it, &uplo, &n, a.data(), &lda, b.data(), &lda, &info2, 1);
          outcome o;
          o.add(a), o.add(info2);
          return o;
        });
      }
      expect_same_as_reference<T>("sytrf hetrf" + at, [&](auto lib) {
        using L = decltype(lib);
        using I = typename L::integer;
        auto a = h0, ah = h0;
        auto ipiv = integers<I>(order), ipivh = integers<I>(order);
        auto work = filled<T>(64 * (order + 1));
        I n = order, lda = ld, lwork = static_cast<I>(work.size()), info = -99, infoh = -99;
        L::sytrf(&uplo, &n, a.data(), &lda, ipiv.data(), work.data(), &lwork, &info, 1);
        outcome o;
        o.add(a), o.add(ipiv), o.add(info);
        if constexpr (is_complex<T>) {
          L::hetrf(&uplo, &n, ah.data(), &lda, ipivh.data(), work.data(), &lwork, &infoh, 1);
          o.add(ah), o.add(ipivh), o.add(infoh);
        }
        return o;
      });
    }
  }
}

// Every workspace query answers at least 1 in each workspace it sizes, also for empty problems, and
// otherwise what LAPACK answers.
// A copy of a matrix whose last element is the last one before the end of a page; with `guard`, the page
// after it cannot be read, so that a routine reading past its operand faults instead of reading a
// neighbour's memory. Two copies with and without the guard lie at the same address within a page.
template <typename T>
class at_page_end {
 public:
  at_page_end(const std::vector<T>& values, bool guard) : bytes_(values.size() * sizeof(T)) {
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    length_ = ((bytes_ + page - 1) / page + 1) * page;
    base_ = static_cast<char*>(mmap(nullptr, length_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    if (base_ == MAP_FAILED) std::abort();
    if (guard) mprotect(base_ + length_ - page, page, PROT_NONE);
    data_ = reinterpret_cast<T*>(base_ + length_ - page - bytes_);
    std::memcpy(data_, values.data(), bytes_);
  }
  ~at_page_end() { munmap(base_, length_); }
  at_page_end(const at_page_end&) = delete;
  at_page_end& operator=(const at_page_end&) = delete;
  T* data() const { return data_; }
  bool same_bits_as(const at_page_end& other) const {
    return bytes_ == other.bytes_ && std::memcmp(data_, other.data_, bytes_) == 0;
  }

 private:
  size_t bytes_;
  size_t length_ = 0;
  char* base_ = nullptr;
  T* data_ = nullptr;
};

// Routines on matrices that end where readable memory ends: each finishes and leaves the matrix as the same
// call does on ordinary memory, bit for bit. The host library's complex dot products along strided rows read
// one element past the last one they use, so routines that take rows up to the last column (of an upper
// triangle: the inverse from a Cholesky factor, the Hermitian tridiagonal reduction and the eigensolvers
// built on it; of a whole matrix: the bidiagonal and RQ reductions, the singular value decomposition, the
// application of RQ reflectors and the forming of P^H) would read up to a column past the caller's matrix. The
// routines' other matrices (the second matrix of the generalized problems, eigenvectors and singular vectors, the
// matrix reflectors are applied to) end at a page end too. Each case runs in a child process, so that a fault
// fails the case rather than the whole suite.
TYPED_TEST(HostLapack, MatricesEndingWhereReadableMemoryEnds) {
  using T = TypeParam;
  using R = real_t<T>;
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Each routine gets `guard` too, for the copies of its other matrices it places at page ends.
  using routine = void (*)(const char* uplo, int64_t n, T* a, bool guard);
  const std::vector<std::pair<std::string, routine>> cases = {
      {"potri", [](const char* uplo, int64_t n, T* a, bool guard) {
         int64_t info = 0;
         ours::potrf(uplo, &n, a, &n, &info, 1);
         ours::potri(uplo, &n, a, &n, &info, 1);
       }},
      {"sytrd", [](const char* uplo, int64_t n, T* a, bool guard) {
         auto d = filled<R>(n), e = filled<R>(n);
         auto tau = filled<T>(n), work = filled<T>(64 * n);
         int64_t lwork = 64 * n, info = 0;
         if constexpr (is_complex<T>) {
           ours::hetrd(uplo, &n, a, &n, d.data(), e.data(), tau.data(), work.data(), &lwork, &info, 1);
         } else {
           ours::sytrd(uplo, &n, a, &n, d.data(), e.data(), tau.data(), work.data(), &lwork, &info, 1);
         }
       }},
      {"syev", [](const char* uplo, int64_t n, T* a, bool guard) {
         auto w = filled<R>(n), rwork = filled<R>(3 * n);
         auto work = filled<T>(64 * n);
         int64_t lwork = 64 * n, info = 0;
         if constexpr (is_complex<T>) {
           ours::heev("V", uplo, &n, a, &n, w.data(), work.data(), &lwork, rwork.data(), &info, 1, 1);
         } else {
           ours::syev("V", uplo, &n, a, &n, w.data(), work.data(), &lwork, &info, 1, 1);
         }
       }},
      {"syevd", [](const char* uplo, int64_t n, T* a, bool guard) {
         auto w = filled<R>(n), rwork = filled<R>(1 + 5 * n + 2 * n * n);
         auto work = filled<T>(1 + 70 * n + 2 * n * n);
         auto iwork = integers<int64_t>(3 + 5 * n);
         int64_t lwork = 1 + 70 * n + 2 * n * n, lrwork = 1 + 5 * n + 2 * n * n, liwork = 3 + 5 * n, info = 0;
         if constexpr (is_complex<T>) {
           ours::heevd("V", uplo, &n, a, &n, w.data(), work.data(), &lwork, rwork.data(), &lrwork, iwork.data(),
                       &liwork, &info, 1, 1);
         } else {
           ours::syevd("V", uplo, &n, a, &n, w.data(), work.data(), &lwork, iwork.data(), &liwork, &info, 1, 1);
         }
       }},
      {"syevx", [](const char* uplo, int64_t n, T* a, bool guard) {
         auto w = filled<R>(n), rwork = filled<R>(7 * n);
         const at_page_end<T> z(filled<T>(n * n), guard);
         auto work = filled<T>(72 * n);
         auto iwork = integers<int64_t>(5 * n), ifail = integers<int64_t>(n);
         const R vl = R(0), vu = R(0), abstol = R(0);
         int64_t il = 1, iu = n, m = 0, lwork = 72 * n, info = 0;
         if constexpr (is_complex<T>) {
           ours::heevx("V", "A", uplo, &n, a, &n, &vl, &vu, &il, &iu, &abstol, &m, w.data(), z.data(), &n,
                       work.data(), &lwork, rwork.data(), iwork.data(), ifail.data(), &info, 1, 1, 1);
         } else {
           ours::syevx("V", "A", uplo, &n, a, &n, &vl, &vu, &il, &iu, &abstol, &m, w.data(), z.data(), &n,
                       work.data(), &lwork, iwork.data(), ifail.data(), &info, 1, 1, 1);
         }
         std::memcpy(a, z.data(), static_cast<size_t>(n * n) * sizeof(T));
       }},
      {"sygvd", [](const char* uplo, int64_t n, T* a, bool guard) {
         const at_page_end<T> b(hermitian_matrix<T>(n, n, 9, static_cast<double>(n + 1)), guard);
         auto w = filled<R>(n), rwork = filled<R>(1 + 5 * n + 2 * n * n);
         auto work = filled<T>(1 + 70 * n + 2 * n * n);
         auto iwork = integers<int64_t>(3 + 5 * n);
         int64_t itype = 1, lwork = 1 + 70 * n + 2 * n * n, lrwork = 1 + 5 * n + 2 * n * n, liwork = 3 + 5 * n,
                 info = 0;
         if constexpr (is_complex<T>) {
           ours::hegvd(&itype, "V", uplo, &n, a, &n, b.data(), &n, w.data(), work.data(), &lwork, rwork.data(),
                       &lrwork, iwork.data(), &liwork, &info, 1, 1);
         } else {
           ours::sygvd(&itype, "V", uplo, &n, a, &n, b.data(), &n, w.data(), work.data(), &lwork, iwork.data(),
                       &liwork, &info, 1, 1);
         }
       }},
      {"sygvx", [](const char* uplo, int64_t n, T* a, bool guard) {
         const at_page_end<T> b(hermitian_matrix<T>(n, n, 9, static_cast<double>(n + 1)), guard), z(filled<T>(n * n), guard);
         auto w = filled<R>(n), rwork = filled<R>(7 * n);
         auto work = filled<T>(72 * n);
         auto iwork = integers<int64_t>(5 * n), ifail = integers<int64_t>(n);
         const R vl = R(0), vu = R(0), abstol = R(0);
         int64_t itype = 1, il = 1, iu = n, m = 0, lwork = 72 * n, info = 0;
         if constexpr (is_complex<T>) {
           ours::hegvx(&itype, "V", "A", uplo, &n, a, &n, b.data(), &n, &vl, &vu, &il, &iu, &abstol, &m, w.data(),
                       z.data(), &n, work.data(), &lwork, rwork.data(), iwork.data(), ifail.data(), &info, 1, 1, 1);
         } else {
           ours::sygvx(&itype, "V", "A", uplo, &n, a, &n, b.data(), &n, &vl, &vu, &il, &iu, &abstol, &m, w.data(),
                       z.data(), &n, work.data(), &lwork, iwork.data(), ifail.data(), &info, 1, 1, 1);
         }
         std::memcpy(a, z.data(), static_cast<size_t>(n * n) * sizeof(T));
       }},
      // Q of a tridiagonal reduction, formed in place, and applied to C from the left (first pass) or right.
      {"orgtr", [](const char* uplo, int64_t n, T* a, bool guard) {
         auto d = filled<R>(n), e = filled<R>(n);
         auto tau = filled<T>(n), work = filled<T>(64 * n);
         int64_t lwork = 64 * n, info = 0;
         CORE_TEST_CALL(ours, T, sytrd, hetrd, uplo, &n, a, &n, d.data(), e.data(), tau.data(), work.data(), &lwork,
                        &info, 1);
         CORE_TEST_CALL(ours, T, orgtr, ungtr, uplo, &n, a, &n, tau.data(), work.data(), &lwork, &info, 1);
       }},
      {"ormtr", [](const char* uplo, int64_t n, T* a, bool guard) {
         const char trans = conj_trans<T>;
         auto d = filled<R>(n), e = filled<R>(n);
         auto tau = filled<T>(n), work = filled<T>(64 * n);
         const at_page_end<T> c(filled<T>(n * n, T(1)), guard);
         int64_t lwork = 64 * n, info = 0;
         CORE_TEST_CALL(ours, T, sytrd, hetrd, uplo, &n, a, &n, d.data(), e.data(), tau.data(), work.data(), &lwork,
                        &info, 1);
         for (const char* side : {"L", "R"}) {
           CORE_TEST_CALL(ours, T, ormtr, unmtr, side, uplo, &trans, &n, &n, a, &n, tau.data(), c.data(), &n,
                          work.data(), &lwork, &info, 1, 1, 1);
         }
         std::memcpy(a, c.data(), static_cast<size_t>(n * n) * sizeof(T));
       }},
      // Whole matrices; the triangle is not an argument.
      {"gebrd", [](const char*, int64_t n, T* a, bool guard) {
         auto d = filled<R>(n), e = filled<R>(n);
         auto tauq = filled<T>(n), taup = filled<T>(n), work = filled<T>(64 * n);
         int64_t lwork = 64 * n, info = 0;
         ours::gebrd(&n, &n, a, &n, d.data(), e.data(), tauq.data(), taup.data(), work.data(), &lwork, &info);
       }},
      // Square with all singular vectors (first pass), wide with the leading ones (second), where V^H's rows
      // are formed from an LQ factorization; the wide one with the least workspace, so that it bidiagonalizes
      // the triangle of that factorization in u.
      {"gesvd", [](const char* uplo, int64_t n, T* a, bool guard) {
         const bool square = *uplo == 'U';
         int64_t m = square ? n : std::max<int64_t>(1, n / 2);
         const char* job = square ? "A" : "S";
         auto s = filled<R>(n), rwork = filled<R>(5 * n);
         const at_page_end<T> u(filled<T>(m * m), guard), vt(filled<T>((square ? n : m) * n), guard);
         int64_t ldvt = square ? n : m;
         auto work = filled<T>(64 * n);
         const int64_t least = is_complex<T> ? 2 * m + n : std::max(3 * m + n, 5 * m);
         int64_t lwork = square ? 64 * n : least, info = 0;
         if constexpr (is_complex<T>) {
           ours::gesvd(job, job, &m, &n, a, &n, s.data(), u.data(), &m, vt.data(), &ldvt, work.data(), &lwork,
                       rwork.data(), &info, 1, 1);
         } else {
           ours::gesvd(job, job, &m, &n, a, &n, s.data(), u.data(), &m, vt.data(), &ldvt, work.data(), &lwork, &info,
                       1, 1);
         }
         std::memcpy(a, vt.data(), static_cast<size_t>(ldvt * n) * sizeof(T));
       }},
      {"gerqf", [](const char*, int64_t n, T* a, bool guard) {
         auto tau = filled<T>(n), work = filled<T>(64 * n);
         int64_t lwork = 64 * n, info = 0;
         ours::gerqf(&n, &n, a, &n, tau.data(), work.data(), &lwork, &info);
       }},
      // The reflectors of an RQ factorization applied to C from the left (first pass) or right (second).
      {"ormrq", [](const char* uplo, int64_t n, T* a, bool guard) {
         const char* side = *uplo == 'U' ? "L" : "R";
         auto tau = filled<T>(n), work = filled<T>(64 * n);
         const at_page_end<T> c(filled<T>(n * n, T(1)), guard);
         int64_t lwork = 64 * n, info = 0;
         ours::gerqf(&n, &n, a, &n, tau.data(), work.data(), &lwork, &info);
         if constexpr (is_complex<T>) {
           ours::unmrq(side, "C", &n, &n, &n, a, &n, tau.data(), c.data(), &n, work.data(), &lwork, &info, 1, 1);
         } else {
           ours::ormrq(side, "T", &n, &n, &n, a, &n, tau.data(), c.data(), &n, work.data(), &lwork, &info, 1, 1);
         }
         std::memcpy(a, c.data(), static_cast<size_t>(n * n) * sizeof(T));
       }},
      // P^H of a bidiagonal reduction, formed in place from its row reflectors.
      {"orgbr", [](const char*, int64_t n, T* a, bool guard) {
         auto d = filled<R>(n), e = filled<R>(n);
         auto tauq = filled<T>(n), taup = filled<T>(n), work = filled<T>(64 * n);
         int64_t lwork = 64 * n, info = 0;
         ours::gebrd(&n, &n, a, &n, d.data(), e.data(), tauq.data(), taup.data(), work.data(), &lwork, &info);
         if constexpr (is_complex<T>) {
           ours::ungbr("P", &n, &n, &n, a, &n, taup.data(), work.data(), &lwork, &info, 1);
         } else {
           ours::orgbr("P", &n, &n, &n, a, &n, taup.data(), work.data(), &lwork, &info, 1);
         }
       }},
  };
  for (const auto& [name, run] : cases) {
    SCOPED_TRACE(name);
    const auto in_child = [&, &run = run] {
      bool same = true;
      for (const char* uplo : {"U", "L"}) {
        for (const int64_t n : {2, 5, 33, 70}) {
          const std::vector<T> a0 = hermitian_matrix<T>(n, n, 5, static_cast<double>(n + 1));
          const at_page_end<T> plain(a0, false), edge(a0, true);
          run(uplo, n, plain.data(), false);
          run(uplo, n, edge.data(), true);
          same = same && edge.same_bits_as(plain);
        }
      }
      std::exit(same ? 0 : 1);
    };
    EXPECT_EXIT(in_child(), ::testing::ExitedWithCode(0), "");
  }
}

// The singular value decomposition at leading dimensions of a multiple of 512 bytes (512 itself and a whole
// page), where the core works on copies at a padded leading dimension: the same factors as the reference at the
// caller's, U and V^H (in A for job 'O') written back, and the rows between the matrices' ends and their leading
// dimensions left alone.
TYPED_TEST(HostLapack, SingularValuesAtLeadingDimensionsOfCacheSetStrides) {
  using T = TypeParam;
  using R = real_t<T>;
  const struct {
    int64_t m, n;
    char jobu, jobvt;
    int64_t bytes;  // of the leading dimension
  } cases[] = {{20, 12, 'S', 'S', 512},  {12, 20, 'A', 'A', 512},  {20, 12, 'O', 'S', 512},
               {12, 20, 'S', 'O', 4096}, {16, 16, 'N', 'A', 4096}, {20, 12, 'S', 'S', 4096}};
  for (const auto& c : cases) {
    const int64_t ld = c.bytes / static_cast<int64_t>(sizeof(T));
    const auto a0 = random_matrix<T>(c.m, c.n, ld, 63);
    const int64_t k = std::min(c.m, c.n);
    const std::string what = "gesvd " + std::to_string(c.m) + "x" + std::to_string(c.n) + " ld " +
                             std::to_string(ld) + opt("jobu", c.jobu) + opt("jobvt", c.jobvt);
    expect_same_as_reference<T>(what, [&](auto lib) {
      using L = decltype(lib);
      using I = typename L::integer;
      auto a = a0;
      auto sv = filled<R>(k), rwork = filled<R>(5 * k);
      auto u = filled<T>(ld * c.m), vt = filled<T>(ld * c.n), work = filled<T>(64 * (c.m + c.n));
      I m = c.m, n = c.n, lda = ld, ldu = ld, ldvt = ld, lwork = static_cast<I>(work.size()), info = -99;
      if constexpr (is_complex<T>) {
        L::gesvd(&c.jobu, &c.jobvt, &m, &n, a.data(), &lda, sv.data(), u.data(), &ldu, vt.data(), &ldvt,
                 work.data(), &lwork, rwork.data(), &info, 1, 1);
      } else {
        L::gesvd(&c.jobu, &c.jobvt, &m, &n, a.data(), &lda, sv.data(), u.data(), &ldu, vt.data(), &ldvt,
                 work.data(), &lwork, &info, 1, 1);
      }
      outcome o;
      o.add(sv), o.add(info);
      // Rows below each matrix stay as they were.
      int64_t untouched = 0;
      for (const auto* v : {&a, &u, &vt})
        for (size_t i = 0; i < v->size(); ++i) untouched += int64_t(i) % ld >= c.m + 1 && (*v)[i] == T(-3);
      o.add(untouched);
      // U (in A for jobu 'O') and V^H (in A for jobvt 'O'), each pair up to a common phase.
      auto& uu = c.jobu == 'O' ? a : u;
      auto& vv = c.jobvt == 'O' ? a : vt;
      if (c.jobu != 'N') {
        fix_phases(uu, c.m, k, ld, &vv, ld, c.n);
        for (int64_t j = 0; j < k; ++j) o.add(&uu[j * ld], c.m);
      }
      for (int64_t col = 0; col < c.n; ++col) o.add(&vv[col * ld], k);
      return o;
    });
  }
}

// Workspaces of exactly the length the query answers, ending where readable memory ends. The complex Hermitian
// tridiagonal reduction and the eigensolvers (divide and conquer too) that keep its block of rows in their
// workspace, of an upper triangle, and the indefinite factorizations of either triangle read up to n elements past
// the last column of that block (the host library's strided complex dot products); each call finishes and gives
// the same bits as on ordinary memory. In a child process per case, so that a fault fails the case.
TYPED_TEST(HostLapack, WorkspacesOfTheAnsweredLengthEndingWhereReadableMemoryEnds) {
  using T = TypeParam;
  using R = real_t<T>;
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Each case runs the routine on a, with `work` of `lwork` elements (lwork -1: the query into work[0]).
  using routine = void (*)(const char* uplo, int64_t n, T* a, T* work, int64_t lwork);
  const std::vector<std::pair<std::string, routine>> cases = {
      {"sytrd", [](const char* uplo, int64_t n, T* a, T* work, int64_t lwork) {
         auto d = filled<R>(n), e = filled<R>(n);
         auto tau = filled<T>(n);
         int64_t info = 0;
         CORE_TEST_CALL(ours, T, sytrd, hetrd, uplo, &n, a, &n, d.data(), e.data(), tau.data(), work, &lwork, &info,
                        1);
       }},
      {"sytrf", [](const char* uplo, int64_t n, T* a, T* work, int64_t lwork) {
         auto ipiv = integers<int64_t>(n);
         int64_t info = 0;
         ours::sytrf(uplo, &n, a, &n, ipiv.data(), work, &lwork, &info, 1);
       }},
      {"hetrf", [](const char* uplo, int64_t n, T* a, T* work, int64_t lwork) {
         auto ipiv = integers<int64_t>(n);
         int64_t info = 0;
         CORE_TEST_CALL(ours, T, sytrf, hetrf, uplo, &n, a, &n, ipiv.data(), work, &lwork, &info, 1);
       }},
      {"syev", [](const char* uplo, int64_t n, T* a, T* work, int64_t lwork) {
         auto w = filled<R>(n), rwork = filled<R>(3 * n);
         int64_t info = 0;
         if constexpr (is_complex<T>) {
           ours::heev("V", uplo, &n, a, &n, w.data(), work, &lwork, rwork.data(), &info, 1, 1);
         } else {
           ours::syev("V", uplo, &n, a, &n, w.data(), work, &lwork, &info, 1, 1);
         }
       }},
      {"syevd", [](const char* uplo, int64_t n, T* a, T* work, int64_t lwork) {
         int64_t lrwork = 1 + 5 * n + 2 * n * n, liwork = 3 + 5 * n, info = 0;
         auto w = filled<R>(n), rwork = filled<R>(lrwork);
         auto iwork = integers<int64_t>(liwork);
         if constexpr (is_complex<T>) {
           ours::heevd("N", uplo, &n, a, &n, w.data(), work, &lwork, rwork.data(), &lrwork, iwork.data(), &liwork,
                       &info, 1, 1);
         } else {
           ours::syevd("N", uplo, &n, a, &n, w.data(), work, &lwork, iwork.data(), &liwork, &info, 1, 1);
         }
       }},
      {"sygvd", [](const char* uplo, int64_t n, T* a, T* work, int64_t lwork) {
         auto b = hermitian_matrix<T>(n, n, 9, static_cast<double>(n + 1));
         int64_t itype = 1, lrwork = 1 + 5 * n + 2 * n * n, liwork = 3 + 5 * n, info = 0;
         auto w = filled<R>(n), rwork = filled<R>(lrwork);
         auto iwork = integers<int64_t>(liwork);
         if constexpr (is_complex<T>) {
           ours::hegvd(&itype, "N", uplo, &n, a, &n, b.data(), &n, w.data(), work, &lwork, rwork.data(), &lrwork,
                       iwork.data(), &liwork, &info, 1, 1);
         } else {
           ours::sygvd(&itype, "N", uplo, &n, a, &n, b.data(), &n, w.data(), work, &lwork, iwork.data(), &liwork,
                       &info, 1, 1);
         }
       }},
      {"syevx", [](const char* uplo, int64_t n, T* a, T* work, int64_t lwork) {
         auto w = filled<R>(n), rwork = filled<R>(7 * n);
         auto z = filled<T>(n * n);
         auto iwork = integers<int64_t>(5 * n), ifail = integers<int64_t>(n);
         const R vl = R(0), vu = R(0), abstol = R(0);
         int64_t il = 1, iu = n, m = 0, info = 0;
         if constexpr (is_complex<T>) {
           ours::heevx("V", "A", uplo, &n, a, &n, &vl, &vu, &il, &iu, &abstol, &m, w.data(), z.data(), &n, work,
                       &lwork, rwork.data(), iwork.data(), ifail.data(), &info, 1, 1, 1);
         } else {
           ours::syevx("V", "A", uplo, &n, a, &n, &vl, &vu, &il, &iu, &abstol, &m, w.data(), z.data(), &n, work,
                       &lwork, iwork.data(), ifail.data(), &info, 1, 1, 1);
         }
         if (lwork != -1) std::memcpy(a, z.data(), static_cast<size_t>(n * n) * sizeof(T));
       }},
      {"sygvx", [](const char* uplo, int64_t n, T* a, T* work, int64_t lwork) {
         auto b = hermitian_matrix<T>(n, n, 9, static_cast<double>(n + 1));
         auto w = filled<R>(n), rwork = filled<R>(7 * n);
         auto z = filled<T>(n * n);
         auto iwork = integers<int64_t>(5 * n), ifail = integers<int64_t>(n);
         const R vl = R(0), vu = R(0), abstol = R(0);
         int64_t itype = 1, il = 1, iu = n, m = 0, info = 0;
         if constexpr (is_complex<T>) {
           ours::hegvx(&itype, "V", "A", uplo, &n, a, &n, b.data(), &n, &vl, &vu, &il, &iu, &abstol, &m, w.data(),
                       z.data(), &n, work, &lwork, rwork.data(), iwork.data(), ifail.data(), &info, 1, 1, 1);
         } else {
           ours::sygvx(&itype, "V", "A", uplo, &n, a, &n, b.data(), &n, &vl, &vu, &il, &iu, &abstol, &m, w.data(),
                       z.data(), &n, work, &lwork, iwork.data(), ifail.data(), &info, 1, 1, 1);
         }
         if (lwork != -1) std::memcpy(a, z.data(), static_cast<size_t>(n * n) * sizeof(T));
       }},
  };
  for (const auto& [name, run] : cases) {
    SCOPED_TRACE(name);
    const auto in_child = [&, &run = run] {
      bool same = true;
      for (const char* uplo : {"U", "L"}) {
        for (const int64_t n : {5, 33, 70, 130}) {
          std::vector<T> a0 = hermitian_matrix<T>(n, n, 5, static_cast<double>(n + 1));
          T answer{};
          run(uplo, n, a0.data(), &answer, -1);
          const int64_t lwork = static_cast<int64_t>(std::real(answer));
          const at_page_end<T> plain(a0, false), edge(a0, true);
          const at_page_end<T> plain_work(filled<T>(lwork), false), edge_work(filled<T>(lwork), true);
          run(uplo, n, plain.data(), plain_work.data(), lwork);
          run(uplo, n, edge.data(), edge_work.data(), lwork);
          same = same && edge.same_bits_as(plain);
        }
      }
      std::exit(same ? 0 : 1);
    };
    EXPECT_EXIT(in_child(), ::testing::ExitedWithCode(0), "");
  }
}

// A rows x cols matrix at leading dimension ld in a mapping of its span alone, committed only where it is
// touched (a block of a much larger matrix), with `band` guard elements before and after each column where the
// gaps between columns hold them.
template <typename T>
class spread_matrix {
 public:
  static constexpr int64_t band = 8;
  spread_matrix(const std::vector<T>& compact, int64_t rows, int64_t cols, int64_t ld)
      : rows_(rows), cols_(cols), ld_(ld), bytes_(static_cast<size_t>(2 * band + ld * (cols - 1) + rows) * sizeof(T)) {
    base_ = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (base_ == MAP_FAILED) std::abort();
    for (int64_t j = 0; j < cols; ++j) {
      T* c = data() + j * ld;
      if (banded()) std::fill(c - band, c, guard());
      std::copy(compact.begin() + j * rows, compact.begin() + (j + 1) * rows, c);
      if (banded()) std::fill(c + rows, c + rows + band, guard());
    }
  }
  ~spread_matrix() { munmap(base_, bytes_); }
  spread_matrix(const spread_matrix&) = delete;
  spread_matrix& operator=(const spread_matrix&) = delete;
  T* data() const { return static_cast<T*>(base_) + band; }
  std::vector<T> compact() const {
    std::vector<T> out(static_cast<size_t>(rows_ * cols_));
    for (int64_t j = 0; j < cols_; ++j) std::copy(data() + j * ld_, data() + j * ld_ + rows_, out.begin() + j * rows_);
    return out;
  }
  bool bands_intact() const {
    if (!banded()) return false;
    for (int64_t j = 0; j < cols_; ++j)
      for (int64_t i = 1; i <= band; ++i)
        if (!(data()[j * ld_ - i] == guard()) || !(data()[j * ld_ + rows_ + i - 1] == guard())) return false;
    return true;
  }

 private:
  bool banded() const { return ld_ - rows_ >= 2 * band; }
  static T guard() {
    if constexpr (is_complex<T>) {
      return T(-4242.5, 17.25);
    } else {
      return T(-4242.5);
    }
  }
  int64_t rows_, cols_, ld_;
  size_t bytes_;
  void* base_ = nullptr;
};

// Kilobytes of the process's memory at `key` of /proc/self/status (VmRSS: resident now; VmHWM: its peak).
int64_t status_kib(const char* key) {
  std::ifstream status("/proc/self/status");
  const std::string prefix = std::string(key) + ":";
  for (std::string line; std::getline(status, line);)
    if (line.compare(0, prefix.size(), prefix) == 0) return std::stoll(line.substr(prefix.size()));
  return -1;
}

// The calls whose complex forms the core runs on a guard copy: each runs on the rows x cols matrix at a
// (leading dimension ld) with workspaces of its own of the lengths LAPACK documents, and leaves its results in a;
// `factor`, when there is one, makes its input from a compact matrix first.
template <typename T>
struct guarded_call {
  const char* name;
  int64_t rows, cols;
  void (*run)(T* a, int64_t ld, int64_t m, int64_t n);
  void (*factor)(T* a, int64_t n) = nullptr;
};
template <typename T>
std::vector<guarded_call<T>> guarded_calls() {
  using R = real_t<T>;
  return {
      {"potri U", 5, 5,
       [](T* a, int64_t ld, int64_t, int64_t n) {
         int64_t info = 0;
         ours::potri("U", &n, a, &ld, &info, 1);
       },
       [](T* a, int64_t n) {
         int64_t info = 0;
         ours::potrf("U", &n, a, &n, &info, 1);
       }},
      // From order 33 the reduction blocks and reads past the matrix; the eigenvectors overwrite it.
      {"syevd V U", 40, 40, [](T* a, int64_t ld, int64_t, int64_t n) {
         int64_t lwork = 1 + 6 * n + 2 * n * n, lrwork = 1 + 5 * n + 2 * n * n, liwork = 3 + 5 * n, info = 0;
         auto w = filled<R>(n), rwork = filled<R>(lrwork);
         auto work = filled<T>(lwork);
         auto iwork = integers<int64_t>(liwork);
         if constexpr (is_complex<T>) {
           ours::heevd("V", "U", &n, a, &ld, w.data(), work.data(), &lwork, rwork.data(), &lrwork, iwork.data(),
                       &liwork, &info, 1, 1);
         } else {
           ours::syevd("V", "U", &n, a, &ld, w.data(), work.data(), &lwork, iwork.data(), &liwork, &info, 1, 1);
         }
       }},
      // Tall: the RQ factorization reads down to the last row of the column past the matrix.
      {"gerqf", 3, 2, [](T* a, int64_t ld, int64_t m, int64_t n) {
         auto tau = filled<T>(2), work = filled<T>(64);
         int64_t lwork = 64, info = 0;
         ours::gerqf(&m, &n, a, &ld, tau.data(), work.data(), &lwork, &info);
       }},
      // Wide, all singular vectors: A's copy with room, and U's and V^H's (compact already).
      {"gesvd A A", 12, 20, [](T* a, int64_t ld, int64_t m, int64_t n) {
         auto s = filled<R>(m), rwork = filled<R>(5 * m);
         auto u = filled<T>(m * m), vt = filled<T>(n * n), work = filled<T>(64 * (m + n));
         int64_t lwork = 64 * (m + n), info = 0;
         if constexpr (is_complex<T>) {
           ours::gesvd("A", "A", &m, &n, a, &ld, s.data(), u.data(), &m, vt.data(), &n, work.data(), &lwork,
                       rwork.data(), &info, 1, 1);
         } else {
           ours::gesvd("A", "A", &m, &n, a, &ld, s.data(), u.data(), &m, vt.data(), &n, work.data(), &lwork, &info,
                       1, 1);
         }
         // The singular values over A, which the call leaves overwritten.
         for (int64_t i = 0; i < m; ++i) a[i] = T(s[static_cast<size_t>(i)]);
       }},
  };
}

// The input of call c at leading dimension c.rows: the leading block of a Hermitian positive definite matrix.
template <typename T>
std::vector<T> input_of(const guarded_call<T>& c, unsigned seed) {
  const int64_t order = std::max(c.rows, c.cols);
  const std::vector<T> whole = hermitian_matrix<T>(order, order, seed, static_cast<double>(order + 1));
  std::vector<T> block(static_cast<size_t>(c.rows * c.cols));
  for (int64_t j = 0; j < c.cols; ++j)
    for (int64_t i = 0; i < c.rows; ++i) block[i + j * c.rows] = whole[i + j * order];
  if (c.factor != nullptr) c.factor(block.data(), c.cols);
  return block;
}

// A block of a much larger matrix (its leading dimension 2^22 + 64, the columns in a mapping committed only where
// touched): the core's guard copy holds the block's elements at a compact leading dimension with room for the
// read past, not the block's span with a spare column of the caller's leading dimension. The call gives the bits
// the same call gives on the block at that compact leading dimension (each column at the same alignment), leaves
// the elements between the columns alone, and adds a few blocks' worth of resident memory at its peak.
TYPED_TEST(HostLapack, BlocksOfALargeMatrixRunOnCompactGuardCopies) {
  using T = TypeParam;
  constexpr int64_t far_ld = (int64_t{1} << 22) + 64;
  for (const guarded_call<T>& c : guarded_calls<T>()) {
    SCOPED_TRACE(c.name);
    const int64_t ld = tavrin::qorv::lapack::internal::compact_ld<T>(c.rows, far_ld);
    const std::vector<T> block = input_of(c, 21);
    const spread_matrix<T> near(block, c.rows, c.cols, ld), far(block, c.rows, c.cols, far_ld);
    c.run(near.data(), ld, c.rows, c.cols);
    std::ofstream("/proc/self/clear_refs") << "5";
    const int64_t before = status_kib("VmRSS");
    c.run(far.data(), far_ld, c.rows, c.cols);
    const int64_t growth = (status_kib("VmHWM") - before) * 1024;
    EXPECT_TRUE(far.compact() == near.compact());
    EXPECT_TRUE(far.bands_intact());
    // A spare column at the caller's leading dimension alone would be 32 MiB or more.
    EXPECT_LE(growth, int64_t{8} << 20);
  }
}

// A guard copy that cannot be had (the core's allocation failure switch): the host library does not run where it
// would read past the caller's memory. The call throws std::bad_alloc, leaves the matrix as it was, and counts
// among the calls that could not run. Real types need no guard copy and run.
TYPED_TEST(HostLapack, GuardCopiesThatCannotBeHadFailTheCall) {
  using T = TypeParam;
  for (const guarded_call<T>& c : guarded_calls<T>()) {
    SCOPED_TRACE(c.name);
    const std::vector<T> a0 = input_of(c, 31);
    std::vector<T> a = a0;
    const uint64_t failures = qorv_serv_host_library_failures();
    bool threw = false;
    qorv_core_test_fail_next_mallocs(1);
    try {
      c.run(a.data(), c.rows, c.rows, c.cols);
    } catch (const std::bad_alloc&) {
      threw = true;
    }
    qorv_core_test_fail_next_mallocs(0);
    EXPECT_EQ(threw, is_complex<T>);
    EXPECT_EQ(qorv_serv_host_library_failures() - failures, is_complex<T> ? 1u : 0u);
    if (is_complex<T>) {
      EXPECT_TRUE(a == a0);
    }
  }
  // A workspace of the answered length whose copy with room cannot be had (the indefinite factorization of a
  // lower triangle reads past its workspace, never past its matrix).
  if constexpr (is_complex<T>) {
    const int64_t n = 40;
    std::vector<T> a = hermitian_matrix<T>(n, n, 5, 0.0);
    const std::vector<T> a0 = a;
    auto ipiv = integers<int64_t>(n);
    T answer{};
    int64_t lwork = -1, info = 0;
    ours::sytrf("L", &n, a.data(), &n, ipiv.data(), &answer, &lwork, &info, 1);
    lwork = static_cast<int64_t>(std::real(answer));
    auto work = filled<T>(lwork);
    qorv_core_test_fail_next_mallocs(1);
    EXPECT_THROW(ours::sytrf("L", &n, a.data(), &n, ipiv.data(), work.data(), &lwork, &info, 1), std::bad_alloc);
    qorv_core_test_fail_next_mallocs(0);
    EXPECT_TRUE(a == a0);
  }
  // A copy that only keeps the singular value decomposition's rotations off a leading dimension of whole pages is
  // not needed to run right: without it the call runs on the caller's matrix.
  if constexpr (!is_complex<T>) {
    const int64_t n = 16, ld = 4096 / static_cast<int64_t>(sizeof(T));
    const std::vector<T> a0 = random_matrix<T>(n, n, ld, 41);
    const auto values = [&](bool starved) {
      std::vector<T> a = a0, s = filled<T>(n), u = filled<T>(ld * n), vt = filled<T>(ld * n), work = filled<T>(64 * n);
      int64_t m = n, cols = n, lda = ld, lwork = 64 * n, info = -99;
      qorv_core_test_fail_next_mallocs(starved ? 1 : 0);
      ours::gesvd("S", "S", &m, &cols, a.data(), &lda, s.data(), u.data(), &lda, vt.data(), &lda, work.data(), &lwork,
                  &info, 1, 1);
      qorv_core_test_fail_next_mallocs(0);
      EXPECT_EQ(info, 0);
      outcome o;
      o.add(s);
      return o;
    };
    const uint64_t failures = qorv_serv_host_library_failures();
    expect_agree(values(true), values(false), 16 * n * eps<T>, "gesvd S S on a starved copy");
    EXPECT_EQ(qorv_serv_host_library_failures(), failures);
  }
}

TYPED_TEST(HostLapack, WorkspaceQueriesAnswerAtLeastOne) {
  using T = TypeParam;
  using R = real_t<T>;
  const char ct = conj_trans<T>;
  for (const int64_t order : {0, 5}) {
    SCOPED_TRACE("n=" + std::to_string(order));
    const QORV_INT n = order, lda = std::max<int64_t>(1, order), query = -1, one = 1;
    T work{};
    R rwork{};
    QORV_INT iwork = 0, info = 0, m = 0, ipiv = 0, ifail = 0;
    T a{}, tau{};
    R d{}, vl = 0, vu = 1, abstol = 0;
    auto answers = [&](const char* routine, auto call) {
      work = T(-7), rwork = R(-7), iwork = -7, info = -99;
      call();
      EXPECT_EQ(info, 0) << routine;
      EXPECT_GE(std::real(work), 1) << routine;
    };
    answers("getri", [&] { ours::getri(&n, &a, &lda, &ipiv, &work, &query, &info); });
    answers("geqrf", [&] { ours::geqrf(&n, &n, &a, &lda, &tau, &work, &query, &info); });
    answers("gerqf", [&] { ours::gerqf(&n, &n, &a, &lda, &tau, &work, &query, &info); });
    answers("gels", [&] { ours::gels("N", &n, &n, &one, &a, &lda, &a, &lda, &work, &query, &info, 1); });
    answers("gebrd", [&] { ours::gebrd(&n, &n, &a, &lda, &d, &d, &tau, &tau, &work, &query, &info); });
    answers("sytrf", [&] { ours::sytrf("U", &n, &a, &lda, &ipiv, &work, &query, &info, 1); });
    answers("orgqr", [&] { CORE_TEST_CALL(ours, T, orgqr, ungqr, &n, &n, &n, &a, &lda, &tau, &work, &query, &info); });
    answers("ormqr", [&] {
      CORE_TEST_CALL(ours, T, ormqr, unmqr, "L", &ct, &n, &n, &n, &a, &lda, &tau, &a, &lda, &work, &query, &info, 1, 1);
    });
    answers("orgbr", [&] {
      CORE_TEST_CALL(ours, T, orgbr, ungbr, "Q", &n, &n, &n, &a, &lda, &tau, &work, &query, &info, 1);
    });
    answers("orgtr", [&] { CORE_TEST_CALL(ours, T, orgtr, ungtr, "U", &n, &a, &lda, &tau, &work, &query, &info, 1); });
    answers("ormtr", [&] {
      CORE_TEST_CALL(ours, T, ormtr, unmtr, "L", "U", "N", &n, &n, &a, &lda, &tau, &a, &lda, &work, &query, &info, 1, 1,
                     1);
    });
    answers("sytrd", [&] { CORE_TEST_CALL(ours, T, sytrd, hetrd, "U", &n, &a, &lda, &d, &d, &tau, &work, &query, &info, 1); });
    if constexpr (is_complex<T>) {
      answers("gesvd", [&] {
        ours::gesvd("N", "N", &n, &n, &a, &lda, &d, &a, &lda, &a, &lda, &work, &query, &rwork, &info, 1, 1);
      });
      answers("heev", [&] { ours::heev("V", "U", &n, &a, &lda, &d, &work, &query, &rwork, &info, 1, 1); });
      answers("heevd", [&] {
        ours::heevd("V", "U", &n, &a, &lda, &d, &work, &query, &rwork, &query, &iwork, &query, &info, 1, 1);
        EXPECT_GE(rwork, 1);
        EXPECT_GE(iwork, 1);
      });
      answers("heevx", [&] {
        ours::heevx("V", "A", "U", &n, &a, &lda, &vl, &vu, &one, &n, &abstol, &m, &d, &a, &lda, &work, &query, &rwork,
                    &iwork, &ifail, &info, 1, 1, 1);
      });
      answers("hegvd", [&] {
        ours::hegvd(&one, "V", "U", &n, &a, &lda, &a, &lda, &d, &work, &query, &rwork, &query, &iwork, &query, &info,
                    1, 1);
        EXPECT_GE(rwork, 1);
        EXPECT_GE(iwork, 1);
      });
      answers("hegvx", [&] {
        ours::hegvx(&one, "V", "A", "U", &n, &a, &lda, &a, &lda, &vl, &vu, &one, &n, &abstol, &m, &d, &a, &lda, &work,
                    &query, &rwork, &iwork, &ifail, &info, 1, 1, 1);
      });
    } else {
      answers("gesvd", [&] {
        ours::gesvd("N", "N", &n, &n, &a, &lda, &d, &a, &lda, &a, &lda, &work, &query, &info, 1, 1);
      });
      answers("syev", [&] { ours::syev("V", "U", &n, &a, &lda, &d, &work, &query, &info, 1, 1); });
      answers("syevd", [&] {
        ours::syevd("V", "U", &n, &a, &lda, &d, &work, &query, &iwork, &query, &info, 1, 1);
        EXPECT_GE(iwork, 1);
      });
      answers("syevx", [&] {
        ours::syevx("V", "A", "U", &n, &a, &lda, &vl, &vu, &one, &n, &abstol, &m, &d, &a, &lda, &work, &query, &iwork,
                    &ifail, &info, 1, 1, 1);
      });
      answers("sygvd", [&] {
        ours::sygvd(&one, "V", "U", &n, &a, &lda, &a, &lda, &d, &work, &query, &iwork, &query, &info, 1, 1);
        EXPECT_GE(iwork, 1);
      });
      answers("sygvx", [&] {
        ours::sygvx(&one, "V", "A", "U", &n, &a, &lda, &a, &lda, &vl, &vu, &one, &n, &abstol, &m, &d, &a, &lda, &work,
                    &query, &iwork, &ifail, &info, 1, 1, 1);
      });
    }
  }
}

// A call with an illegal argument at `position` (0 for a BLAS routine, which has no info to set) on the operands
// of its test, which names them as the call's own variables (a plain function for each call rather than a
// capturing closure: there are many of them, in four types).
template <typename Operands>
struct illegal_call {
  const char* what;
  QORV_INT position;
  void (*call)(Operands&);
};

// An illegal argument gives minus its position, leaves the operands alone and prints nothing (LAPACK's
// own handler would print, and the reference one would end the process).
TYPED_TEST(HostLapack, IllegalArgumentsReportQuietly) {
  using T = TypeParam;
  // The operands of every call below, which names them as the calls' own variables (a plain function
  // for each call rather than a capturing closure: there are many of them, in four types).
  struct operands {
    std::vector<T> a, work;
    std::vector<QORV_INT> ipiv;
    QORV_INT info;
    T alpha;
    QORV_INT two, minus, zero, one;
  };
  operands x{random_matrix<T>(2, 2, 2, 81), std::vector<T>(16), std::vector<QORV_INT>(2, 1), 0, T(1), 2, -1, 0, 1};
  const auto a0 = x.a;
  using bad_call = illegal_call<operands>;
#define CORE_TEST_BAD_CALL(what, position, ...)                                      \
  bad_call {                                                                         \
    what, position, [](operands& ops) {                                              \
      auto& [a, work, ipiv, info, alpha, two, minus, zero, one] = ops;               \
      __VA_ARGS__;                                                                   \
    }                                                                                \
  }
  const std::vector<bad_call> calls = {
      CORE_TEST_BAD_CALL("getrf m<0", 1, ours::getrf(&minus, &two, a.data(), &two, ipiv.data(), &info)),
      CORE_TEST_BAD_CALL("getrf lda<m", 4, ours::getrf(&two, &two, a.data(), &one, ipiv.data(), &info)),
      CORE_TEST_BAD_CALL("getrs trans", 1,
                         ours::getrs("X", &two, &one, a.data(), &two, ipiv.data(), a.data(), &two, &info, 1)),
      CORE_TEST_BAD_CALL("getrs ldb", 8,
                         ours::getrs("N", &two, &one, a.data(), &two, ipiv.data(), a.data(), &one, &info, 1)),
      CORE_TEST_BAD_CALL("getrs n<0", 2,
                         ours::getrs("T", &minus, &one, a.data(), &two, ipiv.data(), a.data(), &two, &info, 1)),
      CORE_TEST_BAD_CALL("getrs lda", 5,
                         ours::getrs("C", &two, &one, a.data(), &one, ipiv.data(), a.data(), &two, &info, 1)),
      CORE_TEST_BAD_CALL("getrs conjugate only", 1,
                         ours::getrs("R", &two, &one, a.data(), &two, ipiv.data(), a.data(), &two, &info, 1)),
      CORE_TEST_BAD_CALL("potrf uplo", 1, ours::potrf("X", &two, a.data(), &two, &info, 1)),
      CORE_TEST_BAD_CALL("potri n<0", 2, ours::potri("U", &minus, a.data(), &two, &info, 1)),
      CORE_TEST_BAD_CALL("trtri diag", 2, ours::trtri("U", "X", &two, a.data(), &two, &info, 1, 1)),
      CORE_TEST_BAD_CALL("trtrs trans", 2,
                         ours::trtrs("U", "X", "N", &two, &one, a.data(), &two, a.data(), &two, &info, 1, 1, 1)),
      CORE_TEST_BAD_CALL("trtrs conjugate only", 2,
                         ours::trtrs("U", "R", "N", &two, &one, a.data(), &two, a.data(), &two, &info, 1, 1, 1)),
      CORE_TEST_BAD_CALL("trtrs uplo", 1,
                         ours::trtrs("X", "n", "u", &two, &one, a.data(), &two, a.data(), &two, &info, 1, 1, 1)),
      CORE_TEST_BAD_CALL("trtrs ldb", 9,
                         ours::trtrs("l", "t", "n", &two, &one, a.data(), &two, a.data(), &one, &info, 1, 1, 1)),
      CORE_TEST_BAD_CALL("geqrf lwork", 7,
                         ours::geqrf(&two, &two, a.data(), &two, work.data(), work.data(), &zero, &info)),
      CORE_TEST_BAD_CALL("getri lda", 3, ours::getri(&two, a.data(), &one, ipiv.data(), work.data(), &two, &info)),
      CORE_TEST_BAD_CALL("lacpy m<0", 0, ours::lacpy("A", &minus, &two, a.data(), &two, a.data(), &two, 1)),
      CORE_TEST_BAD_CALL("sytrf uplo", 1,
                         ours::sytrf("X", &two, a.data(), &two, ipiv.data(), work.data(), &two, &info, 1)),
      CORE_TEST_BAD_CALL("gesv nrhs<0", 2,
                         ours::gesv(&two, &minus, a.data(), &two, ipiv.data(), a.data(), &two, &info)),
      CORE_TEST_BAD_CALL("gemm transa", 0,
                         ours::gemm("X", "N", &two, &two, &two, &alpha, a.data(), &two, a.data(), &two, &alpha,
                                    a.data(), &two, 1, 1)),
      CORE_TEST_BAD_CALL("trsm lda", 0,
                         ours::trsm("L", "U", "N", "N", &two, &two, &alpha, a.data(), &one, a.data(), &two, 1, 1, 1,
                                    1)),
  };
#undef CORE_TEST_BAD_CALL
  for (const bad_call& c : calls) {
    x.info = 12345;
    expect_quiet(c.what, [&] { c.call(x); });
    if (c.position != 0) {
      EXPECT_EQ(x.info, -c.position) << c.what;
    }
    EXPECT_EQ(x.a, a0) << c.what;
  }
}

// Large calls of every family that a thread pool speeds up run in the host library's threaded copy when the cores
// are free, and an illegal argument there comes back as minus its position and prints nothing, as on one core
// (the copy's own handler prints). Each illegal call has sizes large enough for the threaded copy and returns at
// its checks (the workspace cases take the lower triangle: the core copies a complex upper one, whose storage
// these tiny operands do not have, before the call); one legal factorization there agrees with the reference.
TYPED_TEST(HostLapack, LargeCallsRunThreadedAndReportQuietly) {
  using T = TypeParam;
  using R = real_t<T>;
  if (qorv_core_test_team_symbol("dgemm_") == nullptr) GTEST_SKIP() << "no threaded copy in this build";
  const int previous = qorv_core_test_whole_machine(1);
  if (qorv_core_test_cores_for(1e12) < 2) {
    qorv_core_test_whole_machine(previous);
    GTEST_SKIP() << "one processor: every call runs on it";
  }
  struct operands {
    std::vector<T> a;
    std::vector<R> r;
    std::vector<QORV_INT> ints;
    QORV_INT info, n, one, two;
    R real;
    T alpha;
  };
  operands x{std::vector<T>(64), std::vector<R>(64), std::vector<QORV_INT>(64), 0, 2000, 1, 2, R(0), T(1)};
  using bad_call = illegal_call<operands>;
#define CORE_TEST_BAD_CALL(what, position, ...)                            \
  bad_call {                                                               \
    what, position, [](operands& ops) {                                    \
      auto& [a, r, ints, info, n, one, two, real, alpha] = ops;            \
      T* p = a.data();                                                     \
      R* q = r.data();                                                     \
      QORV_INT* i = ints.data();                                           \
      (void)p, (void)q, (void)i, (void)two, (void)real, (void)alpha;       \
      __VA_ARGS__;                                                         \
    }                                                                      \
  }
  std::vector<bad_call> calls = {
      CORE_TEST_BAD_CALL("getri lda", 3, ours::getri(&n, p, &one, i, p, &n, &info)),
      CORE_TEST_BAD_CALL("trtri lda", 5, ours::trtri("U", "N", &n, p, &one, &info, 1, 1)),
      CORE_TEST_BAD_CALL("geqrf lda", 4, ours::geqrf(&n, &n, p, &one, p, p, &n, &info)),
      CORE_TEST_BAD_CALL("geqrf lwork", 7, ours::geqrf(&n, &n, p, &n, p, p, &one, &info)),
      CORE_TEST_BAD_CALL("gerqf lda", 4, ours::gerqf(&n, &n, p, &one, p, p, &n, &info)),
      CORE_TEST_BAD_CALL("gels lda", 6, ours::gels("N", &n, &n, &n, p, &one, p, &n, p, &n, &info, 1)),
      CORE_TEST_BAD_CALL("gebrd lda", 4, ours::gebrd(&n, &n, p, &one, q, q, p, p, p, &n, &info)),
      CORE_TEST_BAD_CALL("orgqr lda", 5, CORE_TEST_CALL(ours, T, orgqr, ungqr, &n, &n, &n, p, &one, p, p, &n, &info)),
      CORE_TEST_BAD_CALL("ormqr lda", 7, CORE_TEST_CALL(ours, T, ormqr, unmqr, "L", "N", &n, &n, &n, p, &one, p, p,
                                                        &n, p, &n, &info, 1, 1)),
      CORE_TEST_BAD_CALL("ormrq lda", 7, CORE_TEST_CALL(ours, T, ormrq, unmrq, "R", "N", &n, &n, &n, p, &one, p, p,
                                                        &n, p, &n, &info, 1, 1)),
      CORE_TEST_BAD_CALL("orgbr lda", 6,
                         CORE_TEST_CALL(ours, T, orgbr, ungbr, "Q", &n, &n, &n, p, &one, p, p, &n, &info, 1)),
      CORE_TEST_BAD_CALL("orgtr lda", 4, CORE_TEST_CALL(ours, T, orgtr, ungtr, "U", &n, p, &one, p, p, &n, &info, 1)),
      CORE_TEST_BAD_CALL("ormtr lda", 7, CORE_TEST_CALL(ours, T, ormtr, unmtr, "L", "U", "N", &n, &n, p, &one, p, p,
                                                        &n, p, &n, &info, 1, 1, 1)),
      CORE_TEST_BAD_CALL("sytrd lda", 4,
                         CORE_TEST_CALL(ours, T, sytrd, hetrd, "U", &n, p, &one, q, q, p, p, &n, &info, 1)),
      CORE_TEST_BAD_CALL("sytrf lda", 4, ours::sytrf("U", &n, p, &one, i, p, &n, &info, 1)),
      CORE_TEST_BAD_CALL("sygst lda", 5,
                         CORE_TEST_CALL(ours, T, sygst, hegst, &one, "U", &n, p, &one, p, &n, &info, 1)),
      CORE_TEST_BAD_CALL("potri lda", 4, ours::potri("U", &n, p, &one, &info, 1)),
      CORE_TEST_BAD_CALL("syr2k ldc", 0,
                         CORE_TEST_CALL(ours, T, syr2k, her2k, "U", "N", &n, &n, &alpha, p, &n, p, &n, &real, p, &one,
                                        1, 1)),
  };
  // The routines whose argument lists differ between the real and the complex types.
  std::vector<bad_call> typed;
  if constexpr (is_complex<T>) {
    typed = {
        CORE_TEST_BAD_CALL("gesvd lda", 6,
                           ours::gesvd("S", "S", &n, &n, p, &one, q, p, &n, p, &n, p, &n, q, &info, 1, 1)),
        CORE_TEST_BAD_CALL("heev lda", 5, ours::heev("V", "U", &n, p, &one, q, p, &n, q, &info, 1, 1)),
        CORE_TEST_BAD_CALL("heevd lwork", 8,
                           ours::heevd("V", "L", &n, p, &n, q, p, &one, q, &n, i, &n, &info, 1, 1)),
        CORE_TEST_BAD_CALL("heevx lda", 6,
                           ours::heevx("V", "A", "U", &n, p, &one, q, q, &one, &n, q, i, q, p, &n, p, &n, q, i, i,
                                       &info, 1, 1, 1)),
        CORE_TEST_BAD_CALL("hegvd lda", 6,
                           ours::hegvd(&one, "V", "U", &n, p, &one, p, &n, q, p, &n, q, &n, i, &n, &info, 1, 1)),
        CORE_TEST_BAD_CALL("hegvx lda", 7,
                           ours::hegvx(&one, "V", "A", "U", &n, p, &one, p, &n, q, q, &one, &n, q, i, q, p, &n, p,
                                       &n, q, i, i, &info, 1, 1, 1)),
        CORE_TEST_BAD_CALL("hemm lda", 0,
                           ours::hemm("L", "U", &n, &n, &alpha, p, &one, p, &n, &alpha, p, &n, 1, 1)),
    };
  } else {
    typed = {
        CORE_TEST_BAD_CALL("gesvd lda", 6, ours::gesvd("S", "S", &n, &n, p, &one, q, p, &n, p, &n, p, &n, &info, 1, 1)),
        CORE_TEST_BAD_CALL("syev lda", 5, ours::syev("V", "U", &n, p, &one, q, p, &n, &info, 1, 1)),
        CORE_TEST_BAD_CALL("syevd lwork", 8, ours::syevd("V", "L", &n, p, &n, q, p, &one, i, &n, &info, 1, 1)),
        CORE_TEST_BAD_CALL("syevx lda", 6,
                           ours::syevx("V", "A", "U", &n, p, &one, q, q, &one, &n, q, i, q, p, &n, p, &n, i, i, &info,
                                       1, 1, 1)),
        CORE_TEST_BAD_CALL("sygvd lda", 6,
                           ours::sygvd(&one, "V", "U", &n, p, &one, p, &n, q, p, &n, i, &n, &info, 1, 1)),
        CORE_TEST_BAD_CALL("sygvx lda", 7,
                           ours::sygvx(&one, "V", "A", "U", &n, p, &one, p, &n, q, q, &one, &n, q, i, q, p, &n, p,
                                       &n, i, i, &info, 1, 1, 1)),
        CORE_TEST_BAD_CALL("symm lda", 0,
                           ours::symm("L", "U", &n, &n, &alpha, p, &one, p, &n, &alpha, p, &n, 1, 1)),
    };
  }
#undef CORE_TEST_BAD_CALL
  calls.insert(calls.end(), typed.begin(), typed.end());
  for (const bad_call& c : calls) {
    const uint64_t threaded = qorv_core_test_team_calls();
    x.info = 12345;
    expect_quiet(c.what, [&] { c.call(x); });
    EXPECT_EQ(qorv_core_test_team_calls(), threaded + 1) << c.what << " ran on one core";
    if (c.position != 0) {
      EXPECT_EQ(x.info, -c.position) << c.what;
    }
  }
  // A factorization above the threaded copy's threshold, and a workspace query, which stays on one core.
  const shape s{700, 600, 3};
  const auto a0 = random_matrix<T>(s.m, s.n, s.ld(), 64);
  const uint64_t threaded = qorv_core_test_team_calls();
  expect_same_as_reference<T>("geqrf " + s.name(), [&](auto lib) {
    using L = decltype(lib);
    using I = typename L::integer;
    auto a = a0;
    auto tau = filled<T>(s.n), work = filled<T>(64 * s.n);
    I m = s.m, n = s.n, lda = s.ld(), lwork = static_cast<I>(work.size()), info = -99;
    L::geqrf(&m, &n, a.data(), &lda, tau.data(), work.data(), &lwork, &info);
    outcome o;
    o.add(a), o.add(tau), o.add(info);
    return o;
  });
  EXPECT_EQ(qorv_core_test_team_calls(), threaded + 1);
  qorv_core_test_whole_machine(previous);
}

// getrs and trtrs, which the core checks before the host routine runs, take the threaded copy for many right-hand
// sides as the forwarded solves do, with the reference's solutions; one right-hand side of the same system stays
// on one core.
TYPED_TEST(HostLapack, ManyRightHandSidesOfLuAndTriangularSolvesRunThreaded) {
  using T = TypeParam;
  if (qorv_core_test_team_symbol("dgemm_") == nullptr) GTEST_SKIP() << "no threaded copy in this build";
  const int previous = qorv_core_test_whole_machine(1);
  if (qorv_core_test_cores_for(1e12) < 2) {
    qorv_core_test_whole_machine(previous);
    GTEST_SKIP() << "one processor: every call runs on it";
  }
  const int64_t order = 320, ld = order + 1, wide = 400;
  auto lu = random_matrix<T>(order, order, ld, 31);
  std::vector<int> ipiv(order);
  std::vector<QORV_INT> ipiv64(order);
  {
    int n = int(order), lda = int(ld), info = -99;
    reference::getrf(&n, &n, lu.data(), &lda, ipiv.data(), &info);
    ASSERT_EQ(info, 0);
    std::copy(ipiv.begin(), ipiv.end(), ipiv64.begin());
  }
  auto triangle = random_matrix<T>(order, order, ld, 32);
  add_diagonal(triangle, order, ld, 3.0);
  const auto b0 = random_matrix<T>(order, wide, ld, 33);
  struct solve_case {
    std::string what;
    char routine, uplo, trans;  // routine: 'g' getrs, 't' trtrs
    int64_t nrhs;
    bool team;
  };
  const std::vector<solve_case> cases = {
      {"getrs N", 'g', ' ', 'N', wide, true},        {"getrs C", 'g', ' ', 'C', wide, true},
      {"trtrs L N", 't', 'L', 'N', wide, true},      {"trtrs U T", 't', 'U', 'T', wide, true},
      {"trtrs L N one column", 't', 'L', 'N', 1, false},
  };
  for (const solve_case& c : cases) {
    const uint64_t threaded = qorv_core_test_team_calls();
    expect_same_as_reference<T>(c.what, [&](auto lib) {
      using L = decltype(lib);
      using I = typename L::integer;
      auto b = b0;
      I n = order, nrhs = c.nrhs, lda = ld, ldb = ld, info = -99;
      if (c.routine == 'g') {
        const I* pivots = nullptr;
        if constexpr (std::is_same_v<I, int>) {
          pivots = ipiv.data();
        } else {
          pivots = ipiv64.data();
        }
        L::getrs(&c.trans, &n, &nrhs, lu.data(), &lda, pivots, b.data(), &ldb, &info, 1);
      } else {
        L::trtrs(&c.uplo, &c.trans, "N", &n, &nrhs, triangle.data(), &lda, b.data(), &ldb, &info, 1, 1, 1);
      }
      outcome o;
      o.add(b), o.add(info);
      return o;
    });
    // The reference's call above counts nothing: only ours can take the threaded copy.
    EXPECT_EQ(qorv_core_test_team_calls(), threaded + (c.team ? 1 : 0)) << c.what;
  }
  qorv_core_test_whole_machine(previous);
}

}  // namespace
