// Worker pool for kernels and memory operations, and the growable thread set for host tasks.
//
// Both keep their idle threads in two states: spinning (for spin_us after a task, on an atomic count of queued
// tasks, so that the next command of a submit loop starts without a futex round trip; then for yield_us offering
// their processor to any other runnable thread between checks) and then sleeping; in shuffle mode they sleep at
// once (idle_threads_spin). A post
// wakes a sleeper only when the queued tasks outnumber the spinners; helpers of one launch are posted in one step,
// as many as its work pays the wake-ups of (and any idle spinners), of which the poster wakes one and each woken
// worker up to two more, and its lanes beyond the idle workers wait for workers that become free. A dependent
// command mostly never reaches a queue: the thread that finishes its predecessor runs it (see the scheduler).
#include <pthread.h>
#include <sched.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <qorv_platform/process_processors.hpp>

#include "runtime_internal.hpp"

namespace sycl::detail {

const char* env(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? v : nullptr;
}

namespace {

// Busy-wait before a thread goes to sleep, in microseconds: long enough to catch the next command of a submit loop
// without a futex round trip, short enough not to burn a core when idle.
constexpr int spin_us = 50;
// An idle thread's further wait, yielding between its checks, before it sleeps; and that of a launch's caller for
// its helpers' last indices. Waking a sleeping worker costs far more than the futex call (its processor idles; on
// a virtual machine, an exit to the host), and the steps of a blocked factorization at medium orders leave the
// workers idle between launches for less than this wait (a diagonal block's chain, a host panel): had the workers
// slept, each launch would wait for its sleepers, which slowed potrf and potri at those orders. A worker whose
// processor another thread works on sleeps at its next check (yield_until), so the host core's teams keep their
// cores.
constexpr int yield_us = 4000;

// Whether the process runs under a cgroup's CPU quota (set with the pool's size). There an idle thread that yields
// still spends the group's time, which the working threads then lack: idle threads and waits sleep after their
// spin, without yielding first, which made getrf and potrf faster under a quota than with the yields.
std::atomic<bool> under_quota{false};

// The processors the workers were placed from (the process's affinity mask when the pool started), set before any
// worker is placed.
cpu_set_t pool_processors;

// The pool's size, and in `places` the processor of each worker when the pool has one for each processor the
// process may run on (empty otherwise: the workers go where the scheduler puts them). A device's compute units
// stay where they are, and so do these: left to the scheduler beside another pool of threads that stay runnable
// while they wait (a threaded host library's idle helpers, which yield between their checks for a tenth of a
// second after each call), it counts runnable threads, not busy ones, and often put two workers on one processor
// while another held only waiting threads, which slowed the emulated GPU's potri called in turn with such a
// library until each worker kept a processor of its own. A pool cut down to a CPU quota shares the processors with
// the group's other threads and stays free to move.
unsigned configured_workers(std::vector<int>& places) {
  places.clear();
  if (const char* v = env("SYCL_STANDIN_THREADS")) {
    const long n = std::strtol(v, nullptr, 10);
    if (n > 0) return static_cast<unsigned>(std::min(n, 1024L));
  }
  // The processors this process may run on: pinned to a few (taskset, a container's cpuset), the device has that
  // many compute units rather than one worker per processor of the machine. They are the calling thread's and the
  // main thread's: the first queue may come from a thread that the program keeps to one processor.
  cpu_set_t mask;
  unsigned processors = std::max(1u, std::thread::hardware_concurrency());
  if (qorv_platform::process_processors(mask)) processors = static_cast<unsigned>(CPU_COUNT(&mask));
  // Nor more than a cgroup's CPU quota (a container's CPU limit) lets run at once, rounded up: workers beyond it
  // would only wait for the group's next period, and their spinning spend its quota. The quota is in the group's
  // cpu.max (cgroup v2) or cpu.cfs_quota_us over cpu.cfs_period_us (v1), in the group or any group above it.
  double quota = 0;
  const auto tighter = [&](double q, double period) {
    if (q > 0 && period > 0 && (quota == 0 || q / period < quota)) quota = q / period;
  };
  if (std::FILE* groups = std::fopen("/proc/self/cgroup", "r")) {
    char line[1024];
    while (std::fgets(line, sizeof line, groups) != nullptr) {
      // <id>:<controllers>:<path>; the v2 hierarchy has id 0 and no controllers.
      const char* colon = std::strchr(line, ':');
      const char* path = colon != nullptr ? std::strchr(colon + 1, ':') : nullptr;
      if (path == nullptr) continue;
      const std::string controllers(colon + 1, path);
      std::string folder;
      if (controllers.empty())
        folder = "/sys/fs/cgroup";
      else if (("," + controllers + ",").find(",cpu,") != std::string::npos)
        folder = "/sys/fs/cgroup/" + controllers;
      else
        continue;
      std::string group(path + 1);
      while (!group.empty() && (group.back() == '\n' || group.back() == '/')) group.pop_back();
      for (;;) {
        double q = 0, period = 0;
        if (controllers.empty()) {
          if (std::FILE* f = std::fopen((folder + group + "/cpu.max").c_str(), "r")) {
            if (std::fscanf(f, "%lf %lf", &q, &period) == 2) tighter(q, period);
            std::fclose(f);
          }
        } else {
          std::FILE* f = std::fopen((folder + group + "/cpu.cfs_quota_us").c_str(), "r");
          std::FILE* g = std::fopen((folder + group + "/cpu.cfs_period_us").c_str(), "r");
          if (f != nullptr && g != nullptr && std::fscanf(f, "%lf", &q) == 1 && std::fscanf(g, "%lf", &period) == 1)
            tighter(q, period);
          if (f != nullptr) std::fclose(f);
          if (g != nullptr) std::fclose(g);
        }
        if (group.empty()) break;
        group.erase(group.find_last_of('/'));
      }
    }
    std::fclose(groups);
  }
  if (quota > 0)
    processors = std::min(processors, std::max(1u, static_cast<unsigned>(std::ceil(quota - 0.01))));
  under_quota.store(quota > 0, std::memory_order_relaxed);
  if (CPU_COUNT(&mask) == static_cast<int>(processors)) {
    pool_processors = mask;
    for (int p = 0; p < CPU_SETSIZE; ++p)
      if (CPU_ISSET(p, &mask)) places.push_back(p);
  }
  return processors;
}

// Ready commands waiting for a thread, first in first out, linked through the commands (command::queued_next),
// so that queueing one never allocates. Guarded by the lock of the thread set it belongs to.
class command_queue {
 public:
  bool empty() const { return head_ == nullptr; }
  std::size_t size() const { return size_; }
  command* front() const { return head_; }

