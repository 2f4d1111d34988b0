// Worker pool for kernels and memory operations, and the growable thread set for host tasks.
//
// Both keep their idle threads in two states: spinning (for spin_us after a task, on an atomic count of queued
// tasks, so that the next command of a submit loop starts without a futex round trip) and then sleeping. A post
// wakes a sleeper only when the queued tasks outnumber the spinners; helpers of one launch are posted in one step,
// as many as its work pays the wake-ups of (and any idle spinners), and its lanes beyond the idle workers wait for
// workers that become free. A dependent command mostly never reaches a queue: the thread that finishes its
// predecessor runs it (see the scheduler).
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

unsigned configured_workers() {
  if (const char* v = env("SYCL_STANDIN_THREADS")) {
    const long n = std::strtol(v, nullptr, 10);
    if (n > 0) return static_cast<unsigned>(std::min(n, 1024L));
  }
  // The processors this process may run on: pinned to a few (taskset, a container's cpuset), the device has that
  // many compute units rather than one worker per processor of the machine.
  cpu_set_t mask;
  CPU_ZERO(&mask);
  unsigned processors = std::max(1u, std::thread::hardware_concurrency());
  if (sched_getaffinity(0, sizeof mask, &mask) == 0 && CPU_COUNT(&mask) > 0)
    processors = static_cast<unsigned>(CPU_COUNT(&mask));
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
  return processors;
}

// A queued task: a command to run (the common case, without a closure to allocate) or any other job.
struct task {
  std::shared_ptr<command> cmd;
  std::function<void()> fn;
  // A quietly posted host task: when it is to be announced (steady-clock nanoseconds), and a mark of the thread that
  // posted it; 0 and null for any other task.
  std::uint64_t due = 0;
  const void* poster = nullptr;

  void operator()() {
    if (cmd)
      run_command(std::move(cmd));
    else
      fn();
  }
};

// Takes the task of `c` out of a queue of tasks (guarded by m, its length mirrored in queued) when no thread has
// started it yet (and, with only_quiet, when it is a quiet one); a task without command otherwise.
task take_queued(std::mutex& m, std::deque<task>& tasks, std::atomic<std::size_t>& queued, const command& c,
                 bool only_quiet = false) {
  if (queued.load(std::memory_order_acquire) == 0) return {};
  std::lock_guard<std::mutex> g(m);
  const auto it = std::find_if(tasks.begin(), tasks.end(), [&](const task& t) { return t.cmd.get() == &c; });
  if (it == tasks.end() || (only_quiet && it->due == 0)) return {};
  task taken = std::move(*it);
  tasks.erase(it);
  queued.store(tasks.size(), std::memory_order_release);
  return taken;
}

class worker_pool {
 public:
  explicit worker_pool(unsigned n) : size_(n) {
    for (unsigned i = 0; i < n; ++i) std::thread([this] { run(); }).detach();
  }

  unsigned size() const { return size_; }

  void post(task t) {
    std::unique_lock<std::mutex> lock(m_);
    tasks_.push_back(std::move(t));
    queued_.store(tasks_.size(), std::memory_order_release);
    const bool wake = tasks_.size() > spinning_ && sleeping_ > 0;
    lock.unlock();
    if (wake) cv_.notify_one();
  }

  std::shared_ptr<command> take(const command& c) { return take_queued(m_, tasks_, queued_, c).cmd; }

  // Posts copies of one helper task in one step: one lock, and wake-up calls for only the sleepers needed. `wanted`
  // are worth waking a sleeper for; workers that spin idle cost no wake-up and join too, up to `most` in all. As
  // many as there are idle workers go to the queue at once; the rest of `wanted` wait as lanes of the launch that a
  // worker takes up when it becomes free and finds no queued task, as a compute unit of a device takes the next
  // work-group of a running kernel. So a launch that starts while other work holds the workers still spreads over
  // them once that work ends. retire(id) withdraws the lanes not yet taken; returns the launch's id.
  std::uint64_t post_helpers(const std::function<void()>& fn, std::size_t wanted, std::size_t most) {
    std::unique_lock<std::mutex> lock(m_);
    const std::size_t idle = spinning_ + sleeping_;
    const std::size_t free = idle > tasks_.size() ? idle - tasks_.size() : 0;
    // Spinning workers take queued tasks without a wake-up; only the rest need sleepers.
    const std::size_t spinners_free = spinning_ > tasks_.size() ? spinning_ - tasks_.size() : 0;
    const std::size_t n = std::min(std::max(wanted, std::min(spinners_free, most)), free);
    const std::uint64_t id = ++launches_;
    if (n < wanted) {
      lanes_.push_back(pending_lanes{fn, wanted - n, id});
      lanes_queued_.store(lanes_.size(), std::memory_order_release);
    }
    if (n == 0) return id;
    for (std::size_t i = 0; i < n; ++i) tasks_.push_back(task{nullptr, fn});
    queued_.store(tasks_.size(), std::memory_order_release);
    const std::size_t wake = n > spinners_free ? std::min<std::size_t>(n - spinners_free, sleeping_) : 0;
    // Each wake-up costs the poster a futex call and the sleeper's core (an interprocessor interrupt, on a virtual
    // machine an exit to the host): only the sleepers needed are woken.
    const bool all = wake != 0 && wake == sleeping_;
    lock.unlock();
    if (all)
      cv_.notify_all();
    else
      for (std::size_t i = 0; i < wake; ++i) cv_.notify_one();
    return id;
  }

