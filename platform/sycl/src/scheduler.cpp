// The scheduler: dependency registration, dispatch (with the shuffle mode), completion, waits, and events.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>

#include <pthread.h>

#include <sycl/ext/standin/testing.hpp>

#include "runtime_internal.hpp"

namespace sycl::detail {

std::uint64_t now_ns() {
  return std::uint64_t(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

namespace {

constexpr int running = static_cast<int>(info::event_command_status::running);
constexpr int complete = static_cast<int>(info::event_command_status::complete);
// Busy-wait of a blocking wait before it sleeps, in microseconds, and its further wait yielding between checks: a
// short call (a solve of order 1024) is then not followed by the waiter's wake-up, which would be a good share of
// its time, and most of it in the slowest calls.
constexpr int wait_spin_us = 50;
constexpr int wait_yield_us = 1000;

// Serialises dependency registration, so that two command groups submitted at once on several memory objects
// are ordered the same way on each of them (no cycle).
std::mutex& registration_lock() {
  static std::mutex* m = new std::mutex;
  return *m;
}

thread_local command* tl_current = nullptr;

// Host tasks whose action has run, on this thread and over the process (sycl::ext::standin::host_tasks_run).
thread_local std::uint64_t tl_host_tasks_run = 0;
std::atomic<std::uint64_t> host_tasks_run_total{0};

// Whether this thread's last blocking wait took long (long_wait_ns or more): its work is long enough that the
// timer of a quiet host task (several microseconds to set) is small beside it. A thread of short waits (a loop of
// small solves) keeps the plain road, where a spinning host-task thread takes the next task.
constexpr std::uint64_t long_wait_ns = 200000;
thread_local bool tl_long_waits = false;

void start(const std::shared_ptr<command>& c, bool submitted = false) noexcept;

// Shuffle mode: ready commands are held back for a random while and released in random order, in random-sized
// batches, so that a missing dependency shows as a wrong result instead of passing because of submission order.
// Random short delays favour the shorter of two unordered chains; a command that is late by much more (a slow
// kernel on a busy device) is what overtakes a long chain. With SYCL_STANDIN_SHUFFLE_STRAGGLERS=<us> set, one
// ready command in 32 is held back for a random time up to that many microseconds as well.
unsigned straggler_hold_us();

class shuffler {
 public:
  shuffler() : rng_(std::random_device{}()), hold_us_(straggler_hold_us()) {
    std::thread([this] { run(); }).detach();
  }

  // A command that finds no room to wait starts at once: being held back is only a test of the ordering.
  void add(std::shared_ptr<command> c) noexcept {
    {
      std::lock_guard<std::mutex> g(m_);
      try {
        if (hold_us_ > 0 && std::uniform_int_distribution<int>(0, 31)(rng_) == 0) {
          const auto hold = std::chrono::microseconds(std::uniform_int_distribution<unsigned>(1, hold_us_)(rng_));
          held_.emplace_back(std::chrono::steady_clock::now() + hold, c);
        } else {
          ready_.push_back(c);
        }
        c = nullptr;
      } catch (...) {
      }
    }
    if (c)
      start(c);
    else
      cv_.notify_one();
  }

 private:
  using clock = std::chrono::steady_clock;

  void run() {
    std::unique_lock<std::mutex> lock(m_);
    for (;;) {
      cv_.wait(lock, [this] { return !ready_.empty() || !held_.empty(); });
      const auto delay = std::chrono::microseconds(std::uniform_int_distribution<int>(0, 200)(rng_));
      lock.unlock();
      std::this_thread::sleep_for(delay);
      lock.lock();
      // Held commands whose time has come join the ready ones (or start at once when they find no room there).
      const auto now = clock::now();
      for (auto h = held_.begin(); h != held_.end();) {
        if (h->first <= now) {
          try {
            ready_.push_back(h->second);
          } catch (...) {
            start(h->second);
          }
          h = held_.erase(h);
        } else {
          ++h;
        }
      }
      if (ready_.empty()) continue;
      std::shuffle(ready_.begin(), ready_.end(), rng_);
      // A random-sized batch from the back starts; starting allocates nothing and never calls back here, so
      // it runs under the lock (no batch to copy out).
      for (std::size_t take = std::uniform_int_distribution<std::size_t>(1, ready_.size())(rng_); take > 0; --take) {
        start(ready_.back());
        ready_.pop_back();
      }
    }
  }

  std::mutex m_;
  std::condition_variable cv_;
  std::vector<std::shared_ptr<command>> ready_;
  std::vector<std::pair<clock::time_point, std::shared_ptr<command>>> held_;
  std::mt19937 rng_;
  unsigned hold_us_;
};

bool shuffle_mode() {
  static const bool on = [] {
    const char* v = env("SYCL_STANDIN_SHUFFLE");
    return v && std::strcmp(v, "0") != 0;
  }();
  return on;
}

unsigned straggler_hold_us() {
  const char* v = env("SYCL_STANDIN_SHUFFLE_STRAGGLERS");
  return v ? static_cast<unsigned>(std::strtoul(v, nullptr, 10)) : 0u;
}

shuffler& shuffle_queue() {
  static shuffler* s = new shuffler;
  return *s;
}

}  // namespace

void start_shuffler() {
  if (shuffle_mode()) shuffle_queue();
}

bool idle_threads_spin() noexcept { return !shuffle_mode(); }

namespace {

// How a command that cannot run ends: completes with its failure as an asynchronous error.
bool take_failure(command& c) {
  if (!c.failure) return false;
  if (c.sink) c.sink->push(std::move(c.failure));
  c.failure = nullptr;
  return true;
}

// Completes `c` and releases its dependents. With `continue_here`, one released command that may run on this
// thread is handed back instead of being dispatched: the thread that finishes a command launches its successor
// itself, without a post and a wake-up.
std::shared_ptr<command> finish(const std::shared_ptr<command>& c, bool continue_here) noexcept;

// Whether a ready command may run on the thread that made it ready: kernels, memory operations, pool tasks and
// commands without action do not block, so they may follow each other on one thread. Other host tasks may block and
// keep threads of their own; the shuffle mode reorders every command on purpose.
bool runs_anywhere(const command& c) {
  using kind = command::kind;
  return !shuffle_mode() && (c.k == kind::kernel || c.k == kind::memory || c.k == kind::none || c.on_pool);
}

// Whether a command made ready by one that finished on this thread may run here next: one that runs anywhere, or a
// host task when this thread is a host task's own, which may block. A chain of host tasks then goes on on one
// thread; a host task handed to another thread waited at every step for a sleeping one to wake.
bool runs_here_next(const command& c) {
  return runs_anywhere(c) || (c.k == command::kind::host_task && !shuffle_mode() && on_host_task_thread());
}

// Runs the command, then (with `follow`) each successor that its completion made ready, on this thread. An in-order
// queue whose submissions run ahead of its commands thus runs as a loop on one worker.
void run(std::shared_ptr<command> c, bool follow = true) {
  do {
    command* const outer = tl_current;
    tl_current = c.get();
    if (c->profiling) c->t_start = now_ns();
    c->status.store(running, std::memory_order_release);
    if (take_failure(*c)) {
      c->action = nullptr;
    } else if (c->action) {
      if (c->k == command::kind::host_task) {
        ++tl_host_tasks_run;
        host_tasks_run_total.fetch_add(1, std::memory_order_relaxed);
      }
      // A caller's thread that runs the command in its wait (no cancellation reaches a worker) holds its own off
      // meanwhile: acted on inside, it would unwind into the catch-all below, which ends the process, the command
      // half done. The command ends whole, and the cancellation acts at the caller's next cancellation point.
      int cancel_state = PTHREAD_CANCEL_ENABLE;
      pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &cancel_state);
      try {
        c->action();
      } catch (...) {
        if (c->sink) c->sink->push(std::current_exception());
      }
      pthread_setcancelstate(cancel_state, &cancel_state);
      // The captures go now, while this command still counts as the caller: a buffer handle among them may end
      // its buffer, whose wait must not include this command.
      c->action = nullptr;
    }
    tl_current = outer;
    c = finish(c, follow);
  } while (c);
}

// Whether a command ready at its submission costs less to run on the submitting thread than to hand to a worker:
// one without action (an empty command, a barrier whose events have completed) or a small memory operation. Its
// successors are dispatched as usual, so the submission stays short; the shuffle mode holds back every command.
bool runs_at_submission(const command& c) {
  return !shuffle_mode() && (c.k == command::kind::none || (c.k == command::kind::memory && c.small));
}

// Hands a ready command to the threads that run it. `submitted`: it is ready at its submission, on the submitting
// thread; a host task then is posted quietly when that thread's waits are long, since it mostly waits for the task
// next and runs it itself.
void start(const std::shared_ptr<command>& c, bool submitted) noexcept {
  switch (c->k) {
    case command::kind::host_access: {
      bool abandoned = false;
      {
        std::lock_guard<std::mutex> g(c->m);
        abandoned = c->abandoned;
        if (!abandoned) c->status.store(running, std::memory_order_release);
      }
      if (abandoned)
        finish(c, false);
      else
        c->cv.notify_all();
      return;
    }
    case command::kind::host_task: {
      // A host task ready at its submission by a thread of long waits is left to that thread for a while (a pool
      // task too: the waiter runs it where the caller's data is warm); any other pool task goes to the pool.
      const bool quiet = submitted && (tl_long_waits || host_tasks_held());
      if (c->on_pool && !quiet && !shuffle_mode())
        pool_post(c, submitted);
      else
        blocking_post(c, quiet, submitted);
      return;
    }
    default: pool_post(c, submitted); return;
  }
}

void dispatch(const std::shared_ptr<command>& c, bool submitted = false) noexcept {
  if (shuffle_mode() && c->k != command::kind::host_access)
    shuffle_queue().add(c);
  else
    start(c, submitted);
}

// Makes `c` wait for `dep` unless dep has completed already. An edge that no event of c's wait list names (a
// conflicting access, the in-order predecessor) is recorded among c's implicit dependencies. May throw; an edge
// made before a failed submission is harmless: c is then published nowhere else, and dep's completion only
// counts down a command that never starts.
void add_edge(const std::shared_ptr<command>& dep, const std::shared_ptr<command>& c, bool implicit = true) {
  if (dep == c) return;
  {
    std::lock_guard<std::mutex> g(dep->m);
    if (dep->complete()) return;
    dep->dependents.push_back(c);
    c->pending.fetch_add(1, std::memory_order_relaxed);
  }
  if (implicit) c->implicit_deps.push_back(dep);
}

// Room for `n` more elements without a reallocation, growing as push_back would.
template <typename T>
void make_room(std::vector<T>& v, std::size_t n) {
  if (v.capacity() - v.size() < n) v.reserve(std::max(v.size() + n, 2 * v.capacity()));
}

// Orders c after every earlier access to bytes it reads that wrote them, and to bytes it writes that used them,
// and makes room for c's accesses in the history (at most all of c's accesses go to one memory object).
void order_access(mem_object& mem, const std::shared_ptr<command>& c, const mem_access& a) {
  for (const auto& u : mem.uses)
    if ((a.write || u.write) && regions_meet(a.bytes, u.bytes)) add_edge(u.cmd, c);
  make_room(mem.uses, c->mems.size());
}

// Enters c's access in the history, in the room order_access made: allocates nothing.
void record_access(mem_object& mem, const std::shared_ptr<command>& c, const mem_access& a) noexcept {
  if (a.write)
    mem.uses.erase(std::remove_if(mem.uses.begin(), mem.uses.end(),
                                  [&](const mem_object::use& u) { return region_covers(a.bytes, u.bytes); }),
                   mem.uses.end());
  mem.uses.push_back({c, a.bytes, a.write});
  if (mem.uses.size() >= mem.uses_prune_at) {
    mem.uses.erase(std::remove_if(mem.uses.begin(), mem.uses.end(),
                                  [](const mem_object::use& u) { return u.cmd->complete(); }),
                   mem.uses.end());
    mem.uses_prune_at = std::max<std::size_t>(16, 2 * mem.uses.size());
  }
}

// A host accessor waits for every earlier conflicting access, so one that conflicts with a host accessor its own
// thread still holds would wait forever: refuse it instead of hanging. Makes room for the hold.
void check_host_hold(const command& c) {
  const auto self = std::this_thread::get_id();
  const mem_access& a = c.mems.front();
  for (const auto& h : a.mem->host_holds)
    if (h.thread == self && (h.write || a.write) && regions_meet(a.bytes, byte_region{h.first, h.end}))
      throw exception(make_error_code(errc::invalid),
                      "A host accessor conflicts with another host accessor of the same buffer that this thread "
                      "still holds; it would wait forever");
  make_room(a.mem->host_holds, 1);
}

// Registers c under the registration lock: first every step that may fail (edges, and room in the histories),
// then, allocating nothing, what makes c visible to later commands (its holds, its accesses, the in-order
// queue's last command). A failure thus leaves c registered nowhere.
void register_command(const std::shared_ptr<command>& c, queue_impl* q) {
  std::lock_guard<std::mutex> g(registration_lock());
  const bool host = c->k == command::kind::host_access;
  if (host) check_host_hold(*c);
  for (const auto& w : c->wait_list)
    if (auto dep = w.lock()) add_edge(dep, c, false);
  order_link* const order = q ? q->order.get() : nullptr;
  if (order)
    if (const auto last = order->last.lock()) add_edge(last, c);
  for (const auto& a : c->mems) order_access(*a.mem, c, a);

  if (host) {
    const mem_access& a = c->mems.front();
    a.mem->host_holds.push_back({c.get(), std::this_thread::get_id(), a.write, a.bytes.first, a.bytes.end});
  }
  for (const auto& a : c->mems) record_access(*a.mem, c, a);
  if (order) order->last = c;
  c->registered.store(true, std::memory_order_release);
}

}  // namespace

std::shared_ptr<order_link> native_order(const void* handle, std::uint64_t identity) {
  struct native {
    const void* handle;
    std::uint64_t identity;
    std::shared_ptr<order_link> link;
  };
  // One per native queue that a queue made around it, or its last command, still needs; each look-up drops the rest.
  static auto* links = new std::vector<native>;
  std::lock_guard<std::mutex> g(registration_lock());
  links->erase(std::remove_if(links->begin(), links->end(),
                              [](const native& n) {
                                const auto last = n.link->last.lock();
                                return n.link.use_count() == 1 && (!last || last->complete());
                              }),
               links->end());
  for (const native& n : *links)
    if (n.handle == handle && n.identity == identity) return n.link;
  links->push_back({handle, identity, std::make_shared<order_link>()});
  return links->back().link;
}

command* current_command() { return tl_current; }

void run_command(std::shared_ptr<command> c) { run(std::move(c)); }

void release_host_hold(const command& c) noexcept {
  std::lock_guard<std::mutex> g(registration_lock());
  auto& holds = c.mems.front().mem->host_holds;
  holds.erase(std::remove_if(holds.begin(), holds.end(), [&](const auto& h) { return h.cmd == &c; }), holds.end());
}

void abandon_host_access(const std::shared_ptr<command>& c) noexcept {
  release_host_hold(*c);
  bool started = false;
  {
    std::lock_guard<std::mutex> g(c->m);
    c->abandoned = true;
    started = c->status.load(std::memory_order_acquire) != 0;
  }
  if (started) finish(c, false);
}

void submit_command(const std::shared_ptr<command>& c, queue_impl* q) {
  if (c->profiling) c->t_submit = now_ns();
  // The queue's list first, while no other command can reach c: should the registration fail, c completes
  // without running (and leaves the list), so that a queue wait that found it in the list does not hang.
  if (q) {
    std::lock_guard<std::mutex> g(q->list->m);
    c->list_index = q->list->unfinished.size();
    q->list->unfinished.push_back(c);
    c->queue_seq = ++q->list->submitted;
    c->listed_in = q->list;
  }
  try {
    register_command(c, q);
  } catch (...) {
    c->action = nullptr;
    complete_command(c);
    throw;
  }
  if (c->pending.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    if (runs_at_submission(*c))
      run(c, false);
    else
      dispatch(c, true);
  }
}

namespace {
// Takes a completed command out of its queue's list: the last one takes its place. Allocates nothing. The list's
// reference to the command goes after the lock (the caller holds another).
void leave_list(command& c) noexcept {
  const std::shared_ptr<queue_list> list = std::move(c.listed_in);
  if (!list) return;
  std::shared_ptr<command> self;
  std::lock_guard<std::mutex> g(list->m);
  auto& v = list->unfinished;
  self = std::move(v[c.list_index]);
  if (c.list_index + 1 != v.size()) {
    v[c.list_index] = std::move(v.back());
    v[c.list_index]->list_index = c.list_index;
  }
  v.pop_back();
}

std::shared_ptr<command> finish(const std::shared_ptr<command>& c, bool continue_here) noexcept {
  std::vector<std::shared_ptr<command>> released;
  {
    // The memory objects go before the command counts as complete: the storage of a buffer whose handles are
    // gone goes back to the kept blocks before its waiter, seeing the command complete, makes the next buffer of
    // that size (and gets the same pages).
    std::vector<mem_access> mems;
    {
      std::lock_guard<std::mutex> g(c->m);
      mems.swap(c->mems);
    }
  }
  // Marked before it counts as complete, so that the waiter, which clears the mark once it sees the command
  // complete, leaves none behind for the worker to yield to in its next wait. A worker whose processor is so marked
  // (for this command or another) leaves the successors to the other workers and goes back to the pool, where it
  // gives way to the waiter: run here, they kept the waiter off its processor through their shares of the device.
  if (const int p = c->waiter_processor.load(std::memory_order_relaxed); p >= 0) waiter_ready_on(p);
  if (continue_here && waiter_ready_here()) continue_here = false;
  {
    std::lock_guard<std::mutex> g(c->m);
    if (c->profiling) c->t_end = now_ns();
    c->status.store(complete, std::memory_order_release);
    released.swap(c->dependents);
  }
  c->cv.notify_all();
  leave_list(*c);
  std::shared_ptr<command> next;
  for (auto& d : released)
    if (d->pending.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      if (continue_here && !next && runs_here_next(*d))
        next = std::move(d);
      else
        dispatch(d);
    }
  return next;
}
}  // namespace

void complete_command(const std::shared_ptr<command>& c) noexcept { finish(c, false); }

namespace {
// Runs on this thread what of `c` still sits in a queue: `c` itself, or else the commands it depends on, named
// or implicit (and theirs, `depth` levels down), whose completion then runs `c` here as well when it may. A thread about to
// wait would otherwise wake a worker and leave its own core idle; when every core is busy (host threads each
// driving their own queue) the worker first has to win a core from one of them. A host task is taken too: the
// waiting thread blocks until it ends anyway, and runs it where the caller's data is warm.
void run_queued(command& c, int depth) {
  if (c.complete() || shuffle_mode()) return;
  if (c.pending.load(std::memory_order_acquire) == 0) {
    std::shared_ptr<command> mine;
    if (c.k == command::kind::host_task) {
      // A host task for which no thread could be started, and a pool task, wait in the worker pool.
      mine = blocking_take(c);
      if (!mine) mine = pool_take(c);
    } else if (runs_anywhere(c)) {
      mine = pool_take(c);
    }
    if (mine) run(std::move(mine));
    return;
  }
  // A command still being registered (a queue's wait reaches it through the queue's list first) is still being
  // linked to its dependencies: the wait leaves them to the workers.
  if (depth == 0 || !c.registered.load(std::memory_order_acquire)) return;
  for (const auto* list : {&c.wait_list, &c.implicit_deps})
    for (const auto& w : *list)
      if (const auto dep = w.lock()) run_queued(*dep, depth - 1);
}
}  // namespace

namespace {
// Waits until done() holds for c: this thread first runs what c waits for that is still queued, then spins
// briefly and sleeps. Host tasks this thread submitted and did not wait for must not sit out their quiet while it
// blocks (one that c follows through an in-order queue, which run_queued does not see). Records whether the wait
// was long, which decides how this thread's next host tasks are posted.
template <typename Done>
void wait_for(command& c, const Done& done) {
  if (done()) return;
  const std::uint64_t began = now_ns();
  // The command names this thread's processor, whose worker gives it back when the command completes (even the
  // spin yields to a worker that computes).
  const int here = processor_outside_pool();
  if (here >= 0) c.waiter_processor.store(here, std::memory_order_relaxed);
  run_queued(c, 2);
  if (!done()) {
    blocking_announce_mine();
    release_held_commands();
    if (!spin_until(done, wait_spin_us) && !yield_until(done, wait_yield_us)) {
      std::unique_lock<std::mutex> lock(c.m);
      c.cv.wait(lock, done);
    }
  }
  if (here >= 0) waiter_resumed(here);
  tl_long_waits = now_ns() - began >= long_wait_ns;
}
}  // namespace

void wait_command(command& c) {
  wait_for(c, [&] { return c.complete(); });
}

// A host accessor waits for the accesses before it, as an event's wait does; a buffer caller mostly waits here
// (for the results it reads back), so this wait counts like an event's.
void wait_started(command& c) {
  wait_for(c, [&] { return c.status.load(std::memory_order_acquire) != 0; });
}

// One user at a time, so that nothing is copied: the object's last handle is going, so no command joins its
// history any more, and each user waited for is complete and passed over the next time.
void wait_mem_object(mem_object& mem) noexcept {
  for (;;) {
    std::shared_ptr<command> user;
    {
      std::lock_guard<std::mutex> g(registration_lock());
      for (const auto& u : mem.uses)
        if (u.cmd.get() != tl_current && !u.cmd->complete()) {
          user = u.cmd;
          break;
        }
    }
    if (!user) return;
    wait_command(*user);
  }
}

// ---- asynchronous errors ---------------------------------------------------------------------------------------

namespace {
[[noreturn]] void default_async_handler(const std::vector<std::exception_ptr>& errors) {
  for (const auto& e : errors) {
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& ex) {
      std::fprintf(stderr, "SYCL asynchronous error (no async_handler given): %s\n", ex.what());
    } catch (...) {
      std::fprintf(stderr, "SYCL asynchronous error (no async_handler given): unknown exception\n");
    }
  }
  std::fflush(stderr);
  std::terminate();
}
}  // namespace

void error_sink::push(std::exception_ptr e) noexcept {
  std::lock_guard<std::mutex> g(m);
  try {
    errors.push_back(e);
  } catch (...) {
    if (!spare) spare = std::move(e);
  }
}

void error_sink::deliver() {
  std::vector<std::exception_ptr> list;
  {
    std::lock_guard<std::mutex> g(m);
    if (spare) {
      errors.push_back(spare);  // a failure here keeps every error for the next delivery
      spare = nullptr;
    }
    list.swap(errors);
  }
  if (list.empty()) return;
  if (handler)
    handler(exception_list(std::move(list)));
  else
    default_async_handler(list);
}

error_sink::~error_sink() {
  // Errors that arrived after their queue was gone: the handler still hears of them.
  try {
    deliver();
  } catch (const std::exception& ex) {
    std::fprintf(stderr, "SYCL async_handler threw after its queue was destroyed: %s\n", ex.what());
  } catch (...) {
    std::fprintf(stderr, "SYCL async_handler threw after its queue was destroyed\n");
  }
}

}  // namespace sycl::detail