  void push(std::shared_ptr<command> c) noexcept {
    command* p = c.get();
    p->queued_next = nullptr;
    p->queued_self = std::move(c);
    (tail_ ? tail_->queued_next : head_) = p;
    tail_ = p;
    ++size_;
  }
  std::shared_ptr<command> pop() noexcept { return unlink(nullptr, head_); }
  // Takes out the first queued command for which keep(c) is false; null when there is none.
  template <typename Keep>
  std::shared_ptr<command> take_first_unless(Keep keep) noexcept {
    for (command *prev = nullptr, *p = head_; p; prev = p, p = p->queued_next)
      if (!keep(*p)) return unlink(prev, p);
    return nullptr;
  }
  // Takes c out when it is queued here; null otherwise.
  std::shared_ptr<command> take(const command& c) noexcept {
    for (command *prev = nullptr, *p = head_; p; prev = p, p = p->queued_next)
      if (p == &c) return unlink(prev, p);
    return nullptr;
  }
  template <typename F>
  void for_each(F f) const {
    for (command* p = head_; p; p = p->queued_next) f(*p);
  }
  // Takes out the last queued command for which keep(c) is false; null when there is none.
  template <typename Keep>
  std::shared_ptr<command> take_last_unless(Keep keep) noexcept {
    command *found = nullptr, *before = nullptr;
    for (command *prev = nullptr, *p = head_; p; prev = p, p = p->queued_next)
      if (!keep(*p)) found = p, before = prev;
    return found ? unlink(before, found) : nullptr;
  }

 private:
  std::shared_ptr<command> unlink(command* prev, command* p) noexcept {
    (prev ? prev->queued_next : head_) = p->queued_next;
    if (tail_ == p) tail_ = prev;
    p->queued_next = nullptr;
    --size_;
    return std::move(p->queued_self);
  }

  command* head_ = nullptr;
  command* tail_ = nullptr;
  std::size_t size_ = 0;
};

// Ready commands that a queue of threads (the worker pool, the host-task threads) holds for the threads that
// submitted them, its lock guarding every change. A command ready at its submission by a caller's thread is
// mostly waited for by that thread right after (a library call that returns its last command's event, waited
// on), and a waiter runs a command still in the queue itself (pool_take, blocking_take). Taken first by a thread
// spinning on another processor, the command, its data and its completion cross between processors, which costs
// a small call more than its work. So such a command is held for its submitter for hold_ns while a thread spins
// idle to take it afterwards: the idle threads leave it alone for that long unless there is other work, and a
// command that nobody waits for starts at most that much later. A thread holds one command in each queue at a
// time (its next submission there releases the one before), and its held commands are released when it waits
// for something else.
class submitter_holds {
 public:
  static constexpr std::uint64_t hold_ns = 5000;

  // c, about to join q, is held for this thread (marked by `mark`, which also marks its earlier held commands,
  // released now).
  void hold(command& c, command_queue& q, const void* mark) noexcept {
    release(q, mark);
    c.hold_due = now_ns() + hold_ns;
    c.hold_mark = mark;
    if (held_.fetch_add(1, std::memory_order_relaxed) == 0) first_due_.store(c.hold_due, std::memory_order_relaxed);
  }

  // c leaves q, or its hold ends.
  void unhold(command& c, const command_queue& q) noexcept {
    if (c.hold_mark == nullptr) return;
    c.hold_due = 0;
    c.hold_mark = nullptr;
    if (held_.fetch_sub(1, std::memory_order_relaxed) == 1) return;
    // The first held command left in the queue is the oldest (every hold lasts as long).
    std::uint64_t first = UINT64_MAX;
    q.for_each([&](const command& h) {
      if (h.hold_mark != nullptr && first == UINT64_MAX) first = h.hold_due;
    });
    first_due_.store(first, std::memory_order_relaxed);
  }

  void release(const command_queue& q, const void* mark) noexcept {
    if (held_.load(std::memory_order_relaxed) == 0) return;
    q.for_each([&](command& h) {
      if (h.hold_mark == mark) unhold(h, q);
    });
  }

  // Whether `queued` commands (with other work, such as a launch's helpers) hold one that an idle thread may take:
  // one that is not held, or whose hold is over. Also without the lock.
  bool any_ready(std::size_t queued) const noexcept {
    if (queued == 0) return false;
    return queued > held_.load(std::memory_order_relaxed) || now_ns() >= first_due_.load(std::memory_order_relaxed);
  }

  // The next command of q (not empty) for an idle thread: the first that is not held, or whose hold is over; else,
  // when the thread has nothing else to do (its spin ended with only held commands queued), the first; else null.
  std::shared_ptr<command> next(command_queue& q, bool nothing_else) noexcept {
    std::shared_ptr<command> c;
    if (held_.load(std::memory_order_relaxed) != 0) {
      const std::uint64_t now = now_ns();
      c = q.take_first_unless([&](const command& h) { return h.hold_mark != nullptr && h.hold_due > now; });
      if (!c && !nothing_else) return nullptr;
    }
    if (!c) c = q.pop();
    unhold(*c, q);
    return c;
  }

