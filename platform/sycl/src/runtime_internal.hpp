// Runtime-internal types and services shared by the sources of the runtime (not installed).
#pragma once

#include <sycl/sycl.hpp>

#include <sched.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sycl::detail {

// ---- threads -------------------------------------------------------------------------------------------------

struct command;

// Queues a ready command for the worker pool; it runs on some worker thread as soon as one is free. Never
// fails, as none of the dispatch does: posting allocates nothing. `submitted`: the command is ready at its
// submission, on the submitting thread; if that is none of the runtime's threads and a worker spins idle, the
// command is left to that thread for a few microseconds (submitter_holds, in pool.cpp), since it mostly waits for
// it next and then runs it itself.
void pool_post(std::shared_ptr<command> c, bool submitted = false) noexcept;
// Hands this thread's commands that the worker pool or the host-task threads hold for it to their threads at
// once (for a thread about to wait for something it could not run itself).
void release_held_commands() noexcept;
// Whether idle threads and waits yield their processor for a while before they sleep: not under a cgroup's CPU
// quota, whose time a yielding thread still spends (known once the pool has started), nor in shuffle mode.
bool idle_threads_yield() noexcept;
// Whether idle threads and waits spin before they sleep: not in shuffle mode, which holds every ready command back
// on purpose, so that a spinning thread waits out the hold on a processor that the tests run beside it could use.
bool idle_threads_spin() noexcept;

// Takes `c` back out of the worker pool's queue when no worker has started it yet (for a thread that is about to
// wait for it and may as well run it); null otherwise.
std::shared_ptr<command> pool_take(const command& c);

// Runs a ready command on a thread of its own (reused after it finishes), so that it may block for as long as it
// likes without holding up the worker pool. There are as many such threads as host tasks run at once, and idle
// ones are kept for the next tasks up to host_threads_kept_idle() of them asleep. A `quiet` post (a host task
// ready at its submission) wakes no thread for a short while, leaving the command to the submitting thread if that
// waits for it (see blocking_take). `submitted`: ready at its submission, as for pool_post; a host task that a
// spinning thread would take is then held for its submitter the same way. A command for which no thread can be
// started completes with that error.
void blocking_post(std::shared_ptr<command> c, bool quiet = false, bool submitted = false) noexcept;

// The most host-task threads kept asleep: as many as the worker pool has threads. A thread that finds no task
// through its spin and yield (some milliseconds) ends instead of sleeping when that many sleep already.
std::size_t host_threads_kept_idle() noexcept;
// The host-task threads alive, running or idle.
std::size_t host_threads_alive() noexcept;

// Takes `c` back out of the host-task threads' queue when none has started it yet (for a thread about to wait for
// it, which then runs it itself); null otherwise.
std::shared_ptr<command> blocking_take(const command& c);

// Whether the calling thread is one of the host-task threads (which may block, so they may run any command).
bool on_host_task_thread() noexcept;

// Hands this thread's quietly posted host tasks that nobody has taken to threads of their own at once (for a thread
// about to block on something it could not run itself).
void blocking_announce_mine() noexcept;

// Whether host tasks ready at their submission wait for the submitting thread (hold_host_tasks_for_submitter).
bool host_tasks_held() noexcept;

// Starts the threads that run commands (the worker pool, the host-task threads, the shuffle mode's), when a
// queue is made: later a submission or a completion may need them, where a failure to start them could no
// longer be reported. Throws when not even one worker can be started.
void start_threads();
void start_shuffler();

// Runs a ready command on this thread, and then the successors it makes ready that may run here.
void run_command(std::shared_ptr<command> c);

// Busy-wait pause for the spinning phases of the pool and the waits.
inline void cpu_relax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

// A wait of a thread outside the pool yields its processor to the worker placed there (processor_turns), which
// then keeps it for the rest of its time slice: the host step of a hybrid factorization whose next panel was
// ready started most of a slice late while every worker computed. So the waiter names its processor
// (processor_outside_pool) on the command it waits for, the command's completion marks that processor
// (waiter_ready_on), and the worker there, if the waiter still takes turns there, yields until the waiter has
// resumed (for a while at most) when it has finished its command or its share of a launch and before it runs a
// command it has taken (give_way_to_ready_waiter in pool.cpp); until then it runs none of the successors of the
// commands it completes (waiter_ready_here). The waiter clears the mark when its wait returns (waiter_resumed).
// Naming it only once the wait's spin was over gained less: the spin yields too.
void waiter_ready_on(int processor) noexcept;
void waiter_resumed(int processor) noexcept;
// Whether the calling thread is a placed worker whose processor is marked so.
bool waiter_ready_here() noexcept;

