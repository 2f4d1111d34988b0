// Runs the independent items of a batch on all cores of the process's budget.
#ifndef QORV_CORE_SPREAD_HPP
#define QORV_CORE_SPREAD_HPP

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "call_threads.hpp"

namespace qorv_core {

// Threads for a batch of `count` items of about `work` multiply-adds each. A batch worth less than a
// thread's wake-up per helper stays on the calling thread.
inline int spread_threads(std::int64_t count, double work) {
  const int total = budget_cores();
  constexpr double per_thread = 64.0 * 1024;  // well above a helper's wake-up on one core
  const double all = work * static_cast<double>(count);
  const auto useful = static_cast<std::int64_t>(std::min<double>(all / per_thread, static_cast<double>(count)));
  return static_cast<int>(std::max<std::int64_t>(1, std::min<std::int64_t>(total, useful)));
}

// The helper threads of the batches: started on first use, kept for the life of the process and parked
// between batches, so that a batch pays a wake-up per helper instead of a thread's start and its stack's
// fresh pages. One batch at a time has them; a batch that finds them taken runs on its calling thread alone.
class spread_pool {
 public:
  static spread_pool& instance() {
    static spread_pool* const pool = new spread_pool;  // never destroyed: parked helpers outlive main
    return *pool;
  }

  // Calls call(context) on the calling thread and on up to `helpers` helper threads, and returns true once every
  // call has returned; returns false, calling nothing, when another batch has the helpers or the process is a
  // fork's child (whose copy of the pool has no threads). call must return only when the batch has no work left
  // to hand out: once it has returned on the calling thread, helpers that have not woken yet are not waited for.
  bool run(int helpers, void (*call)(void*), void* context) {
    std::unique_lock<std::mutex> mine(taken_, std::try_to_lock);
    if (!mine.owns_lock() || getpid() != owner_) return false;
    {
      const std::lock_guard<std::mutex> lock(state_);
      handles_.reserve(static_cast<std::size_t>(helpers));
      processor_of_.reserve(static_cast<std::size_t>(helpers));
      const cpu_set_t* const own = processors_before_hold();
      // A new thread inherits its creator's processors, and so a lease's hold or the one processor of a thread kept
      // there (a device's worker, a program's pinned thread): it gets the caller's own before the hold, or the
      // budget's, or every later batch would crowd onto that processor.
      const cpu_set_t* const start_on = own != nullptr ? own : budget_processors();
      for (; started_ < static_cast<std::size_t>(helpers); ++started_) {
        std::thread helper([this, id = started_, seen = generation_] { serve(id, seen); });
        if (start_on != nullptr) pthread_setaffinity_np(helper.native_handle(), sizeof *start_on, start_on);
        handles_.push_back(helper.native_handle());  // within the room reserved: cannot throw
        processor_of_.push_back(-1);
        helper.detach();
      }
      place(helpers, own);
      call_ = call;
      context_ = context;
      wanted_ = static_cast<std::size_t>(helpers);
      open_ = true;
      ++generation_;
    }
    wake_.notify_all();
    call(context);
    std::unique_lock<std::mutex> lock(state_);
    open_ = false;
    done_.wait(lock, [&] { return active_ == 0; });
    return true;
  }

  // The processors of the first `max` helpers started so far, into `masks`; returns how many were started (for
  // tests).
  int helper_processors(cpu_set_t* masks, int max) {
    const std::lock_guard<std::mutex> lock(state_);
    for (std::size_t i = 0; i < started_ && i < static_cast<std::size_t>(max); ++i)
      pthread_getaffinity_np(handles_[i], sizeof masks[i], &masks[i]);
    return static_cast<int>(started_);
  }

 private:
  spread_pool() : owner_(getpid()) {}

  // Helper `id`: joins every batch after the one numbered `seen` that wants at least id + 1 helpers and is still
  // open when the helper wakes.
  void serve(std::size_t id, std::uint64_t seen) {
    std::unique_lock<std::mutex> lock(state_);
    for (;;) {
      wake_.wait(lock, [&] { return generation_ != seen; });
      seen = generation_;
      if (!open_ || id >= wanted_) continue;
      void (*call)(void*) = call_;
      void* context = context_;
      ++active_;
      lock.unlock();
      call(context);
      lock.lock();
      if (--active_ == 0) done_.notify_one();
    }
  }