 private:
  std::atomic<std::size_t> held_{0};
  std::atomic<std::uint64_t> first_due_{UINT64_MAX};
};

// Takes `c` out of a queue of commands (guarded by m, its length mirrored in queued) when no thread has started
// it yet, and clears its quiet mark (*poster: the mark's poster, null for none); null otherwise. The mark is cleared
// under the lock, where another thread about to wait for `c` reads it.
std::shared_ptr<command> take_queued(std::mutex& m, command_queue& tasks, std::atomic<std::size_t>& queued,
                                     const command& c, submitter_holds& holds, const void** poster) {
  *poster = nullptr;
  if (queued.load(std::memory_order_acquire) == 0) return nullptr;
  std::lock_guard<std::mutex> g(m);
  auto taken = tasks.take(c);
  if (taken) {
    holds.unhold(*taken, tasks);
    queued.store(tasks.size(), std::memory_order_release);
    *poster = taken->quiet_poster;
    taken->quiet_due = 0;
    taken->quiet_poster = nullptr;
  }
  return taken;
}

// One parallel_for_each_index call. Shared with the helper tasks, which may start after the call has returned
// and then find no index left.
struct index_job {
  index_job(std::size_t n, const std::function<void(std::size_t)>& body) : n(n), body(&body) {}

  // Claims and runs indices until none is left.
  void work() noexcept {
    std::size_t finished = 0;
    for (std::size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < n;) {
      if (!failed.load(std::memory_order_relaxed)) {
        try {
          (*body)(i);
        } catch (...) {
          std::lock_guard<std::mutex> g(m);
          if (!error) error = std::current_exception();
          failed.store(true, std::memory_order_relaxed);
        }
      }
      ++finished;
    }
    if (finished && done.fetch_add(finished, std::memory_order_acq_rel) + finished == n) {
      std::lock_guard<std::mutex> g(m);
      cv.notify_all();
    }
  }

  const std::size_t n;
  const std::function<void(std::size_t)>* body;
  std::atomic<std::size_t> next{0};
  std::atomic<std::size_t> done{0};
  std::atomic<bool> failed{false};
  std::mutex m;
  std::condition_variable cv;
  std::exception_ptr error;
};

// Set on the pool's own threads, and on the threads of host tasks.
thread_local bool on_pool_worker = false;
thread_local bool on_host_thread = false;

// Who is on each processor that a worker is placed on (see processor_turns): whether the worker is awake, how
// many waits of other threads count themselves there, the host calls there, and whether a wait there has just
// ended (waiter_ready_on). A line each, as each processor's threads write their own.
struct alignas(64) processor_share {
  std::atomic<int> worker_awake{0};
  std::atomic<int> waits{0};
  std::atomic<int> host_calls{0};
  std::atomic<int> waiter_ready{0};
};
processor_share shares[CPU_SETSIZE];
// Set once some worker is placed; until then (or in a pool left to the scheduler) waits count nowhere.
std::atomic<bool> workers_placed{false};
// The processor this thread is a placed worker of, or -1.
thread_local int placed_on = -1;

bool valid_processor(int p) { return p >= 0 && p < CPU_SETSIZE; }

// How long a placed worker gives way to a waiter that has become ready on its processor before it goes on. After
// one yield the waiter's host step still started most of a time slice late in many calls, the scheduler picking
// the worker again; and a waiter that does not come (it has gone to sleep) must not hold up the device.
constexpr std::uint64_t give_way_ns = 100000;

// On a placed worker between the commands and launch shares it runs, and before a command it has taken: where the
// wait of a thread outside the pool that takes turns here has just ended (waiter_ready_on), yields until that thread
// has resumed (waiter_resumed), for give_way_ns at most, rather than keep the processor through the next command's
// time slice. Inside a command it would hold up the command's end (and its successors) for the waiter's whole next
// step when that step computes: the hybrid LU of architecture code 6 ran slower so.
void give_way_to_ready_waiter() noexcept {
  if (!waiter_ready_here()) return;
  processor_share& here = shares[placed_on];
  // Only while the waiter still takes turns here: one that sleeps, or has moved, does not need this processor.
  const std::uint64_t due = now_ns() + give_way_ns;
  while (here.waiter_ready.load(std::memory_order_relaxed) != 0 && here.waits.load(std::memory_order_relaxed) > 0) {
    sched_yield();
    if (now_ns() >= due) break;
  }
  here.waiter_ready.store(0, std::memory_order_relaxed);
}

class worker_pool {
 public:
  // As many workers as start, up to n; throws only when none does (nothing refers to the pool then).
  // Worker i is placed on places[i] when there is one.
  worker_pool(unsigned n, const std::vector<int>& places) {
    for (const int p : places)
      if (valid_processor(p)) places_.push_back(p);
    for (unsigned i = 0; i < n; ++i) {
      try {
        std::thread worker([this, place = i < places.size() ? places[i] : -1] { run(place); });
        worker.detach();
      } catch (...) {
        if (size_ == 0) throw;
        break;
      }
      ++size_;
    }
  }

  unsigned size() const { return size_; }
  unsigned working() const { return working_.load(std::memory_order_relaxed); }

  void post(std::shared_ptr<command> c, bool submitted) noexcept {
    std::unique_lock<std::mutex> lock(m_);
    if (submitted && spinning_ > commands_.size() && !on_pool_worker && !on_host_thread) {
      holds_.hold(*c, commands_, &holding);
      holding = true;
    }
    c->queued_seq = ++posted_;
    commands_.push(std::move(c));
    const std::size_t queued = commands_.size() + helpers_.size();
    queued_.store(queued, std::memory_order_release);
    const bool wake = queued > spinning_ && sleeping_ > 0;
    lock.unlock();
    if (wake) cv_.notify_one();
  }

  std::shared_ptr<command> take(const command& c) {
    if (queued_.load(std::memory_order_acquire) == 0) return nullptr;
    std::lock_guard<std::mutex> g(m_);
    auto taken = commands_.take(c);
    if (taken) {
      holds_.unhold(*taken, commands_);
      queued_.store(commands_.size() + helpers_.size(), std::memory_order_release);
    }
    return taken;
  }

  // This thread's held commands go to the workers now.
  void release_mine() noexcept {
    if (!holding) return;
    holding = false;
    std::lock_guard<std::mutex> g(m_);
    holds_.release(commands_, &holding);
  }

