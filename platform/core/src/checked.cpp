// LAPACK routines whose host-library versions go wrong: getrs leaves info unset for an illegal argument;
// trtrs rejects lower-case uplo and diag and accepts trans 'R'; getrf turns a subnormal pivot into infinite
// factors. Their arguments are checked here in LAPACK's order, the options reach the host routine in upper
// case, and getrf is done here (large matrices by the host library's threaded getrf when nothing shows it went
// wrong, see team_getrf).
#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "arguments.hpp"
#include "qorv_core_test.h"
#include "call_threads.hpp"
#include "host_library.hpp"
#include "host_routines.hpp"
#include "lu_factor.hpp"
#include "per_thread.hpp"
#include "spread.hpp"
#include "tall_lu.hpp"
#include "square_lu.hpp"
#include "triangular_solve.hpp"

namespace qorv_core {
namespace {

// Room for the copy of the original matrix that team_getrf keeps. Fresh pages cost more than the copy itself
// (the kernel clears each one on its first write), so the room stays for the next call up to kept_room_bytes;
// huge pages where the system grants them. Used only by the holder of the threaded copy of the
// host library, one call at a time.
class saved_matrix {
 public:
  static constexpr std::size_t kept_room_bytes = std::size_t(256) << 20;

  // Room for `bytes`, or null when it cannot be had.
  void* room(std::size_t bytes) {
    if (bytes > size_) {
      release();
      constexpr std::size_t huge = std::size_t(2) << 20;
      const std::size_t rounded = (bytes + huge - 1) / huge * huge;
      data_ = std::aligned_alloc(huge, rounded);
      if (data_ == nullptr) return nullptr;
      madvise(data_, rounded, MADV_HUGEPAGE);
      size_ = rounded;
    }
    return data_;
  }
  // Gives the room back unless it is small enough to keep.
  void done() {
    if (size_ > kept_room_bytes) release();
  }