  // Where the helpers run. A batch of a caller that a lease holds on one processor for a team's call (the copy
  // that the threaded getrf keeps, call_threads.hpp) has every processor of the caller's: each helper gets one of
  // its own beside the caller's, as the team's helpers do, and keeps it for later such batches. Left to the
  // scheduler beside another library's pool yielding on every core, where no processor is idle, the copy of a
  // large matrix took as long on eight threads as on one, where placed helpers share it out. Other batches have
  // the helpers on the processors the caller had when they were placed. `own`: processors_before_hold().
  void place(int helpers, const cpu_set_t* own) {
    if (own == nullptr) {
      if (!placed_) return;
      for (std::size_t i = 0; i < started_; ++i)
        if (processor_of_[i] >= 0) pthread_setaffinity_np(handles_[i], sizeof unplaced_, &unplaced_);
      std::fill(processor_of_.begin(), processor_of_.end(), -1);
      placed_ = false;
      return;
    }
    if (!placed_) unplaced_ = *own;
    placed_ = true;
    const int here = sched_getcpu();
    std::size_t i = 0;
    for (int p = 0; p < CPU_SETSIZE && i < static_cast<std::size_t>(helpers); ++p) {
      if (!CPU_ISSET(p, own) || p == here) continue;
      if (processor_of_[i] != p) {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(p, &one);
        if (pthread_setaffinity_np(handles_[i], sizeof one, &one) == 0) processor_of_[i] = short(p);
      }
      ++i;
    }
  }

  const pid_t owner_;
  std::vector<pthread_t> handles_;    // of the helpers started
  std::vector<short> processor_of_;   // the processor each helper was placed on; -1: not placed
  bool placed_ = false;
  cpu_set_t unplaced_{};              // the processors of the helpers before they were placed
  std::mutex taken_;  // held by the batch that has the helpers
  std::mutex state_;
  std::condition_variable wake_, done_;
  std::size_t started_ = 0;
  std::uint64_t generation_ = 0;
  std::size_t wanted_ = 0;
  bool open_ = false;  // the current batch still takes helpers
  int active_ = 0;     // helpers inside the current batch's call
  void (*call_)(void*) = nullptr;
  void* context_ = nullptr;
};

// Waits until done() holds, for the threads of one batch that wait for each other: spins briefly, then yields, since
// a thread without a processor of its own may be the one the others wait for.
template <typename Done>
void spin_until(Done done) {
  for (int spins = 0; !done(); ++spins) {
    if (spins < 4096) {
#if defined(__x86_64__) || defined(__i386__)
      __builtin_ia32_pause();
#endif
    } else {
      sched_yield();
    }
  }
}

// Calls item(i) once for every i in [0, count), on up to `threads` threads (the calling thread among
// them). Items are handed out in small chunks so that uneven items still keep every thread busy. An item
// that throws (std::bad_alloc from its workspace, or a host routine the core cannot have) ends the batch: the
// items not started yet are skipped, and once every thread has left the batch the caller gets the first item's
// exception, which a helper thread could not pass on (an exception that ends a thread ends the process).
template <typename Item>
void spread(std::int64_t count, int threads, Item&& item) {
  if (count <= 0) return;
  // Set once, by the thread that ended the batch; read after every thread has left it.
  std::atomic<bool> ended{false};
  bool out_of_memory = false;
  std::exception_ptr failure;
  const auto run = [&](std::int64_t i) {
    if (ended.load(std::memory_order_relaxed)) return;
    try {
      item(i);
    } catch (const std::bad_alloc&) {
      if (!ended.exchange(true, std::memory_order_relaxed)) out_of_memory = true;
    } catch (...) {
      if (!ended.exchange(true, std::memory_order_relaxed)) failure = std::current_exception();
    }
  };
  bool spread_over_helpers = false;
  if (threads > 1) {
    const std::int64_t chunk = std::max<std::int64_t>(1, count / (threads * 8));
    std::atomic<std::int64_t> next{0};
    auto worker = [&] {
      for (;;) {
        const std::int64_t first = next.fetch_add(chunk, std::memory_order_relaxed);
        if (first >= count) return;
        const std::int64_t last = std::min(count, first + chunk);
        for (std::int64_t i = first; i < last; ++i) run(i);
      }
    };
    using worker_type = decltype(worker);
    const auto call = [](void* w) { (*static_cast<worker_type*>(w))(); };
    spread_over_helpers = spread_pool::instance().run(threads - 1, call, &worker);
  }
  if (!spread_over_helpers)
    for (std::int64_t i = 0; i < count; ++i) run(i);
  if (out_of_memory) throw std::bad_alloc();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace qorv_core

#endif