  // Posts helpers of one launch in one step: one lock, and wake-ups for only the sleepers needed. `wanted`
  // are worth waking a sleeper for; workers that spin idle cost no wake-up and join too, up to `most` in all. As
  // many as there are idle workers go to the queue at once; the rest of `wanted` wait as lanes of the launch that a
  // worker takes up when it becomes free and finds no queued task, as a compute unit of a device takes the next
  // work-group of a running kernel. So a launch that starts while other work holds the workers still spreads over
  // them once that work ends. retire(id) withdraws the lanes not yet taken; returns the launch's id. All or
  // nothing: when it throws, no helper is posted.
  std::uint64_t post_helpers(const std::shared_ptr<index_job>& job, std::size_t wanted, std::size_t most) {
    std::unique_lock<std::mutex> lock(m_);
    const std::size_t queued = commands_.size() + helpers_.size();
    // Workers whose processors host calls hold take no helpers (see run): they count as neither idle nor spinning,
    // else a helper that only they could take would wait for the end of the host call or of other work.
    const std::size_t claimed = claimed_workers();
    const std::size_t spinning = spinning_ > claimed ? spinning_ - claimed : 0;
    const std::size_t idle = spinning_ + sleeping_ > claimed ? spinning_ + sleeping_ - claimed : 0;
    const std::size_t free = idle > queued ? idle - queued : 0;
    // Spinning workers take queued tasks without a wake-up; only the rest need sleepers.
    const std::size_t spinners_free = spinning > queued ? spinning - queued : 0;
    const std::size_t n = std::min(std::max(wanted, std::min(spinners_free, most)), free);
    const std::uint64_t id = launches_ + 1;
    const std::uint64_t seq = posted_ + 1;
    try {
      for (std::size_t i = 0; i < n; ++i) helpers_.push_back(helper{job, seq});
      if (n < wanted) lanes_.push_back(pending_lanes{job, wanted - n, id});
    } catch (...) {
      while (!helpers_.empty() && helpers_.back().seq == seq) helpers_.pop_back();
      throw;
    }
    launches_ = id;
    posted_ = seq;
    lanes_queued_.store(lanes_.size(), std::memory_order_release);
    if (n == 0) return id;
    queued_.store(queued + n, std::memory_order_release);
    const std::size_t wake = n > spinners_free ? std::min<std::size_t>(n - spinners_free, sleeping_) : 0;
    // Each wake-up costs its caller a futex call (an interprocessor interrupt, on a virtual machine an exit to
    // the host), and waking several sleepers in turn kept the poster from its own share, longer when a woken
    // worker took its core. So the poster wakes one, and the woken pass the rest on (pass_wakes): the wake-ups
    // spread as a tree over the workers that are idle anyway.
    if (wake > 1) owed_wakes_ += wake - 1;
    lock.unlock();
    if (wake != 0) cv_.notify_one();
    return id;
  }

  // The launch has no index left to claim: its waiting lanes would find nothing to do.
  void retire(std::uint64_t id) noexcept {
    if (lanes_queued_.load(std::memory_order_acquire) == 0) return;
    std::lock_guard<std::mutex> g(m_);
    const auto it = std::find_if(lanes_.begin(), lanes_.end(), [&](const pending_lanes& l) { return l.id == id; });
    if (it == lanes_.end()) return;
    lanes_.erase(it);
    lanes_queued_.store(lanes_.size(), std::memory_order_release);
  }

 private:
  // A helper of a launch, and the order of its posting among the queued commands.
  struct helper {
    std::shared_ptr<index_job> job;
    std::uint64_t seq;
  };
  // Lanes of a running launch that no worker has taken yet.
  struct pending_lanes {
    std::shared_ptr<index_job> job;
    std::size_t left;
    std::uint64_t id;
  };

  // The wake-ups of a post that this worker, about to take a task, makes in its place: two at most, and none that
  // the queued tasks (beyond the one it takes, and those the spinning workers take) leave nothing for. Under m_.
  std::size_t pass_wakes() {
    const std::size_t queued = commands_.size() + helpers_.size();
    const std::size_t unserved = queued > spinning_ + 1 ? queued - spinning_ - 1 : 0;
    const std::size_t pass = std::min<std::size_t>({owed_wakes_, unserved, sleeping_, 2});
    owed_wakes_ = unserved > pass ? owed_wakes_ - pass : 0;
    return pass;
  }

  // Work for an idle worker: a launch's lanes, or queued commands and helpers of which one is not held for its
  // submitter (or its hold is over).
  bool work_waiting() const {
    return lanes_queued_.load(std::memory_order_acquire) != 0 ||
           holds_.any_ready(queued_.load(std::memory_order_acquire));
  }

  // Placed workers whose processors a host call holds now (host_call_begin).
  std::size_t claimed_workers() const noexcept {
    std::size_t n = 0;
    for (const int p : places_) n += shares[p].host_calls.load(std::memory_order_relaxed) > 0 ? 1 : 0;
    return n;
  }

  // Under m_. A worker whose processor a host call holds (claimed) sees only commands: the helpers and lanes of a
  // launch add to the threads already on it, and one taken there would only leave it at once (on_workers in the GPU
  // BLAS), its share lost to the launch.
  bool has_work(bool claimed) const {
    return !commands_.empty() || (!claimed && (!helpers_.empty() || !lanes_.empty()));
  }
  // The same, of the work that is not held for its submitter (or whose hold is over).
  bool has_ready_work(bool claimed) const {
    return (!claimed && (!helpers_.empty() || !lanes_.empty())) || holds_.any_ready(commands_.size());
  }

