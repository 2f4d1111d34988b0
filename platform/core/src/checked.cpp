// LAPACK routines whose host-library versions go wrong: getrs leaves info unset for an illegal argument;
// trtrs rejects lower-case uplo and diag and accepts trans 'R'; getrf turns a subnormal pivot into infinite
// factors. Their arguments are checked here in LAPACK's order, the options reach the host routine in upper
// case, and getrf is done here (large matrices by the core's own teams, or by the host library's threaded getrf
// when nothing shows it went wrong, see team_getrf). getrs and trtrs of much work run in the threaded copy, as the
// forwarded routines do (call_threads.hpp).
#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <limits>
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

// Room for the copy of the original matrix that team_getrf keeps for the host library's threaded getrf. Fresh
// pages cost more than the copy itself (the kernel clears each one on its first write), so a room of up to
// kept_room_bytes stays for the next call: the panels that the emulated GPU's LU factors on the host come here
// one after another (up to 8192 x 128 doubles). A larger one (a tall matrix on a team that does not hold its caller, the one shape whose
// copy is that large) goes back when the call ends. Huge pages where the system grants them. Used only by the
// holder of the threaded copy of the host library, one call at a time.
class saved_matrix {
 public:
  static constexpr std::size_t kept_room_bytes = std::size_t(8) << 20;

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

// Multiply-adds from which getrf takes a team: the lease's own threshold (order 256), where the one-thread LU of
// orders 256 to 400 ran below the reference's team on four to ten processors. A tall matrix (below) takes one from
// tall_team_lu_work: the emulated GPU's reference LU factors its panels of 128 columns on the host beside the
// device's update, and its panels of 1024 to 4095 rows on teams of the processors its workers left slowed it.
constexpr double team_lu_work = team_work;
constexpr double tall_team_lu_work = 64.0 * 1024 * 1024;
// Multiply-adds of square_lu's work per thread of its team: a smaller matrix runs on fewer threads (order 256 on
// four), since every step of a small matrix is short beside the team's waits for each other.
constexpr double square_lu_thread_work = 4.0 * 1024 * 1024;
// The most cores a process may give a team (its budget) for which a matrix below tall_team_lu_work takes one: on
// fifteen processors order 256 ran no faster on a team than on one thread, and the emulated GPU's host copy of it
// slower.
constexpr int small_lu_most_cores = 10;
// Matrices of at most this many columns (or rows) stay with the own LU: the narrow panels and leaves of blocked
// factorizations. A wider panel of that much work (the emulated GPU's reference LU factors panels of 128 columns
// on the host while its workers wait) goes to the team. That once slowed the whole factorization, when the
// threaded copy's pool spun for a tenth of a second after each call; since its helpers sleep after some
// milliseconds (settings.c) and yield to the device's workers (team_waits.c), the team factors such panels sooner
// than the own LU does, and the large factorizations keep their speed.
constexpr QORV_INT team_lu_min_width = 64;

template <typename T>
using laswp_routine = void (*)(const QORV_INT*, T*, const QORV_INT*, const QORV_INT*, const QORV_INT*,
                               const QORV_INT*, const QORV_INT*);

// Tall matrices (at least tall_lu_ratio times as many rows as columns, of the threaded getrf's sizes) are factored
// by tall_lu on the batch helpers where the lease of that getrf holds the caller, so that they run one to a
// processor. Beside the reference's threaded LU, tall_lu ran well ahead of the host library's threaded getrf after
// the copy, on the CPU device and the emulated GPU alike, and on two to four processors as on the whole machine.
// Helpers left to the scheduler ran far slower beside the reference's helpers waiting for its next call: woken on
// processors that were busy, two of them could share one processor for the whole call, and every column's meeting
// waited for the one that was not running. So a lease that does not hold its caller (a team smaller than the
// caller's processors: a budget, a quota, a thread's cap, other processes) keeps the threaded getrf, and the
// threaded copy's idle helpers, placed on the same processors as the batch helpers, yield them to tall_lu as the
// system yields (leave_processors_to_batch): after a call of the copy they waited there in short pauses, which
// slowed tall_lu's next calls.
constexpr QORV_INT tall_lu_ratio = 8;
// The teams of tall_lu and square_lu (below): all the lease's cores, or at most own_lu_most_threads, a setting for
// tests (qorv_core_test_own_lu_most_threads).
std::atomic<int> own_lu_most_threads{std::numeric_limits<int>::max()};
// Calls of this thread that took tall_lu (for tests).
thread_local std::uint64_t tall_lus = 0;

// The team of tall_lu under `lease`: its cores (a lease that holds its caller has two or more), or 0 where it does
// not take that road.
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

// Other matrices (of the threaded getrf's sizes) are factored by square_lu on the batch helpers, under every lease of
// a team, so that no such call keeps a copy of its matrix. Where the lease holds the caller its threads have a
// processor each, as tall_lu's do; where it does not (a budget or a quota below the caller's processors, other
// processes' load) they are left to the scheduler, as the threaded getrf's threads are, and since no step of it
// waits for the whole team, a thread that runs late holds up only the chunks that need its columns. Its panels
// widen where the team is small beside the columns left (square_lu::next_width), where panels of 48 columns ran
// well below the reference (`./run.sh bench --rows=processors`).
// Calls of this thread that took square_lu (for tests).
thread_local std::uint64_t square_lus = 0;

// getrf of a matrix that is not tall, of `work` multiply-adds, by square_lu under `lease`; false, with nothing done,
// where it does not take that road.
template <typename T>
bool square_getrf(QORV_INT m, QORV_INT n, T* a, QORV_INT lda, QORV_INT* ipiv, QORV_INT* info, const core_lease& lease,
                  double work) {
  const int team = int(std::min({double(lease.cores()), double(own_lu_most_threads.load(std::memory_order_relaxed)),
                                 work / square_lu_thread_work}));
  if (m / tall_lu_ratio >= n || team < 2) return false;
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

// getrf by tall_lu or square_lu, the core's own teams (or a tall matrix whose lease does not hold its caller by the
// host library's threaded copy, after a copy of the matrix), when the matrix is large and the call gets several
// cores; false, with the matrix untouched, otherwise.
template <typename T>
bool team_getrf(QORV_INT m, QORV_INT n, T* a, QORV_INT lda, QORV_INT* ipiv, QORV_INT* info) {
  static const auto team = team_routine_or_null<T, getrf_routine<T>>("getrf");
  const double work = double(m) * double(n) * double(std::min(m, n));
  if (team == nullptr || work < team_lu_work || std::min(m, n) <= team_lu_min_width) return false;
  if (work < tall_team_lu_work &&
      (m / tall_lu_ratio >= n ||
       std::min(budget_cores(), own_lu_most_threads.load(std::memory_order_relaxed)) > small_lu_most_cores))
    return false;
  // Beside the shared pool's work (the emulated GPU's update of the rest while its hybrid LU factors the next panel
  // on the host) getrf keeps to its thread. The device spreads every update over all its workers, so the cores a
  // lease finds free as an update starts are its workers' a moment later, and a team that shares them waits for its
  // slowest thread: such panels took several times their one-thread time.
  if (shared_pool_at_work()) return false;
  bool below_safe_minimum = false;
  {
    const core_lease lease(work, true);
    if (!lease.team()) return false;
    if (tall_getrf(m, n, a, lda, ipiv, info, lease) || square_getrf(m, n, a, lda, ipiv, info, lease, work)) return true;
    saved_matrix& room = the_saved_matrix();
    T* const saved = static_cast<T*>(room.room(sizeof(T) * std::size_t(m) * std::size_t(n)));
    if (saved == nullptr) return false;
    below_safe_minimum = library_getrf_needs_redo(team, m, n, a, lda, ipiv, info, saved, lease.cores());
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

// Wide matrices take wide_getrf: on many processors the host library's getrf of a wide matrix runs far longer
// than the square block's LU and the solve of the rest, and the core's getrf alone ran as fast or faster on every
// wide shape tried from 64 rows.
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

// A host routine of `work` multiply-adds in the host library's threaded copy (team) when that much work is worth a
// team and the call gets one, as the forwarded routines run (call_threads.hpp); else on the calling thread.
template <typename F, typename... Args>
void on_team_if_worth(F single, F team, double work, Args... args) {
  if (team != nullptr && work >= team_work) {
    const core_lease lease(work, true);
    (lease.team() ? team : single)(args...);
    return;
  }
  single(args...);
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
  static const auto team = team_routine_or_null<T, decltype(host<T>::getrs)>("getrs");
  // Several right-hand sides make two level-3 solves; one column is two vector solves, which the threaded copy runs
  // on one thread.
  const double work = *nrhs > 1 ? double(*n) * double(*n) * double(*nrhs) : 0.0;
  on_team_if_worth(solve, team, work, &t, n, nrhs, a, lda, ipiv, b, ldb, info, size_t(1));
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
  static const auto team = team_routine_or_null<T, decltype(host<T>::trtrs)>("trtrs");
  const char u = option(uplo), t = option(trans), d = option(diag);
  // The trsm's multiply-adds, for several right-hand sides as getrs above.
  const double work = *nrhs > 1 ? 0.5 * double(*n) * double(*n) * double(*nrhs) : 0.0;
  on_team_if_worth(solve, team, work, &u, &t, &d, n, nrhs, a, lda, b, ldb, info, size_t(1), size_t(1), size_t(1));
}

}  // namespace
}  // namespace qorv_core

#define QORV_CORE_DEFINE_CHECKED(p, stem, params, args, query)                                                 \
  extern "C" void qorv_lapack_##p##stem params { ::qorv_core::stem args; }
QORV_CORE_LAPACK_CHECKED_TABLE(QORV_CORE_DEFINE_CHECKED)
#undef QORV_CORE_DEFINE_CHECKED

extern "C" uint64_t qorv_core_test_shared_lu_calls_in_gaps() { return qorv_core::shared_lu_calls_in_gaps; }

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