  // The launch has no index left to claim: its waiting lanes would find nothing to do.
  void retire(std::uint64_t id) {
    if (lanes_queued_.load(std::memory_order_acquire) == 0) return;
    std::lock_guard<std::mutex> g(m_);
    const auto it = std::find_if(lanes_.begin(), lanes_.end(), [&](const pending_lanes& l) { return l.id == id; });
    if (it == lanes_.end()) return;
    lanes_.erase(it);
    lanes_queued_.store(lanes_.size(), std::memory_order_release);
  }

 private:
  // Lanes of a running launch that no worker has taken yet.
  struct pending_lanes {
    std::function<void()> fn;
    std::size_t left;
    std::uint64_t id;
  };

  bool work_waiting() const {
    return queued_.load(std::memory_order_acquire) != 0 || lanes_queued_.load(std::memory_order_acquire) != 0;
  }

  void run() {
    for (;;) {
      std::unique_lock<std::mutex> lock(m_);
      ++spinning_;
      lock.unlock();
      spin_until([this] { return work_waiting(); }, spin_us);
      lock.lock();
      --spinning_;
      while (tasks_.empty() && lanes_.empty()) {
        ++sleeping_;
        cv_.wait(lock);
        --sleeping_;
      }
      // Queued tasks first (a command waits for a worker; a launch's lane only adds to lanes that already run).
      if (!tasks_.empty()) {
        task t = std::move(tasks_.front());
        tasks_.pop_front();
        queued_.store(tasks_.size(), std::memory_order_release);
        lock.unlock();
        t();
      } else {
        std::function<void()> lane = lanes_.front().fn;
        if (--lanes_.front().left == 0) {
          lanes_.pop_front();
          lanes_queued_.store(lanes_.size(), std::memory_order_release);
        }
        lock.unlock();
        lane();
      }
    }
  }

  const unsigned size_;
  std::mutex m_;
  std::condition_variable cv_;
  std::deque<task> tasks_;
  std::atomic<std::size_t> queued_{0};
  std::deque<pending_lanes> lanes_;
  std::atomic<std::size_t> lanes_queued_{0};
  std::uint64_t launches_ = 0;
  unsigned spinning_ = 0;
  unsigned sleeping_ = 0;
};

// Never destroyed: workers may still be finishing detached commands while the process exits.
worker_pool& pool() {
  static worker_pool* p = new worker_pool(configured_workers());
  return *p;
}