// The processor of the calling thread when it is outside the pool and the workers are placed (the one whose
// worker a wait or a host call there counts on); -1 otherwise.
int processor_outside_pool() noexcept;

// A busy wait's share of a processor on which a pool worker is placed. Such a wait holds the processor its
// worker needs: the worker takes the next command there, or runs the one waited for, only when the scheduler
// preempts the wait, and a worker that spins idle there in turn holds up a waiter whose command it has just
// finished. So a wait of any other thread counts itself on its processor for its length, and each spinning
// thread there offers the processor (sched_yield) at its checks while the other side is there: other threads
// while the worker is awake (spinning or working), the worker while others wait there. Without the turns, getrs
// on the emulated GPU with the calling thread held on processor 0 ran several times as long in the processes
// whose commands ran on the worker placed there.
class processor_turns {
 public:
  processor_turns() noexcept;
  ~processor_turns();
  processor_turns(const processor_turns&) = delete;
  processor_turns& operator=(const processor_turns&) = delete;
  // Whether another of the runtime's threads needs this processor now.
  bool give_way() noexcept;

 private:
  int counted_ = -1;  // the processor this wait counts itself on
};

// Spins for up to about `us` microseconds until done() holds; returns done().
template <typename Pred>
bool spin_until(Pred done, int us) {
  if (done()) return true;
  if (!idle_threads_spin()) return false;
  processor_turns turns;
  const auto limit = std::chrono::steady_clock::now() + std::chrono::microseconds(us);
  for (;;) {
    for (int i = 0; i < 64; ++i) {
      if (done()) return true;
      cpu_relax();
    }
    if (std::chrono::steady_clock::now() > limit) return done();
    if (turns.give_way()) sched_yield();
  }
}

// Like spin_until, but between its checks the thread offers its processor to any other runnable thread there
// (sched_yield), and it stops early (false) once a yield has let another thread run for a millisecond: a thread
// works there, and the caller sleeps rather than take turns with it (a team of the host core's threads waits for its
// slowest one). A thread that computes keeps its processor through its time slice, of some milliseconds, when one
// that yields shares it. A thread that only waits, as this one does (another library's idle pool, which yields for a
// tenth of a second after each call), gives the processor back soon, though the scheduler may let it run several
// times in a row first: with such threads on every core, long yields came far more often than without them, and a
// limit of 20 us put the workers to sleep between most launches. Each launch then waited for its sleepers, which
// slowed the emulated GPU's potrf made in turn with the threaded host library's; with this limit it runs as fast as
// alone. Where idle threads do not yield (idle_threads_yield), it only tests done() once.
template <typename Pred>
bool yield_until(Pred done, int us) {
  if (done()) return true;
  if (!idle_threads_yield()) return false;
  const processor_turns turns;
  using clock = std::chrono::steady_clock;
  constexpr auto given_way = std::chrono::milliseconds(1);
  const auto limit = clock::now() + std::chrono::microseconds(us);
  for (;;) {
    for (int i = 0; i < 16; ++i) {
      if (done()) return true;
      cpu_relax();
    }
    const auto before = clock::now();
    sched_yield();
    const auto after = clock::now();
    if (after > limit || after - before > given_way) return done();
  }
}

// Value of an environment variable, or nullptr when unset or empty.
const char* env(const char* name);

std::uint64_t now_ns();

// ---- memory --------------------------------------------------------------------------------------------------

// Storage of a buffer: 128-byte aligned, uninitialised, null on failure; large blocks are kept for reuse as USM
// blocks are. Releasing never fails (it runs in destructors).
void* allocate_storage(std::size_t bytes);
void release_storage(void* p, std::size_t bytes) noexcept;
// The live USM allocation that holds p: its first byte and its size; false when p is in none.
bool usm_allocation_of(const void* p, const void** start, std::size_t* bytes);

// ---- devices -------------------------------------------------------------------------------------------------

struct device_impl {
  info::device_type type;
  std::string name;
  std::uint32_t compute_units;
  std::vector<std::size_t> sub_group_sizes;
  unsigned default_sub_group_size;
  std::uint64_t local_mem;
  const platform_impl* plat;
};