  // A worker with a place moves there first; one that cannot stays where the scheduler puts it.
  void run(int place) {
    on_pool_worker = true;
    if (valid_processor(place)) {
      cpu_set_t one;
      CPU_ZERO(&one);
      CPU_SET(place, &one);
      if (pthread_setaffinity_np(pthread_self(), sizeof one, &one) == 0) {
        placed_on = place;
        shares[place].worker_awake.store(1, std::memory_order_relaxed);
        workers_placed.store(true, std::memory_order_relaxed);
      }
    }
    for (;;) {
      std::unique_lock<std::mutex> lock(m_);
      ++spinning_;
      lock.unlock();
      // Idle workers that see work come all reach for the lock at once, and all but the first few find nothing
      // left: such a worker goes on waiting where it was rather than go to sleep (the next launch would wait for
      // its wake-up), and it only tries the lock, so that the crowd never blocks in the kernel: blocking, a
      // product of a few tiles on many idle workers made many futex calls a launch and ran longer than as one
      // call.
      const auto found = [&] {
        if (!work_waiting() || !lock.try_lock()) return false;
        if (has_ready_work(host_call_here())) return true;
        lock.unlock();
        return false;
      };
      if (!spin_until(found, spin_us) && !yield_until(found, yield_us)) lock.lock();
      --spinning_;
      bool claimed = host_call_here();
      if (!has_work(claimed)) {
        // Only a launch's helpers or lanes wait while a host call holds this processor: a wake-up goes on to a
        // worker that can take them, when one sleeps (the sleepers beyond the claimed workers, this one aside).
        if (claimed && (!helpers_.empty() || !lanes_.empty()) && sleeping_ + 1 > claimed_workers()) cv_.notify_one();
        ++sleeping_;
        if (placed_on >= 0) shares[placed_on].worker_awake.store(0, std::memory_order_relaxed);
        cv_.wait(lock);
        if (placed_on >= 0) shares[placed_on].worker_awake.store(1, std::memory_order_relaxed);
        --sleeping_;
        // Woken for work that another thread took first (a waiter that runs the command it waits for): the next
        // post is likely as near, so wait for it awake again rather than have it wake this worker once more.
        claimed = host_call_here();
        if (!has_work(claimed)) continue;
      }
      const std::size_t pass = pass_wakes();
      // Queued commands and helpers first, in the order they came (a command waits for a worker; a launch's lane
      // only adds to lanes that already run).
      std::shared_ptr<command> c;
      if (!commands_.empty() && (claimed || helpers_.empty() || commands_.front()->queued_seq < helpers_.front().seq))
        c = holds_.next(commands_, claimed || (helpers_.empty() && lanes_.empty()));
      if (c) {
        queued_.store(commands_.size() + helpers_.size(), std::memory_order_release);
        lock.unlock();
        for (std::size_t i = 0; i < pass; ++i) cv_.notify_one();
        give_way_to_ready_waiter();
        working_.fetch_add(1, std::memory_order_relaxed);
        run_command(std::move(c));
        working_.fetch_sub(1, std::memory_order_relaxed);
        give_way_to_ready_waiter();
      } else {
        std::shared_ptr<index_job> job;
        if (!helpers_.empty()) {
          job = std::move(helpers_.front().job);
          helpers_.pop_front();
          queued_.store(commands_.size() + helpers_.size(), std::memory_order_release);
        } else {
          job = lanes_.front().job;
          if (--lanes_.front().left == 0) {
            lanes_.pop_front();
            lanes_queued_.store(lanes_.size(), std::memory_order_release);
          }
        }
        lock.unlock();
        for (std::size_t i = 0; i < pass; ++i) cv_.notify_one();
        working_.fetch_add(1, std::memory_order_relaxed);
        job->work();
        working_.fetch_sub(1, std::memory_order_relaxed);
        give_way_to_ready_waiter();
      }
    }
  }

  unsigned size_ = 0;
  std::vector<int> places_;  // the processors of the placed workers
  std::mutex m_;
  std::condition_variable cv_;
  command_queue commands_;
  std::deque<helper> helpers_;
  std::atomic<std::size_t> queued_{0};  // commands and helpers
  std::uint64_t posted_ = 0;
  std::deque<pending_lanes> lanes_;
  std::atomic<std::size_t> lanes_queued_{0};
  std::uint64_t launches_ = 0;
  unsigned spinning_ = 0;
  unsigned sleeping_ = 0;
  std::size_t owed_wakes_ = 0;  // wake-ups that posts left for the woken workers to make
  std::atomic<unsigned> working_{0};  // workers running a command or a share of a launch
  submitter_holds holds_;
  // Whether this thread may have a held command in the queue (its address marks the thread's commands).
  static thread_local bool holding;
};

thread_local bool worker_pool::holding = false;

// Never destroyed: workers may still be finishing detached commands while the process exits.
worker_pool& pool() {
  static worker_pool* p = [] {
    std::vector<int> places;
    const unsigned n = configured_workers(places);
    return new worker_pool(n, places);
  }();
  return *p;
}

std::atomic<bool> held_for_submitter{false};

// Threads for host tasks. A host task may block indefinitely (on an event, a host accessor, a nested copy), so each
// running task owns a thread: there are as many threads as tasks ran at once at the busiest moment, which no bound
// can cap without leaving a task that another one waits for without a thread. Idle threads are kept for the next
// task, but no more than kept_idle() of them asleep: one that finds no task through its spin and yield ends when
// that many sleep already, so that a burst of host tasks from many threads (say eight callers at once, after tens
// of thousands of calls) leaves no thread, and none of the state it made, behind for good.
//
// A host task ready when it is submitted is mostly waited for at once by the thread that submitted it (a library
// call that factors on the host and reads the result back), and that thread takes it out of the queue and runs it
// itself (see take). The scheduler asks for this only of threads whose waits are long. Waking a sleeping thread
// for it as well would cost a futex wake-up and a context switch on another core, and the woken thread would race
// the waiter for the task and run it away from the caller's warm cache. So such a task is posted quietly: it goes
// to a spinning thread if one is idle, and otherwise waits up to quiet_us for its waiter, after which a timer
// announces it as usual. Setting the timer wakes nobody, and it fires at most once per quiet_us while quiet tasks
// keep coming.
class blocking_threads {
 public:
  blocking_threads() {
    timer_ = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC);
    if (timer_ < 0) return;
    try {
      std::thread([this] { watch(); }).detach();
    } catch (...) {
      // No timer thread: every host task is announced at once.
      close(timer_);
      timer_ = -1;
    }
  }