 private:
  void release() {
    std::free(data_);
    data_ = nullptr;
    size_ = 0;
  }
  void* data_ = nullptr;
  std::size_t size_ = 0;
};

saved_matrix& the_saved_matrix() {
  static saved_matrix room;
  return room;
}

// Multiply-adds from which the host library's threaded getrf beats the core's own LU: its look-ahead factors
// the next panel on one core while the others update the trailing matrix, where the recursive LU's narrow panels
// run on one core with the rest of the machine idle.
constexpr double team_lu_work = 64.0 * 1024 * 1024;
// Matrices of at most this many columns (or rows) stay with the own LU: the narrow panels and leaves of blocked
// factorizations. A wider panel of that much work (the emulated GPU's reference LU factors panels of 128 columns
// on the host while its workers wait) goes to the team: at order 4096 with every such panel on the threaded
// getrf the whole factorization once took more than twice as long, when the threaded copy's pool spun for a tenth
// of a second after each call; since its helpers sleep after some milliseconds (settings.c) and yield to the
// device's workers (team_waits.c), the reference LU of 8192 x 512 took 32 ms against 36 (two runs each), that of
// 8192 x 256 (one host factorization) 11-13 ms against 15-16, and that of order 4096 the same (275-282 ms
// against 274-287 ms, three runs each).
constexpr QORV_INT team_lu_min_width = 64;

template <typename T>
using laswp_routine = void (*)(const QORV_INT*, T*, const QORV_INT*, const QORV_INT*, const QORV_INT*,
                               const QORV_INT*, const QORV_INT*);

// The copy of the matrix that the threaded getrf keeps costs it 3-5% at orders 1024 to 2048 when it comes first
// (0.3-0.5 ms of 8-9 ms at 1024, 0.9-1.1 ms at 2048). So there the factorization comes in two steps, and the copy
// of the columns that the first step leaves as they are runs beside it: the first min(m, n) / 8 columns are copied
// and factored by the team on all but copiers_beside_panel of its cores, while as many batch helpers (on the
// processors of the team's helpers that wait) copy the rest; then the rest is brought up to date and factored by
// the whole team. In two steps without the copy the host library took as long as in its one call (orders 1024 and
// 2048, a first step of an eighth, a quarter and half of the columns). Real matrices of order 1024 to 4095 only:
// at 512 and 768 the two steps ran 0-5% slower than the one call after the copy, and 3-7% slower at 4096 (where
// the copy is 2-3% of the call) and for complex elements (whose copy is half as large a share of the work). The
// least order is a setting for tests (qorv_core_test_two_step_lu_min_order), so that the road runs there.
//
// Tall matrices are tall_getrf's, and every matrix whose call's lease holds its caller square_getrf's (below): these
// steps and the copy run only where the lease does not hold its caller.
//
// Teams of at least two_steps_min_cores only. On fewer the two steps lose more than the copy costs (the copier is
// a quarter of the team or more, and the second call's first panel waits for the whole update, where the one call
// can factor it beside its update). On processors 1-4 of the 15-processor machine (`taskset -c 1-4
// bench_whole_machine --benchmark_filter='shapes/getrf/.*/alternating_cpu/'`, three runs of each road in turn) the
// copy and one call against the two steps gave ratios of 0.97-1.02 against 0.91 at order 1500, 0.95-0.97 against
// 0.94-0.97 at 2047, 0.93-0.95 against 0.94-0.95 at 2049, 0.94-0.99 against 0.92-0.93 at 2048 with lda 2049, 0.95
// against 0.87-0.88 for s 1024 and 0.94-1.01 against 0.92-0.95 for s 2048 (order 3000 moved with the reference's
// own time, 0.89-1.25 either way); on processors 1-2 and 1-3, 0.95-0.98 against 0.89-0.96 at 1500 and 2047. Five
// is where the copier's share of the team falls to the fifth it has on fifteen cores, where the two steps were
// measured faster; teams of five to fourteen cores were not measured. Also a setting for tests
// (qorv_core_test_two_step_lu_min_cores).
std::atomic<QORV_INT> two_steps_min_order{1024};
constexpr QORV_INT two_steps_max_order = 4095;

// Whether an m x n matrix is of the shapes whose getrf pays in two steps (on a team large enough).
bool two_step_shape(QORV_INT m, QORV_INT n) {
  return std::min(m, n) >= two_steps_min_order.load(std::memory_order_relaxed) && std::max(m, n) <= two_steps_max_order;
}
std::atomic<int> two_steps_min_cores{5};
constexpr int copiers_beside_panel(int cores) { return std::max(1, cores / 5); }
// Calls of this thread that took the two steps (for tests).
thread_local std::uint64_t two_step_lus = 0;

// getrf by the host library's threaded copy `team` on the cores of `lease`, the matrix kept in `saved` first: in two
// steps where they pay, else in one call after the copy (library_getrf_needs_redo). True, with the matrix restored,
// when a pivot lies below the safe minimum.
template <typename T>
bool team_getrf_in_two_steps(getrf_routine<T> team, QORV_INT m, QORV_INT n, T* a, QORV_INT lda, QORV_INT* ipiv,
                             QORV_INT* info, T* saved, const core_lease& lease) {
  const int cores = lease.cores(), copiers = copiers_beside_panel(cores);
  if constexpr (!std::is_floating_point_v<T>)
    return library_getrf_needs_redo(team, m, n, a, lda, ipiv, info, saved, cores);
  static const auto laswp = team_routine_or_null<T, laswp_routine<T>>("laswp");
  static const auto trsm = team_routine_or_null<T, decltype(host<T>::trsm)>("trsm");
  static const auto gemm = team_routine_or_null<T, decltype(host<T>::gemm)>("gemm");
  const QORV_INT k = std::min(m, n) / 8, rest = n - k, below = m - k, unit = 1;
  if (laswp == nullptr || trsm == nullptr || gemm == nullptr || !two_step_shape(m, n) ||
      cores < two_steps_min_cores.load(std::memory_order_relaxed) || cores - copiers < 1)
    return library_getrf_needs_redo(team, m, n, a, lda, ipiv, info, saved, cores);
  ++two_step_lus;
  copy_matrix(m, k, a, lda, saved, m, cores);
  // The first step on the caller, which then copies too; the copy of the rest on the helpers.
  struct first_step {
    getrf_routine<T> team;
    std::thread::id caller;
    QORV_INT m, k, lda, n;
    T* a;
    QORV_INT* ipiv;
    T* saved;
    std::atomic<QORV_INT> next;
    void operator()() {
      if (std::this_thread::get_id() == caller) {
        QORV_INT status = 0;
        team(&m, &k, a, &lda, ipiv, &status);
      }
      constexpr QORV_INT columns = 16;
      for (QORV_INT j; (j = next.fetch_add(columns, std::memory_order_relaxed)) < n;)
        for (QORV_INT c = j; c < std::min(n, j + columns); ++c)
          std::memcpy(saved + c * m, a + c * lda, sizeof(T) * std::size_t(m));
    }
  } first{team, std::this_thread::get_id(), m, k, lda, n, a, ipiv, saved, {k}};
  cpu_set_t waiting;
  lease.narrow_team(cores - copiers, waiting);
  const auto call = [](void* s) { (*static_cast<first_step*>(s))(); };
  const bool beside = spread_pool::instance().run(copiers, call, &first, CPU_COUNT(&waiting) > 0 ? &waiting : nullptr);
  lease.narrow_team(cores, waiting);
  if (!beside) {
    copy_matrix(m, rest, a + k * lda, lda, saved + k * m, m, 1);
    first.next = n;
    first();
  }
  const auto restore = [&](QORV_INT columns) {
    copy_matrix(m, columns, saved, m, a, lda, cores);
    return true;
  };
  if (pivot_below_safe_minimum(k, a, lda, info)) return restore(k);
  if (rest > 0) {
    T* const right = a + k * lda;
    laswp(&rest, right, &lda, &unit, &k, ipiv, &unit);
    trsm("L", "L", "N", "U", &k, &rest, &one<T>, a, &lda, right, &lda, 1, 1, 1, 1);
    if (below > 0) {
      gemm("N", "N", &below, &rest, &k, &minus_one<T>, a + k, &lda, right, &lda, &one<T>, right + k, &lda, 1, 1);
      QORV_INT status = 0;
      team(&below, &rest, right + k, &lda, ipiv + k, &status);
      const QORV_INT end = std::min(m, n), from = k + 1;
      for (QORV_INT i = k; i < end; ++i) ipiv[i] += k;
      laswp(&k, a, &lda, &from, &end, ipiv, &unit);
    }
  }
  if (pivot_below_safe_minimum(std::min(m, n), a, lda, info)) return restore(n);
  return false;
}

// Tall matrices (at least tall_lu_ratio times as many rows as columns, of the threaded getrf's sizes) are factored by
// tall_lu on the batch helpers where the lease of that getrf holds the caller, so that they run one to a processor.
// Beside the reference (`bench_whole_machine --benchmark_filter='shapes/getrf/d/8192x512/'`, two or three runs of each
// road, the host library's threaded getrf after the copy against tall_lu) the CPU device went from 0.91-0.95 to
// 1.21-1.32, the emulated GPU (whose host copy of such a matrix comes here) from 0.85-0.92 to 1.07-1.18 and with code 6
// from 0.82-0.86 to 1.10-1.13; on processors 0-3, 0-2 and 0-1 (`taskset -c`, the CPU device's row) from 0.98-0.99 to
// 1.43-1.47. Helpers left to the scheduler ran far slower beside the reference's helpers waiting for its next call:
// woken on processors that were busy, two of them could share one processor for the whole call, and every column's
// meeting waited for the one that was not running. So a lease that does not hold its caller (a team smaller than the
// caller's processors: a budget, a quota, a thread's cap, other processes or the emulated GPU's busy workers) keeps the
// threaded getrf, and the threaded copy's idle helpers, placed on the same processors as the batch helpers, yield them
// to tall_lu as the system yields (leave_processors_to_batch): after a call of the copy they waited there in short
// pauses, which slowed tall_lu's next calls.
constexpr QORV_INT tall_lu_ratio = 8;
// The teams of tall_lu and square_lu (below): all the lease's cores, or at most own_lu_most_threads, a setting for
// tests (qorv_core_test_own_lu_most_threads).
std::atomic<int> own_lu_most_threads{std::numeric_limits<int>::max()};
// Calls of this thread that took tall_lu (for tests).
thread_local std::uint64_t tall_lus = 0;

// The team of the core's own LUs under `lease`: its cores (a lease that holds its caller has two or more), or 0 where
// they do not take that road.
int own_lu_team(const core_lease& lease) {
  return lease.holds_caller() ? std::min(lease.cores(), own_lu_most_threads.load(std::memory_order_relaxed)) : 0;
}

// Factors by `lu` (a tall_lu or square_lu of `team` threads) on the batch helpers under `lease`; false, with nothing
// done, where there was no memory for its state or another batch has the helpers.
template <typename LU>
bool factor_on_own_team(LU& lu, int team, const core_lease& lease) {
  if (!lu.ready()) return false;
  lease.leave_processors_to_batch();
  const auto call = [](void* factorization) { static_cast<LU*>(factorization)->join(); };
  return spread_pool::instance().run(team - 1, call, &lu);
}

// getrf of a tall matrix by tall_lu under `lease`; false, with nothing done, where it does not take that road.
template <typename T>
bool tall_getrf(QORV_INT m, QORV_INT n, T* a, QORV_INT lda, QORV_INT* ipiv, QORV_INT* info, const core_lease& lease) {
  const int team = own_lu_team(lease);
  if (m / tall_lu_ratio < n || team == 0) return false;
  static const auto gemm = host_routine<T, decltype(host<T>::gemm)>("gemm");
  static const auto trsm = host_routine<T, decltype(host<T>::trsm)>("trsm");
  tall_lu<T> lu(m, n, a, lda, ipiv, team, gemm, trsm);
  if (!factor_on_own_team(lu, team, lease)) return false;
  ++tall_lus;
  *info = lu.info();
  return true;
}

// Other matrices (of the threaded getrf's sizes) are factored by square_lu on the batch helpers where the threaded
// getrf's lease holds the caller, as tall matrices are by tall_lu: every step of it waits for its slowest thread,
// and left to the scheduler two threads may share a processor. It keeps no copy of the matrix.
// Beside the reference (`bench_whole_machine --benchmark_filter='getrf/([dscz]/[^/]*/)?alternating_cpu/'`, two runs
// of each road in turn, the host library's threaded getrf with its copy against square_lu) the CPU device
// went from 1.01 to 1.25-1.28 at order 512, from 0.88-1.00 to 1.09-1.61 for double at orders 1001 to 3000, from
// 0.92-0.96 to 1.27-1.41 with lda 2049 and 2112, from 0.98-1.04 to 1.69-2.53 for float, from 0.98-1.04 to 1.18-1.51
// for complex float and from 0.91-1.00 to 1.09-1.29 for complex double; at 4096 its time went from 154-155 ms to
// 141-146 ms (the ratio from 1.25 to 1.07-1.11: the reference ran slower beside the threaded copy). Products of the
// panel's update in slabs of fewer than 256 rows (square_lu::bring_up_rows) were slower: at orders 448 to 1001 (timed
// in turn with the reference's getrf in a driver of the core alone) a team of the whole machine for every panel ran
// at 0.92-1.12 of the reference against 1.25-1.48 with slabs of 256 rows. Panels of 32, 48 and 64 columns then ran
// alike from order 1001 (48 faster at 448 to 768); 96 gained nothing at 3000 and 4096. The emulated GPU's rows did
// not move (its panels' leases hold no caller).
// Calls of this thread that took square_lu (for tests).
thread_local std::uint64_t square_lus = 0;

// getrf by square_lu under `lease`; false, with nothing done, where it does not take that road.
template <typename T>
bool square_getrf(QORV_INT m, QORV_INT n, T* a, QORV_INT lda, QORV_INT* ipiv, QORV_INT* info, const core_lease& lease) {
  const int team = own_lu_team(lease);
  if (team == 0) return false;
  static const auto gemm = host_routine<T, decltype(host<T>::gemm)>("gemm");
  static const auto trsm = host_routine<T, decltype(host<T>::trsm)>("trsm");
  // The panels' one-thread LU calls these from the team's threads, where a throw would end the process: they are
  // resolved once here, where a throw (no such routine) reaches the caller instead, and the next call tries again.
  static const bool resolved = [] {
    library_getrf<T>();
    const QORV_INT none = 0, ld = 1;
    T x{};
    host<T>::gemm("N", "N", &none, &none, &none, &one<T>, &x, &ld, &x, &ld, &one<T>, &x, &ld, 1, 1);
    host<T>::trsm("L", "L", "N", "U", &none, &none, &one<T>, &x, &ld, &x, &ld, 1, 1, 1, 1);
    return true;
  }();
  (void)resolved;
  square_lu<T> lu(m, n, a, lda, ipiv, team, gemm, trsm);
  if (!factor_on_own_team(lu, team, lease)) return false;
  ++square_lus;
  *info = lu.info();
  return true;
}

// getrf by the host library's threaded copy (or by tall_lu or square_lu, the core's own teams), when the matrix is
// large and the call gets several cores; false, with the matrix untouched, otherwise.
template <typename T>
bool team_getrf(QORV_INT m, QORV_INT n, T* a, QORV_INT lda, QORV_INT* ipiv, QORV_INT* info) {
  static const auto team = team_routine_or_null<T, getrf_routine<T>>("getrf");
  const double work = double(m) * double(n) * double(std::min(m, n));
  if (team == nullptr || work < team_lu_work || std::min(m, n) <= team_lu_min_width) return false;
  bool below_safe_minimum = false;
  {
    const core_lease lease(work, true);
    if (!lease.team()) return false;
    if (tall_getrf(m, n, a, lda, ipiv, info, lease) || square_getrf(m, n, a, lda, ipiv, info, lease)) return true;
    saved_matrix& room = the_saved_matrix();
    T* const saved = static_cast<T*>(room.room(sizeof(T) * std::size_t(m) * std::size_t(n)));
    if (saved == nullptr) return false;
    below_safe_minimum = team_getrf_in_two_steps(team, m, n, a, lda, ipiv, info, saved, lease);
    room.done();
  }
  // The own LU's large calls take the machine again once the lease above is given back.
  if (below_safe_minimum) *info = factor_lu(m, n, a, lda, ipiv);
  return true;
}

// Medium matrices factored while other getrf calls are in flight (host threads each factoring their own matrix).
// The own LU makes many small host-library calls, and each takes the host library's buffer-allocator lock, so
// concurrent callers serialize there; the host library's one-thread getrf takes that lock once per call. A call
// alone keeps the own LU, which is the faster of the two then (and the core's below the order-64 written-out LU).
// Whether others run is remembered from call to call: a call that starts in a gap between the others' calls (the
// first of a round of threads starting together, or one whose neighbours are copying their next matrix) would
// otherwise take the own LU and run it beside them. A call counts as crowded when another was in flight as it
// started or another started before it ended; the next calls count others as running until lone_calls_to_forget
// calls in a row have been alone (one call in a gap between the others' is no sign that they have stopped).
constexpr QORV_INT shared_lu_min_order = 64;
constexpr QORV_INT shared_lu_max_order = 512;
constexpr int lone_calls_to_forget = 4;
std::atomic<int> getrf_in_flight{0};
std::atomic<std::uint64_t> getrf_started{0};
std::atomic<int> getrf_lone_calls{lone_calls_to_forget};
// Calls of this thread that took the one-thread road though none was in flight beside them as they started.
thread_local std::uint64_t shared_lu_calls_in_gaps = 0;

struct shared_lu_saved_tag;

template <typename T>
bool concurrent_getrf(QORV_INT m, QORV_INT n, T* a, QORV_INT lda, QORV_INT* ipiv, QORV_INT* info, bool others) {
  if (!others || std::min(m, n) <= shared_lu_min_order || std::max(m, n) > shared_lu_max_order) return false;
  const auto single = library_getrf<T>();
  std::vector<T>& saved = thread_room<T, shared_lu_saved_tag>(std::size_t(m) * std::size_t(n));
  bool below_safe_minimum;
  {
    const core_lease lease(0, false);
    below_safe_minimum = library_getrf_needs_redo(single, m, n, a, lda, ipiv, info, saved.data(), 1);
  }
  if (below_safe_minimum) *info = factor_lu(m, n, a, lda, ipiv);
  return true;
}

template <typename T>
void getrf(const QORV_INT* m, const QORV_INT* n, T* a, const QORV_INT* lda, QORV_INT* ipiv, QORV_INT* info);

// Wide matrices take wide_getrf: the host library's getrf of 512 x 8192 took 31-32 ms on 15 processors, where the
// square block's LU and the solve of the rest took 11.7-12.4 ms (`bench_whole_machine
// --benchmark_filter='shapes/getrf/d/512x8192/alternating_cpu/'`, two runs: ratios 2.62-2.64 from 0.94-0.97). The
// core's getrf alone ran as fast or faster on every wide shape tried from 64 rows: 1024 x 4096, 256 x 4096 and
// 128 x 2048 faster, 1000 x 2000, 2048 x 4096 and 300 x 600 the same.
constexpr QORV_INT wide_lu_min_rows = 64;
constexpr QORV_INT wide_lu_ratio = 2;

// getrf of a wide matrix (at least wide_lu_ratio times as many columns as rows) as LAPACK's blocked getrf ends it:
// the left m x m block factored by the roads of a square matrix, then the columns right of it interchanged (column
// blocks spread over the cores) and solved with the block's unit lower triangle. False, with nothing done, for
// other shapes.
template <typename T>
bool wide_getrf(QORV_INT m, QORV_INT n, T* a, QORV_INT lda, QORV_INT* ipiv, QORV_INT* info) {
  if (m < wide_lu_min_rows || n / wide_lu_ratio < m) return false;
  static const auto laswp = host_routine<T, laswp_routine<T>>("laswp");
  getrf(&m, &m, a, &lda, ipiv, info);
  const QORV_INT rest = n - m, unit = 1;
  T* const right = a + m * lda;
  {
    constexpr QORV_INT columns = 64;
    const QORV_INT blocks = (rest + columns - 1) / columns;
    const spread_lease lease(static_cast<int>(std::min<QORV_INT>(blocks, budget_cores())));
    spread(blocks, lease.cores(), [&](std::int64_t b) {
      const QORV_INT first = QORV_INT(b) * columns, count = std::min(columns, rest - first);
      laswp(&count, right + first * lda, &lda, &unit, &m, ipiv, &unit);
    });
  }
  host<T>::trsm("L", "L", "N", "U", &m, &rest, &one<T>, a, &lda, right, &lda, 1, 1, 1, 1);
  return true;
}

template <typename T>
void getrf(const QORV_INT* m, const QORV_INT* n, T* a, const QORV_INT* lda, QORV_INT* ipiv, QORV_INT* info) {
  *info = first_below(*m, 0, 1, *n, 0, 2, *lda, std::max<QORV_INT>(1, *m), 4);
  if (*info != 0 || *m == 0 || *n == 0) return;
  const processor_claim claim;
  if (wide_getrf(*m, *n, a, *lda, ipiv, info)) return;
  struct in_flight {
    const std::uint64_t started = getrf_started.fetch_add(1, std::memory_order_relaxed);
    const bool beside = getrf_in_flight.fetch_add(1, std::memory_order_relaxed) > 0;
    const bool others = beside || getrf_lone_calls.load(std::memory_order_relaxed) < lone_calls_to_forget;
    ~in_flight() {
      getrf_in_flight.fetch_sub(1, std::memory_order_relaxed);
      const bool crowded = beside || getrf_started.load(std::memory_order_relaxed) != started + 1;
      const int lone = getrf_lone_calls.load(std::memory_order_relaxed);
      const int now = crowded ? 0 : std::min(lone + 1, lone_calls_to_forget);
      if (now != lone) getrf_lone_calls.store(now, std::memory_order_relaxed);
    }
  } call;
  if (concurrent_getrf(*m, *n, a, *lda, ipiv, info, call.others)) {
    if (!call.beside) ++shared_lu_calls_in_gaps;
  } else if (!team_getrf(*m, *n, a, *lda, ipiv, info)) {
    *info = factor_lu(*m, *n, a, *lda, ipiv);
  }
}

// getrs of one right-hand side of a large system by the pipelined solve: P L U x = b ('N'), or (P L U)^op x = b;
// false, with b untouched, when it does not take that road.
template <typename T>
bool pipelined_getrs(char trans, QORV_INT n, const T* a, QORV_INT lda, const QORV_INT* ipiv, T* b) {
  static const auto laswp = host_routine<T, laswp_routine<T>>("laswp");
  const QORV_INT one = 1, back = -1;
  if (trans == 'N')
    return pipelined_solve(n, a, lda, b, {'L', 'N', 'U'}, {'U', 'N', 'N'},
                           [&] { laswp(&one, b, &n, &one, &n, ipiv, &one); });
  if (!pipelined_solve(n, a, lda, b, {'U', trans, 'N'}, {'L', trans, 'U'}, [] {})) return false;
  laswp(&one, b, &n, &one, &n, ipiv, &back);
  return true;
}

template <typename T>
void getrs(const char* trans, const QORV_INT* n, const QORV_INT* nrhs, const T* a, const QORV_INT* lda,
           const QORV_INT* ipiv, T* b, const QORV_INT* ldb, QORV_INT* info, size_t) {
  const QORV_INT order = std::max<QORV_INT>(1, *n);
  *info = one_of(trans, "NTC") ? first_below(*n, 0, 2, *nrhs, 0, 3, *lda, order, 5, *ldb, order, 8) : -1;
  if (*info != 0) return;
  const char t = option(trans);
  if (*nrhs == 1 && pipelined_getrs(t, *n, a, *lda, ipiv, b)) return;
  static const auto solve = host_routine<T, decltype(host<T>::getrs)>("getrs");
  solve(&t, n, nrhs, a, lda, ipiv, b, ldb, info, 1);
}

// LAPACK's gesv: getrf, then getrs unless a pivot is exactly zero, with this core's getrf, which divides by a
// pivot below the safe minimum as LAPACK does (the host library's gesv multiplies by its reciprocal, which
// overflows into NaN factors).
template <typename T>
void gesv(const QORV_INT* n, const QORV_INT* nrhs, T* a, const QORV_INT* lda, QORV_INT* ipiv, T* b,
          const QORV_INT* ldb, QORV_INT* info) {
  const QORV_INT order = std::max<QORV_INT>(1, *n);
  *info = first_below(*n, 0, 1, *nrhs, 0, 2, *lda, order, 4, *ldb, order, 7);
  if (*info != 0) return;
  getrf(n, n, a, lda, ipiv, info);
  if (*info != 0) return;
  QORV_INT solved = 0;
  getrs("N", n, nrhs, a, lda, ipiv, b, ldb, &solved, 1);
}

template <typename T>
void trtrs(const char* uplo, const char* trans, const char* diag, const QORV_INT* n, const QORV_INT* nrhs,
           const T* a, const QORV_INT* lda, T* b, const QORV_INT* ldb, QORV_INT* info, size_t, size_t, size_t) {
  const QORV_INT order = std::max<QORV_INT>(1, *n);
  *info = !one_of(uplo, "UL")    ? -1
          : !one_of(trans, "NTC") ? -2
          : !one_of(diag, "NU")   ? -3
                                  : first_below(*n, 0, 4, *nrhs, 0, 5, *lda, order, 7, *ldb, order, 9);
  if (*info != 0) return;
  static const auto solve = host_routine<T, decltype(host<T>::trtrs)>("trtrs");
  const char u = option(uplo), t = option(trans), d = option(diag);
  solve(&u, &t, &d, n, nrhs, a, lda, b, ldb, info, 1, 1, 1);
}

}  // namespace
}  // namespace qorv_core