struct platform_impl {
  std::string name;
  const device_impl* dev;
};

struct context_impl {
  std::vector<device> devices;
  async_handler handler;
  // Made from a native handle: its back end and the handle, held as that back end's ownership says.
  backend be = backend::host;
  std::shared_ptr<void> native;
};

// The context a queue gets when none is given: one per device, shared by all such queues.
const std::shared_ptr<context_impl>& default_context(const device_impl* dev);

// Access to the private parts of the handle classes.
struct impl_access {
  static const device_impl* get(const device& d) { return d.impl_; }
  static device make_device(const device_impl* impl) { return device(impl); }
  static const platform_impl* get(const platform& p) { return p.impl_; }
  static platform make_platform(const platform_impl* impl) { return platform(impl); }
  static const std::shared_ptr<context_impl>& get(const context& c) { return c.impl_; }
  static context make_context(std::shared_ptr<context_impl> impl) { return context(std::move(impl)); }
  static const std::shared_ptr<command>& get(const event& e) { return e.cmd_; }
  static event make_event(std::shared_ptr<command> c) { return event(std::move(c)); }
  static const std::shared_ptr<queue_impl>& get(const queue& q) { return q.impl_; }
  static const std::shared_ptr<native_kernel>& get(const kernel& k) { return k.impl_; }
  static kernel make_kernel(std::shared_ptr<native_kernel> impl) { return kernel(std::move(impl)); }
};

// ---- commands ------------------------------------------------------------------------------------------------

// Collects a queue's asynchronous errors until they are handed to its handler. Outlives the queue while
// commands of the queue still run.
struct error_sink {
  explicit error_sink(async_handler h) : handler(std::move(h)) {}
  ~error_sink();
  // Never fails: a failing command must still complete. An error that finds no room in the list waits in a
  // spare slot (later ones beside it are dropped while memory is short).
  void push(std::exception_ptr e) noexcept;
  // Hands the collected errors to the handler (the default one prints them and terminates).
  void deliver();

  std::mutex m;
  std::vector<std::exception_ptr> errors;
  std::exception_ptr spare;
  const async_handler handler;
};

// Bytes a memory operation may move and still run on the thread that submits it when it is ready: about a core's
// second-level cache. The submitting thread has usually just written the source or is about to read the
// destination, and mostly waits for the copy next; a worker would first have to be woken (on a busy machine, win a
// core from the submitting threads) and then pull the data over from another core's cache.
constexpr std::size_t small_memory_bytes = 1024 * 1024;

struct command;

// A queue's unfinished commands, for its wait: a command joins at its submission and leaves as it completes, so
// that a queue, alive or dead, keeps none of the commands it ran. The queue and each listed command hold it: a
// command that completes after its queue is gone still leaves it.
struct queue_list {
  std::mutex m;
  // In no order (a command that leaves takes the last one's place, command::list_index); each numbered by its
  // submission (command::queue_seq).
  std::vector<std::shared_ptr<command>> unfinished;
  std::uint64_t submitted = 0;
};

// One accessor's requirement: the bytes [first, end) of a memory object (its range and offset, within its
// sub-buffer or reinterpretation), read or written.
struct mem_access {
  std::shared_ptr<mem_object> mem;
  bool write = false;
  byte_region bytes;
};

// Whether the rows of r (pitch > 0) reach a byte of [s, e): the row at or before the first byte both share, or the
// next one.
inline bool rows_meet(const byte_region& r, std::size_t s, std::size_t e) {
  const std::size_t lo = std::max(s, r.first), hi = std::min(e, r.end);
  if (lo >= hi) return false;
  const std::size_t row = r.first + (lo - r.first) / r.pitch * r.pitch;
  return lo < row + r.width || hi > row + r.pitch;
}

// Whether the rows of r lie within one row of the pitch (a row region that does not wrap into the next row).
inline bool within_rows(const byte_region& r) { return r.first % r.pitch + r.width <= r.pitch; }

// Whether two regions of one memory object share a byte. Rows of the same pitch (blocks of one two-dimensional
// view) meet where their spans do and their offsets within a row overlap; otherwise each side's rows are tested
// against the other's span, which may see a meeting where the other's rows leave a gap, never miss one.
inline bool regions_meet(const byte_region& a, const byte_region& b) {
  if (!(a.first < b.end && b.first < a.end)) return false;
  if (a.pitch == 0 && b.pitch == 0) return true;
  if (a.pitch == b.pitch && within_rows(a) && within_rows(b)) {
    const std::size_t ao = a.first % a.pitch, bo = b.first % b.pitch;
    return ao < bo + b.width && bo < ao + a.width;
  }
  if (a.pitch != 0 && !rows_meet(a, b.first, b.end)) return false;
  return b.pitch == 0 || rows_meet(b, a.first, a.end);
}