  // With `quiet`, a task that no spinning thread can take waits quiet_us for a thread that waits for it before a
  // sleeping thread is woken or a new one started.
  void post(std::shared_ptr<command> c, bool quiet, bool submitted) noexcept {
    std::unique_lock<std::mutex> lock(m_);
    command& posted = *c;
    // Held for the submitter (hold_host_tasks_for_submitter): out of the threads' sight, until it takes it or
    // blocks on something else.
    if (quiet && held_for_submitter.load(std::memory_order_relaxed)) {
      held_.push(std::move(c));
      mark_quiet(posted, held_due);
      return;
    }
    // A spinning thread would take it at once: it waits a while for its submitter first (submitter_holds).
    if (submitted && spinning_ > tasks_.size() && !on_pool_worker && !on_host_thread) {
      holds_.hold(posted, tasks_, &holding);
      holding = true;
    }
    tasks_.push(std::move(c));
    queued_.store(tasks_.size(), std::memory_order_release);
    // A spinning thread takes the task without a wake-up.
    if (tasks_.size() <= spinning_) return;
    if (quiet && timer_ >= 0) {
      const std::uint64_t due = now_ns() + std::uint64_t(quiet_us) * 1000;
      if (armed_ || arm(due)) {
        mark_quiet(posted, due);
        return;
      }
    }
    announce(lock, 1);
  }

  // Takes `c` back out of the queue when no thread has started it yet, for a thread about to wait for it; null
  // otherwise. A sleeping thread woken for it then finds nothing and sleeps again, but the waiter does not wait
  // for that thread's wake-up, which is most of a small task's cost when the threads have stopped spinning (a
  // small CPU-device solve called in turn with another library's). A thread that takes one of its own quiet tasks
  // hands out the others it posted: it is busy with this one now.
  std::shared_ptr<command> take(const command& c) noexcept {
    if (posted_quietly) {
      // A held task stays out of the other threads' way; the poster's other held tasks stay held for it.
      std::unique_lock<std::mutex> g(m_);
      if (std::shared_ptr<command> held = c.quiet_due == held_due ? held_.take(c) : nullptr) {
        const bool mine = held->quiet_poster == &posted_quietly;
        settle(*held);
        g.unlock();
        if (mine && quiet_posted != 0 && --quiet_posted == 0) posted_quietly = false;
        return held;
      }
    }
    const void* poster = nullptr;
    std::shared_ptr<command> taken = take_queued(m_, tasks_, queued_, c, holds_, &poster);
    if (!taken) return nullptr;
    const bool mine = posted_quietly && poster == &posted_quietly;
    if (mine && quiet_posted != 0) {
      if (--quiet_posted != 0)
        announce_mine();
      else
        posted_quietly = false;
    }
    return taken;
  }

  // The host-task threads alive, and the most of them kept asleep (the worker pool's size).
  std::size_t alive() const noexcept { return alive_.load(std::memory_order_relaxed); }
  static std::size_t kept_idle() noexcept { return worker_count(); }

  // This thread's held tasks go to the spinning threads now.
  void release_mine() noexcept {
    if (!holding) return;
    holding = false;
    std::lock_guard<std::mutex> g(m_);
    holds_.release(tasks_, &holding);
  }

  // Announces the quiet tasks that this thread posted and nobody has taken: it is about to block waiting for
  // something else, so they would otherwise sit until the timer fires.
  void announce_mine() noexcept {
    if (!posted_quietly) return;
    posted_quietly = false;
    quiet_posted = 0;
    std::unique_lock<std::mutex> lock(m_);
    std::size_t mine = 0;
    tasks_.for_each([&](command& t) {
      if (t.quiet_due != 0 && t.quiet_poster == &posted_quietly) {
        settle(t);
        ++mine;
      }
    });
    while (std::shared_ptr<command> t = held_.take_last_unless([](const command& h) {
             return h.quiet_poster != &posted_quietly;
           })) {
      settle(*t);
      tasks_.push(std::move(t));
      ++mine;
    }
    if (mine != 0) queued_.store(tasks_.size(), std::memory_order_release);
    if (mine != 0) announce(lock, mine);
  }

 private:
  static constexpr int quiet_us = 50;
  // The due time of a task held for its submitter: never.
  static constexpr std::uint64_t held_due = UINT64_MAX;

  // Finds threads for `count` tasks of the queue that were just posted or whose quiet wait is over: as long as the
  // queue outnumbers the spinning threads (which take tasks without a wake-up), a sleeping thread is woken, or a new
  // thread started once the queue outnumbers the sleepers too. Unlocks.
  void announce(std::unique_lock<std::mutex>& lock, std::size_t count) noexcept {
    const std::size_t queued = tasks_.size();
    std::size_t wake = 0, start = 0;
    for (std::size_t i = 0; i < count && queued > spinning_; ++i) {
      if (queued <= spinning_ + sleeping_) {
        ++wake;
      } else {
        ++spinning_;  // a new thread counts as spinning until it takes its task
        ++start;
      }
    }
    lock.unlock();
    if (wake == 1) cv_.notify_one();
    if (wake > 1) cv_.notify_all();
    std::size_t failed = 0;
    std::exception_ptr why;
    alive_.fetch_add(start, std::memory_order_relaxed);
    for (std::size_t i = 0; i < start; ++i) {
      try {
        std::thread([this, unplace = placed_on >= 0] { run(unplace); }).detach();
      } catch (...) {
        alive_.fetch_sub(1, std::memory_order_relaxed);
        ++failed;
        if (!why) why = std::current_exception();
      }
    }
    if (failed != 0) without_threads(failed, why);
  }

  // `failed` of the threads announce wanted could not be started. The queued tasks that no idle thread is left
  // for would wait for a thread that may never come (the running tasks may well wait for them): they complete
  // with the error instead, on a worker of the pool, so that their successors go on.
  void without_threads(std::size_t failed, const std::exception_ptr& why) noexcept {
    const std::exception_ptr error = thread_start_error(why);
    std::unique_lock<std::mutex> lock(m_);
    spinning_ -= failed;
    while (tasks_.size() > spinning_ + sleeping_) {
      std::shared_ptr<command> c = tasks_.take_last_unless([](const command& t) { return t.quiet_due != 0; });
      if (!c) break;
      holds_.unhold(*c, tasks_);
      queued_.store(tasks_.size(), std::memory_order_release);
      c->failure = error;
      lock.unlock();
      pool_post(std::move(c));
      lock.lock();
    }
    const bool sleepers = sleeping_ != 0;
    lock.unlock();
    if (sleepers) cv_.notify_all();
  }