// ---- events ---------------------------------------------------------------------------------------------------

namespace sycl {

void event::wait() {
  if (cmd_) detail::wait_command(*cmd_);
}

void event::wait_and_throw() {
  wait();
  if (cmd_ && cmd_->sink) cmd_->sink->deliver();
}

void event::wait(const std::vector<event>& events) {
  for (const event& e : events) const_cast<event&>(e).wait();
}

void event::wait_and_throw(const std::vector<event>& events) {
  wait(events);
  // Each queue's errors once, in the order of the events; nothing to allocate.
  const auto sink = [](const event& e) { return e.cmd_ ? e.cmd_->sink.get() : nullptr; };
  for (auto e = events.begin(); e != events.end(); ++e)
    if (detail::error_sink* s = sink(*e))
      if (std::none_of(events.begin(), e, [&](const event& earlier) { return sink(earlier) == s; })) s->deliver();
}

std::vector<event> event::get_wait_list() {
  std::vector<event> out;
  if (cmd_)
    for (const auto& w : cmd_->wait_list) out.push_back(event(w.lock()));
  return out;
}

template <typename Param>
typename Param::return_type event::get_info() const {
  static_assert(std::is_same_v<Param, info::event::command_execution_status>);
  if (!cmd_) return info::event_command_status::complete;
  return static_cast<info::event_command_status>(cmd_->status.load(std::memory_order_acquire));
}
template info::event_command_status event::get_info<info::event::command_execution_status>() const;

template <typename Param>
typename Param::return_type event::get_profiling_info() const {
  if (!cmd_) return 0;
  if (!cmd_->profiling)
    detail::throw_error(errc::invalid,
                        "Profiling information needs a queue with property::queue::enable_profiling");
  if constexpr (std::is_same_v<Param, info::event_profiling::command_submit>) {
    return cmd_->t_submit;
  } else {
    detail::wait_command(*cmd_);
    std::lock_guard<std::mutex> g(cmd_->m);
    return std::is_same_v<Param, info::event_profiling::command_start> ? cmd_->t_start : cmd_->t_end;
  }
}
template std::uint64_t event::get_profiling_info<info::event_profiling::command_submit>() const;
template std::uint64_t event::get_profiling_info<info::event_profiling::command_start>() const;
template std::uint64_t event::get_profiling_info<info::event_profiling::command_end>() const;

}  // namespace sycl

namespace sycl::ext::standin {

host_task_count host_tasks_run() noexcept {
  return {detail::tl_host_tasks_run, detail::host_tasks_run_total.load(std::memory_order_relaxed)};
}

}  // namespace sycl::ext::standin