// Threads for host tasks. A host task may block indefinitely (on an event, a host accessor, a nested copy), so each
// running task owns a thread; idle threads are kept for the next task.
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
    if (timer_ >= 0) std::thread([this] { watch(); }).detach();
  }

  // With `quiet`, a task that no spinning thread can take waits quiet_us for a thread that waits for it before a
  // sleeping thread is woken or a new one started.
  void post(task t, bool quiet) {
    std::unique_lock<std::mutex> lock(m_);
    tasks_.push_back(std::move(t));
    queued_.store(tasks_.size(), std::memory_order_release);
    // A spinning thread takes the task without a wake-up.
    if (tasks_.size() <= spinning_) return;
    if (quiet && timer_ >= 0) {
      const std::uint64_t due = now_ns() + std::uint64_t(quiet_us) * 1000;
      if (armed_ || arm(due)) {
        tasks_.back().due = due;
        tasks_.back().poster = &posted_quietly;
        posted_quietly = true;
        ++quiet_posted;
        return;
      }
    }
    announce(lock, 1);
  }

  // Takes `c` back out of the queue when it is a quiet task that no thread has started yet, for a thread that has
  // posted quiet tasks itself (only such a thread waits for one before a thread is woken for it); null otherwise.
  // A thread that takes one of its own quiet tasks hands out the others it posted: it is busy with this one now.
  std::shared_ptr<command> take(const command& c) {
    if (!posted_quietly) return nullptr;
    task taken = take_queued(m_, tasks_, queued_, c, true);
    if (taken.poster == &posted_quietly && quiet_posted != 0) {
      if (--quiet_posted != 0)
        announce_mine();
      else
        posted_quietly = false;
    }
    return std::move(taken.cmd);
  }

  // Announces the quiet tasks that this thread posted and nobody has taken: it is about to block waiting for
  // something else, so they would otherwise sit until the timer fires.
  void announce_mine() {
    if (!posted_quietly) return;
    posted_quietly = false;
    quiet_posted = 0;
    std::unique_lock<std::mutex> lock(m_);
    std::size_t mine = 0;
    for (task& t : tasks_)
      if (t.due != 0 && t.poster == &posted_quietly) {
        settle(t);
        ++mine;
      }
    if (mine != 0) announce(lock, mine);
  }

 private:
  static constexpr int quiet_us = 50;

  // Finds threads for `count` tasks of the queue that were just posted or whose quiet wait is over: as long as the
  // queue outnumbers the spinning threads (which take tasks without a wake-up), a sleeping thread is woken, or a new
  // thread started once the queue outnumbers the sleepers too. Unlocks.
  void announce(std::unique_lock<std::mutex>& lock, std::size_t count) {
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
    for (std::size_t i = 0; i < start; ++i) std::thread([this] { run(); }).detach();
  }

  // A quiet task is announced. The timer stays set, also when a waiter takes its task out of the queue: setting a
  // timer costs several microseconds (on a virtual machine an exit to the host), so it is set only when it is not,
  // and a timer that fires with nothing left to announce costs one wake-up of the timer thread per quiet_us at most.
  static void settle(task& t) {
    t.due = 0;
    t.poster = nullptr;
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
      for (task& t : tasks_) {
        if (t.due == 0) continue;
        if (t.due <= now) {
          settle(t);
          ++late;
        } else if (next == 0 || t.due < next) {
          next = t.due;
        }
      }
      if (next != 0 && !arm(next)) {
        for (task& t : tasks_)
          if (t.due != 0) {
            settle(t);
            ++late;
          }
      }
      if (!fired) timer_ = -1;
      if (late != 0) announce(lock, late);
      if (!fired) return;
    }
  }

  void run() {
    std::unique_lock<std::mutex> lock(m_);
    for (;;) {
      if (tasks_.empty()) {
        // Idle: spin a little for the next host task, then sleep.
        lock.unlock();
        spin_until([this] { return queued_.load(std::memory_order_acquire) != 0; }, spin_us);
        lock.lock();
        --spinning_;
        while (tasks_.empty()) {
          ++sleeping_;
          cv_.wait(lock);
          --sleeping_;
        }
      } else {
        --spinning_;
      }
      task t = std::move(tasks_.front());
      tasks_.pop_front();
      queued_.store(tasks_.size(), std::memory_order_release);
      lock.unlock();
      t();
      lock.lock();
      ++spinning_;
    }
  }

  std::mutex m_;
  std::condition_variable cv_;
  std::deque<task> tasks_;
  std::atomic<std::size_t> queued_{0};
  std::size_t spinning_ = 0;
  std::size_t sleeping_ = 0;
  // The quiet tasks' timer (a timerfd; -1 without one, and then every task is announced at once) and whether it is
  // set.
  int timer_ = -1;
  bool armed_ = false;
  // Whether this thread may have quiet tasks in the queue (its address marks them), and how many at most (others
  // than the thread itself may have taken some).
  static thread_local bool posted_quietly;
  static thread_local std::size_t quiet_posted;
};

thread_local bool blocking_threads::posted_quietly = false;
thread_local std::size_t blocking_threads::quiet_posted = 0;

blocking_threads& host_threads() {
  static blocking_threads* t = new blocking_threads;
  return *t;
}

// One parallel_for_each_index call. Shared with the helper tasks, which may start after the call has returned
// and then find no index left.
struct index_job {
  index_job(std::size_t n, const std::function<void(std::size_t)>& body) : n(n), body(&body) {}

  // Claims and runs indices until none is left.
  void work() {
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

}  // namespace

void pool_post(std::shared_ptr<command> c) { pool().post(task{std::move(c), nullptr}); }

std::shared_ptr<command> pool_take(const command& c) { return pool().take(c); }

void blocking_post(std::shared_ptr<command> c, bool quiet) { host_threads().post(task{std::move(c), nullptr}, quiet); }

std::shared_ptr<command> blocking_take(const command& c) { return host_threads().take(c); }

void blocking_announce_mine() { host_threads().announce_mine(); }

unsigned worker_count() { return pool().size(); }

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
  auto job = std::make_shared<index_job>(n, body);
  const std::uint64_t launch = pool().post_helpers([job] { job->work(); }, helpers, n - 1);
  job->work();
  // Every index is claimed once the caller's share returns.
  pool().retire(launch);
  if (!spin_until([&] { return job->done.load(std::memory_order_acquire) == n; }, spin_us)) {
    std::unique_lock<std::mutex> lock(job->m);
    job->cv.wait(lock, [&] { return job->done.load(std::memory_order_acquire) == n; });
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
