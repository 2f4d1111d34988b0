// How many cores one host BLAS or LAPACK call gets.
//
// The process has one budget of cores (QORV_CORE_THREADS, default every processor the process may run on). A call of
// the host core holds one core while it runs, on its calling thread, in the host library's single-threaded copy. A
// large level-3 or LAPACK call (see work_of in forward.cpp) that finds several cores free takes all of them and runs in
// the host library's second, threaded copy, whose thread pool is set to exactly the cores it took. Only one call holds
// the threaded copy at a time; a large call that finds it taken, or too few cores free, runs on one core. Cores that
// other processes keep busy on the processors this process may run on do not count as free; work elsewhere on the
// machine does not matter. Nor do the cores of another thread pool of the process that shares them
// (qorv_serv_share_cores: the emulated GPU's workers) while its threads run work, and a call made on one of that
// pool's threads holds no core of the budget beside its thread's. So:
//   - on a busy process (the runtime's workers each running a tile of a GPU BLAS call, eight host threads each
//     factoring its own matrix) every call stays on its own thread and nothing is oversubscribed;
//   - a large factorization that has the machine to itself (a CPU-device host task) uses all of it;
//   - panels and small calls never wake a thread pool, so they cost what they cost on one thread.
// A thread can lower its own share with qorv_serv_thread_cap (the GPU BLAS stand-in's tiles run with a cap of 1:
// they already are the parallelism).
#ifndef QORV_CORE_CALL_THREADS_HPP
#define QORV_CORE_CALL_THREADS_HPP

#include <sched.h>

#include <vector>

namespace qorv_core {

// Multiply-adds from which a call (a level-3 BLAS call or a whole LAPACK routine) is worth a thread pool:
// enough work on one core that waking the helpers is noise beside it. The Cholesky factorization of order 512
// (n^3/3 = 45 Mi by work_of) and its inverse run faster on teams than on one core, and so do the host steps of
// the emulated GPU's QR of order 1024 (products, solves and rank-k updates of 19 to 63 Mi, beside a device that
// is idle or runs one trailing update), and the whole call with them. The pool's spinning after a call costs
// the device's workers that run the next step less than that: the LU, Cholesky, inverse and Q-application rows
// of the whole-machine run at orders 1024 to 4096 did not move beyond their noise with teams from 16 Mi rather
// than 64 Mi. getrf takes its teams from the same threshold (checked.cpp).
constexpr double team_work = 16.0 * 1024 * 1024;

// The processors this process may run on (the affinity masks of the calling thread and of the main thread; every
// processor of the machine when they cannot be read), no more than its cgroup's CPU quota rounded up. A process
// pinned to a few processors (taskset, a container's cpuset) or given a share of the machine (a container's CPU
// limit) gets teams of that size.
int machine_cores();

// A cgroup's CPU quota in processors, from the text of cgroup v2's cpu.max (second null), or of v1's
// cpu.cfs_quota_us and cpu.cfs_period_us; 0 for none ("max", -1) or for text that is not a quota.
double cpu_quota(const char* first, const char* second = nullptr);

// What the processors are doing, as read from /proc.
struct processor_load {
  std::vector<char> allowed;  // by processor number: the process may run there (its affinity mask)
  int processors = 0;         // processors of the machine that run (online); 0: allowed.size()
  double quota = 0;           // the cgroup's CPU quota in processors; 0 for none
  int runnable = 0;           // runnable threads of the machine now, the process's own included
  int own = 0;                // the process's own among them
  std::vector<double> busy;   // by processor number: its recent busy time, the process's own included; empty: not known
  double own_busy = 0;        // the process's own CPU time over the same time
};

// Busy time (in clock ticks, as busy counts it) below which a record says nothing of where the load runs.
constexpr double min_busy_record = 3;

// The threads a team that starts now on the calling thread may have: the calling thread and one for each processor
// the process may run on that no other process's runnable thread holds, within the quota; at least 1. Threads of
// other processes count on our processors in the share of the busy time of other processes that fell there.
int team_limit(const processor_load& load);

// The process's budget of cores: QORV_CORE_THREADS when set to a positive count, else machine_cores().
int budget_cores();

// The processor of a host call made outside the shared pool (qorv_serv_share_processors), claimed from construction
// to destruction so that the pool's thread there leaves it to the call.
class processor_claim {
 public:
  processor_claim() noexcept;
  ~processor_claim();
  processor_claim(const processor_claim&) = delete;
  processor_claim& operator=(const processor_claim&) = delete;

 private:
  int token_ = -1;
};

// The cores of one host call, held from construction to destruction.
class core_lease {
 public:
  // work: multiply-adds of the call, 0 when it must run on one thread; team_present: the threaded copy exists;
  // whole_machine: ignore what other processes run (for tests of the budget).
  core_lease(double work, bool team_present, bool whole_machine = false);
  ~core_lease();
  core_lease(const core_lease&) = delete;
  core_lease& operator=(const core_lease&) = delete;

  // True when the call runs in the threaded copy (on cores() threads).
  bool team() const { return cores_ > 1; }
  int cores() const { return cores_; }
  // True when the lease holds the caller on its processor for the call, its team's helpers one to each of the
  // caller's other processors (the team is the whole of the caller's processors); the batch helpers it starts
  // meanwhile take the same places (spread.hpp).
  bool holds_caller() const { return held_; }
  // For a call that runs on the batch helpers rather than the threaded copy: the copy's idle helpers, placed on the
  // same processors, yield them as the system yields instead of keeping them (a held team's waits are short
  // pauses, hostblas/team_waits.c), for the rest of the lease.
  void leave_processors_to_batch() const;

 private:
  processor_claim claim_;
  int cores_ = 1;
  int counted_ = 1;  // cores held in the budget: none for a call on a shared pool's thread, whose core the pool counts
  bool held_ = false;            // the caller is held on its processor for its team's call (place_team)
  cpu_set_t callers_processors_;  // its processors before, given back when the lease ends
};

// Cores for a call that spreads its own steps over the batch helpers (spread.hpp) rather than the threaded copy: up
// to `most` of those that neither other calls nor the shared pool's busy threads hold, within this thread's cap; one
// on a thread of the shared pool. Held in the budget while the lease lives.
class spread_lease {
 public:
  explicit spread_lease(int most);
  ~spread_lease();
  spread_lease(const spread_lease&) = delete;
  spread_lease& operator=(const spread_lease&) = delete;

  int cores() const { return cores_; }

 private:
  int cores_ = 1;
  int counted_ = 1;
};

// The cores a call of `work` multiply-adds would get if it started now on this thread and the rest of the machine
// were idle (for tests).
int cores_for(double work);

// The processors the calling thread may run on apart from a lease's hold (core_lease holds a team's caller on one
// processor for the call): a thread it starts meanwhile would inherit the hold, so it takes these instead. Null
// when the thread is not held.
const cpu_set_t* processors_before_hold();

// The processors of the process's budget (those it may run on as the budget is read): where helper threads start
// that no lease holds, whichever thread starts them. Null when they could not be read.
const cpu_set_t* budget_processors();

// Whether threads of the shared pool (qorv_serv_share_cores) other than the calling thread run work now.
bool shared_pool_at_work();

}  // namespace qorv_core

#endif