// Whether region a holds every byte of region b (a write to a then makes an earlier access to b redundant).
inline bool region_covers(const byte_region& a, const byte_region& b) {
  if (!(a.first <= b.first && b.end <= a.end)) return false;
  if (a.pitch == 0) return true;
  if (!within_rows(a)) return false;
  const std::size_t ao = a.first % a.pitch;
  if (b.pitch == 0) {
    // b within one row of a.
    const std::size_t row = a.first + (b.first - a.first) / a.pitch * a.pitch;
    return b.end <= row + a.width;
  }
  if (b.pitch != a.pitch || !within_rows(b)) return false;
  const std::size_t bo = b.first % b.pitch;
  return ao <= bo && bo + b.width <= ao + a.width;
}

// The runtime's queues and commands alive (sycl::ext::standin::live_queues, live_commands).
extern std::atomic<std::size_t> queues_alive, commands_alive;

struct command {
  enum class kind : unsigned char { kernel, memory, host_task, none, host_access };

  command() noexcept { commands_alive.fetch_add(1, std::memory_order_relaxed); }
  ~command() { commands_alive.fetch_sub(1, std::memory_order_relaxed); }
  command(const command&) = delete;
  command& operator=(const command&) = delete;

  // Complete once set; read without the lock by waits.
  std::atomic<int> status{static_cast<int>(info::event_command_status::submitted)};
  // Unfinished dependencies plus one while the command is being submitted.
  std::atomic<int> pending{1};
  kind k = kind::none;
  // The back end of the queue it was submitted to.
  backend be = backend::host;
  bool profiling = false;
  // The processor of the last thread outside the pool that waits for it (-1: none), whose worker gives it the
  // processor back when the command completes (waiter_ready_on).
  std::atomic<int> waiter_processor{-1};
  // A memory operation of at most small_memory_bytes: run by the submitting thread when it is ready at
  // submission (as are commands without action).
  bool small = false;
  // A host task that never blocks (a pool task): it runs where a kernel would.
  bool on_pool = false;
  std::function<void()> action;
  std::shared_ptr<error_sink> sink;
  // Events named by depends_on (a command that is gone has completed), and its accesses to memory objects, which
  // keep the objects alive until it completes.
  std::vector<std::weak_ptr<command>> wait_list;
  std::vector<mem_access> mems;
  // The unfinished commands it was made to wait for at its submission without an event naming them (conflicting
  // accesses, its in-order predecessor); set before the submission returns, so that a wait can run them.
  std::vector<std::weak_ptr<command>> implicit_deps;
  // Set once the registration has made every edge of the command: a queue's wait in another thread finds the
  // command in the queue's list before that, and must not read implicit_deps while the submitter still adds to it.
  std::atomic<bool> registered{false};
  std::uint64_t t_submit = 0, t_start = 0, t_end = 0;
  // Its place among the commands of its queue (queue_list::submitted), for the queue's wait, and the list it is in
  // until it completes (null for host accessors, and once it has left).
  std::uint64_t queue_seq = 0;
  std::shared_ptr<queue_list> listed_in;
  std::size_t list_index = 0;  // its place in listed_in->unfinished, guarded by that list's lock

  std::mutex m;
  std::condition_variable cv;
  // Commands waiting for this one; guarded by m, cleared at completion.
  std::vector<std::shared_ptr<command>> dependents;

  // While the command waits in a queue of threads (the worker pool's or the host-task threads'), guarded by
  // that queue's lock: the queue links through the commands themselves, so that handing a ready command to a
  // thread never allocates (a dispatch that failed half-way would leave it, and its successors, never run).
  command* queued_next = nullptr;
  std::shared_ptr<command> queued_self;  // the queue's reference
  std::uint64_t queued_seq = 0;          // the worker pool's order of posting
  // A quietly posted host task: when it is to be announced (steady-clock nanoseconds), and a mark of the thread
  // that posted it; 0 and null otherwise.
  std::uint64_t quiet_due = 0;
  const void* quiet_poster = nullptr;
  // A command that idle threads leave to its submitter for a while (submitter_holds): when that while ends, and a
  // mark of the thread; 0 and null otherwise.
  std::uint64_t hold_due = 0;
  const void* hold_mark = nullptr;
  // Set when the command cannot run (no thread could be started for a host task): it completes with this
  // asynchronous error instead of running its action.
  std::exception_ptr failure;
  // A host accessor left before its turn came (abandon_host_access): it completes then instead of starting.
  // Guarded by m.
  bool abandoned = false;