  // What a host task without a thread completes with: a failed allocation as it is, any other failure to start a
  // thread as a runtime error of SYCL (when there is memory left to say so).
  static std::exception_ptr thread_start_error(const std::exception_ptr& cause) noexcept {
    try {
      std::rethrow_exception(cause);
    } catch (const std::bad_alloc&) {
      return cause;
    } catch (const std::exception& e) {
      try {
        return std::make_exception_ptr(exception(make_error_code(errc::runtime),
                                                 std::string("No thread could be started for a host task: ") +
                                                     e.what()));
      } catch (...) {
        return cause;
      }
    } catch (...) {
      return cause;
    }
  }

  // `t`, just posted by this thread, waits until `due` for this thread to take it.
  static void mark_quiet(command& t, std::uint64_t due) {
    t.quiet_due = due;
    t.quiet_poster = &posted_quietly;
    posted_quietly = true;
    ++quiet_posted;
  }

  // A quiet task is announced. The timer stays set, also when a waiter takes its task out of the queue: setting a
  // timer costs several microseconds (on a virtual machine an exit to the host), so it is set only when it is not,
  // and a timer that fires with nothing left to announce costs one wake-up of the timer thread per quiet_us at most.
  static void settle(command& t) {
    t.quiet_due = 0;
    t.quiet_poster = nullptr;
  }

  // Sets the timer to fire once at `due` (steady-clock nanoseconds, which count on the monotonic clock); false if
  // it could not be set.
  bool arm(std::uint64_t due) {
    itimerspec when{};
    when.it_value.tv_sec = time_t(due / 1000000000);
    when.it_value.tv_nsec = long(due % 1000000000);
    armed_ = timerfd_settime(timer_, TFD_TIMER_ABSTIME, &when, nullptr) == 0;
    return armed_;
  }

  // The timer thread: announces the quiet tasks whose wait is over and sets the timer for the next one. Should the
  // timer fail, every quiet task is announced, and later ones are announced at once.
  void watch() {
    for (;;) {
      std::uint64_t expirations = 0;
      const bool fired = read(timer_, &expirations, sizeof expirations) == sizeof expirations;
      if (!fired && errno == EINTR) continue;
      std::unique_lock<std::mutex> lock(m_);
      armed_ = false;  // a timerfd fires once
      const std::uint64_t now = fired ? now_ns() : UINT64_MAX;
      std::uint64_t next = 0;
      std::size_t late = 0;
      tasks_.for_each([&](command& t) {
        if (t.quiet_due == 0) return;
        if (t.quiet_due <= now) {
          settle(t);
          ++late;
        } else if (next == 0 || t.quiet_due < next) {
          next = t.quiet_due;
        }
      });
      if (next != 0 && !arm(next)) {
        tasks_.for_each([&](command& t) {
          if (t.quiet_due != 0) {
            settle(t);
            ++late;
          }
        });
      }
      if (!fired) timer_ = -1;
      if (late != 0) announce(lock, late);
      if (!fired) return;
    }
  }

  // A new thread has its creator's processors: one that a placed worker started takes the pool's, or its host tasks
  // would share that worker's processor for the life of the thread.
  void run(bool unplace) {
    if (unplace) pthread_setaffinity_np(pthread_self(), sizeof pool_processors, &pool_processors);
    on_host_thread = true;
    std::unique_lock<std::mutex> lock(m_);
    for (;;) {
      if (!holds_.any_ready(tasks_.size())) {
        // Idle: wait for the next host task as a pool worker does (spinning, then yielding between checks),
        // then sleep. A thread of host tasks that come shortly one after another (a loop of CPU-device solves,
        // each called in turn with another library's) had gone to sleep by the next one, whose submission then
        // paid a futex wake-up, a good share of a small solve; its waiter mostly runs the task itself, and the
        // woken thread slept again.
        lock.unlock();
        const auto queued = [this] { return holds_.any_ready(queued_.load(std::memory_order_acquire)); };
        if (!spin_until(queued, spin_us)) yield_until(queued, yield_us);
        lock.lock();
        --spinning_;
        if (tasks_.empty()) {
          if (sleeping_ >= kept_idle()) {
            alive_.fetch_sub(1, std::memory_order_relaxed);
            return;
          }
          ++sleeping_;
          cv_.wait(lock);
          --sleeping_;
          // Woken for a task that another thread took first: wait for the next one awake again.
          if (tasks_.empty()) {
            ++spinning_;
            continue;
          }
        }
      } else {
        --spinning_;
      }
      std::shared_ptr<command> t = holds_.next(tasks_, true);
      settle(*t);
      queued_.store(tasks_.size(), std::memory_order_release);
      lock.unlock();
      run_command(std::move(t));
      lock.lock();
      ++spinning_;
    }
  }

  std::mutex m_;
  std::condition_variable cv_;
  command_queue tasks_;
  command_queue held_;  // held for their submitters
  submitter_holds holds_;  // queued, but left to their submitters for a while
  std::atomic<std::size_t> queued_{0};
  std::size_t spinning_ = 0;
  std::size_t sleeping_ = 0;
  std::atomic<std::size_t> alive_{0};
  // The quiet tasks' timer (a timerfd; -1 without one, and then every task is announced at once) and whether it is
  // set.
  int timer_ = -1;
  bool armed_ = false;
  // Whether this thread may have quiet tasks in the queue (its address marks them), and how many at most (others
  // than the thread itself may have taken some).
  static thread_local bool posted_quietly;
  static thread_local std::size_t quiet_posted;
  // Whether this thread may have a task in the queue held for it (its address marks them).
  static thread_local bool holding;
};

thread_local bool blocking_threads::holding = false;

thread_local bool blocking_threads::posted_quietly = false;
thread_local std::size_t blocking_threads::quiet_posted = 0;

blocking_threads& host_threads() {
  static blocking_threads* t = new blocking_threads;
  return *t;
}

}  // namespace

