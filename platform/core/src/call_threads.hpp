// How many cores one host BLAS or LAPACK call gets.
//
// The process has one budget of cores (QORV_CORE_THREADS, default every processor the process may run on). A call of
// the host core holds one core while it runs, on its calling thread, in the host library's single-threaded copy. A
// large level-3 or LAPACK call (see work_of in forward.cpp) that finds several cores free takes all of them and runs in
// the host library's second, threaded copy, whose thread pool is set to exactly the cores it took. Only one call holds
// the threaded copy at a time; a large call that finds it taken, or too few cores free, runs on one core. Cores that
// other processes keep busy do not count as free. So:
//   - on a busy process (the runtime's workers each running a tile of a GPU BLAS call, eight host threads each
//     factoring its own matrix) every call stays on its own thread and nothing is oversubscribed;
//   - a large factorization that has the machine to itself (a CPU-device host task) uses all of it;
//   - panels and small calls never wake a thread pool, so they cost what they cost on one thread.
// A thread can lower its own share with qorv_serv_thread_cap (the GPU BLAS stand-in's tiles run with a cap of 1:
// they already are the parallelism).
#ifndef QORV_CORE_CALL_THREADS_HPP
#define QORV_CORE_CALL_THREADS_HPP

namespace qorv_core {

// Multiply-adds from which a call is worth a thread pool: about 10 ms on one core, so that waking the helpers
// (tens of microseconds) is noise. Panels of a blocked factorization stay below it.
constexpr double team_work = 64.0 * 1024 * 1024;

// The processors this process may run on (its affinity mask; every processor of the machine when the mask cannot be
// read). A process pinned to a few processors (taskset, a container's cpuset) gets teams of that size.
int machine_cores();

// The process's budget of cores: QORV_CORE_THREADS when set to a positive count, else machine_cores().
int budget_cores();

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

 private:
  int cores_ = 1;
};

// The cores a call of `work` multiply-adds would get if it started now on this thread and the rest of the machine
// were idle (for tests).
int cores_for(double work);

}  // namespace qorv_core

#endif