  bool complete() const {
    return status.load(std::memory_order_acquire) == static_cast<int>(info::event_command_status::complete);
  }
};

// The storage of a buffer and its access history: the commands whose accesses a later access may have to wait
// for, each with the bytes it reads or writes. Accesses order by the bytes they cover, so commands on disjoint
// parts of one buffer (two sub-buffers, two ranged accessors, two blocks of a two-dimensional view) may run at once.
struct mem_object {
  ~mem_object();
  std::byte* data = nullptr;
  std::size_t bytes = 0;
  bool owned = true;
  void* final_data = nullptr;
  bool write_back = true;
  // Guarded by the scheduler's registration lock. An access drops from the history once a later write covers
  // its bytes (whatever overlaps it then overlaps that write, which follows it), or when the history is pruned
  // of completed commands.
  struct use {
    std::shared_ptr<command> cmd;
    byte_region bytes;
    bool write;
  };
  std::vector<use> uses;
  std::size_t uses_prune_at = 16;
  // Host accessors alive on the object: their command, thread, write flag and bytes.
  struct host_hold {
    const command* cmd;
    std::thread::id thread;
    bool write;
    std::size_t first, end;
  };
  std::vector<host_hold> host_holds;
};

// The order of an in-order queue: its last command, while it lives (a command that is gone has completed); guarded
// by the registration lock. Queues made around one in-order native queue share one, since the native queue orders
// everything submitted to it, whichever queue was made around it.
struct order_link {
  std::weak_ptr<command> last;
};

// The order link of the in-order native queue `handle` (with the Kuvo driver object's identity, 0 for OpenCL): the
// one the queues made around it share, kept while one of them lives or its last command has not completed.
std::shared_ptr<order_link> native_order(const void* handle, std::uint64_t identity);

struct queue_impl {
  queue_impl(device d, std::shared_ptr<context_impl> c, const async_handler& h, const property_list& p);
  ~queue_impl();

  const device dev;
  const std::shared_ptr<context_impl> ctx;
  const property_list props;
  const bool in_order;
  const std::shared_ptr<error_sink> sink;

  const std::shared_ptr<queue_list> list;
  // An in-order queue's order: its own, or its native queue's (interop.cpp); null out of order.
  std::shared_ptr<order_link> order;
  // Made from a native handle (interop.cpp): its back end and the handle, held as its ownership says.
  backend be = backend::host;
  std::shared_ptr<void> native;
};

// The back end of a queue: the one of its native handle, else the device's own (Kuvo for the emulated GPU,
// OpenCL for the CPU device).
backend queue_backend(const queue_impl& q);

// Registers the command's dependencies (wait list, in-order predecessor, conflicting accesses) and starts it as
// soon as they have completed. `q` is null for host accessors. All or nothing: when it throws (an allocation
// failure, a refused host accessor) the command is registered nowhere and never runs, as if never submitted.
void submit_command(const std::shared_ptr<command>& c, queue_impl* q);
// Shows a command group about to be submitted to the test observer, if one is set.
void observe_submission(const command& c, const queue_impl* q);
// Blocks until the command has completed (host accessors: until it has started).
void wait_command(command& c);
void wait_started(command& c);
// Completes a command that has started: records the time, releases dependents. Never fails.
void complete_command(const std::shared_ptr<command>& c) noexcept;
// The command whose action runs on this thread, if any.
command* current_command();
// Ends a host accessor's hold on its memory object (before its command completes).
void release_host_hold(const command& c) noexcept;
// Ends a host accessor that is never made, its wait left by an unwinding: its hold goes, and its command completes
// once its turn has come (now, if it has), so that the accesses after it still follow those before it.
void abandon_host_access(const std::shared_ptr<command>& c) noexcept;
// Waits for every command registered with the memory object, except the calling command itself. Allocates
// nothing and never fails: a buffer's destructor waits here.
void wait_mem_object(mem_object& m) noexcept;

}  // namespace sycl::detail