void pool_post(std::shared_ptr<command> c, bool submitted) noexcept { pool().post(std::move(c), submitted); }

void release_held_commands() noexcept {
  pool().release_mine();
  host_threads().release_mine();
}

std::shared_ptr<command> pool_take(const command& c) { return pool().take(c); }

void blocking_post(std::shared_ptr<command> c, bool quiet, bool submitted) noexcept {
  host_threads().post(std::move(c), quiet, submitted);
}

std::shared_ptr<command> blocking_take(const command& c) { return host_threads().take(c); }

void blocking_announce_mine() noexcept { host_threads().announce_mine(); }

std::size_t host_threads_kept_idle() noexcept { return blocking_threads::kept_idle(); }

std::size_t host_threads_alive() noexcept { return host_threads().alive(); }

bool host_tasks_held() noexcept { return held_for_submitter.load(std::memory_order_relaxed); }

void start_threads() {
  pool();
  host_threads();
  start_shuffler();
}

unsigned worker_count() { return pool().size(); }

unsigned busy_workers() { return pool().working(); }

int processor_outside_pool() noexcept {
  if (placed_on >= 0 || !workers_placed.load(std::memory_order_relaxed)) return -1;
  const int p = sched_getcpu();
  return valid_processor(p) ? p : -1;
}

processor_turns::processor_turns() noexcept {
  const int p = processor_outside_pool();
  if (p < 0) return;
  counted_ = p;
  shares[p].waits.fetch_add(1, std::memory_order_relaxed);
}

processor_turns::~processor_turns() {
  if (counted_ >= 0) shares[counted_].waits.fetch_sub(1, std::memory_order_relaxed);
}

bool processor_turns::give_way() noexcept {
  if (placed_on >= 0)
    return shares[placed_on].waits.load(std::memory_order_relaxed) > 0 ||
           shares[placed_on].host_calls.load(std::memory_order_relaxed) > 0;
  if (counted_ < 0) return false;
  // The scheduler may have moved this thread (to a free processor, say): it counts where it now is.
  const int p = sched_getcpu();
  if (p != counted_ && valid_processor(p)) {
    shares[counted_].waits.fetch_sub(1, std::memory_order_relaxed);
    shares[p].waits.fetch_add(1, std::memory_order_relaxed);
    counted_ = p;
  }
  return shares[counted_].worker_awake.load(std::memory_order_relaxed) != 0;
}

int host_call_begin() noexcept {
  const int p = processor_outside_pool();
  if (p < 0) return -1;
  shares[p].host_calls.fetch_add(1, std::memory_order_relaxed);
  return p;
}

void host_call_end(int processor) noexcept {
  if (valid_processor(processor)) shares[processor].host_calls.fetch_sub(1, std::memory_order_relaxed);
}

void waiter_ready_on(int processor) noexcept {
  if (valid_processor(processor)) shares[processor].waiter_ready.store(1, std::memory_order_relaxed);
}

bool waiter_ready_here() noexcept {
  return placed_on >= 0 && shares[placed_on].waiter_ready.load(std::memory_order_relaxed) != 0;
}

void waiter_resumed(int processor) noexcept {
  if (valid_processor(processor)) shares[processor].waiter_ready.store(0, std::memory_order_relaxed);
}

bool host_call_here() noexcept {
  return placed_on >= 0 && shares[placed_on].host_calls.load(std::memory_order_relaxed) > 0;
}

bool idle_threads_yield() noexcept { return !under_quota.load(std::memory_order_relaxed) && idle_threads_spin(); }

bool on_worker() { return on_pool_worker; }

bool on_host_task_thread() noexcept { return on_host_thread; }

bool better_inline(std::uint64_t probe_ns, std::size_t probed, std::size_t rest) {
  // About what posting helpers, waking sleeping workers and joining them costs.
  constexpr double inline_ns = 20000;
  return pool().size() == 1 || double(probe_ns) * double(rest) < inline_ns * double(probed);
}

void parallel_for_each_index(std::size_t n, const std::function<void(std::size_t)>& body, std::uint64_t projected_ns) {
  if (n == 0) return;
  if (n == 1 || pool().size() == 1) {
    for (std::size_t i = 0; i < n; ++i) body(i);
    return;
  }
  // A helper is worth its wake-up when it finds some lane_ns of work: a launch of a few hundred microseconds
  // spread over every sleeping worker spends more on waking them (each leaves the caller and costs a core, all
  // the more on a virtual machine) than it gains, and waits for the latest of them.
  constexpr std::uint64_t lane_ns = 50000;
  const std::size_t helpers =
      projected_ns == 0 ? n - 1 : std::clamp<std::size_t>(std::size_t(projected_ns / lane_ns), 1, n - 1);
  // Without memory for the job or its helpers, this thread runs every index itself.
  std::shared_ptr<index_job> job;
  try {
    job = std::make_shared<index_job>(n, body);
  } catch (const std::bad_alloc&) {
    for (std::size_t i = 0; i < n; ++i) body(i);
    return;
  }
  std::uint64_t launch = 0;
  try {
    launch = pool().post_helpers(job, helpers, n - 1);
  } catch (const std::bad_alloc&) {
  }
  job->work();
  // Every index is claimed once the caller's share returns.
  if (launch != 0) pool().retire(launch);
  const auto finished = [&] { return job->done.load(std::memory_order_acquire) == n; };
  if (!spin_until(finished, spin_us) && !yield_until(finished, yield_us)) {
    std::unique_lock<std::mutex> lock(job->m);
    job->cv.wait(lock, finished);
  }
  // Take the error out of the job: helper tasks may hold the job longer, and the exception must end its life on
  // the threads that handle it.
  std::exception_ptr error;
  {
    std::lock_guard<std::mutex> g(job->m);
    error = std::move(job->error);
  }
  if (error) std::rethrow_exception(error);
}

}  // namespace sycl::detail

namespace sycl::ext::standin {

void hold_host_tasks_for_submitter(bool on) noexcept {
  detail::held_for_submitter.store(on, std::memory_order_relaxed);
}

}  // namespace sycl::ext::standin