#define QORV_CORE_DEFINE_CHECKED(p, stem, params, args, query)                                                 \
  extern "C" void qorv_lapack_##p##stem params { ::qorv_core::stem args; }
QORV_CORE_LAPACK_CHECKED_TABLE(QORV_CORE_DEFINE_CHECKED)
#undef QORV_CORE_DEFINE_CHECKED

extern "C" uint64_t qorv_core_test_shared_lu_calls_in_gaps() { return qorv_core::shared_lu_calls_in_gaps; }

extern "C" int64_t qorv_core_test_two_step_lu_min_order(int64_t order) {
  return qorv_core::two_steps_min_order.exchange(std::max<int64_t>(order, 1), std::memory_order_relaxed);
}

extern "C" int qorv_core_test_two_step_lu_min_cores(int cores) {
  return qorv_core::two_steps_min_cores.exchange(std::max(cores, 1), std::memory_order_relaxed);
}

extern "C" uint64_t qorv_core_test_two_step_lus() { return qorv_core::two_step_lus; }

extern "C" uint64_t qorv_core_test_tall_lus() { return qorv_core::tall_lus; }

extern "C" uint64_t qorv_core_test_square_lus() { return qorv_core::square_lus; }

extern "C" int qorv_core_test_own_lu_most_threads(int threads) {
  return qorv_core::own_lu_most_threads.exchange(std::max(threads, 2), std::memory_order_relaxed);
}

extern "C" int qorv_core_test_own_lu_team() {
  using namespace qorv_core;
  if (team_routine_or_null<double, getrf_routine<double>>("getrf") == nullptr) return 0;
  const core_lease lease(team_lu_work, true);
  return own_lu_team(lease);
}

extern "C" int qorv_core_test_batch_helper_processors(void* masks, int max) {
  return qorv_core::spread_pool::instance().helper_processors(static_cast<cpu_set_t*>(masks), max);
}
