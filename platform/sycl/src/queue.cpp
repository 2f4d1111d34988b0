// Queues, the command-group handler and the submission checks.
#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

#include <sycl/detail/pool.hpp>
#include <sycl/ext/standin/testing.hpp>

#include "runtime_internal.hpp"

namespace sycl {
namespace detail {

// Turns calls on a queue into commands for the runtime and checks them on the way. A queue
// operation opens a command group, whose handler fills one command with dependencies, memory uses
// and at most one action; finalize() then stamps the backend, shows the command to an installed
// observer and submits it. Errors collect in a sink that the command shares with its queue, and
// they reach the async handler on request or when the queue is destroyed. Range checks and
// sub-group checks throw at once instead. Process-wide counters and the observer are the state
// shared between queues.
void throw_error(errc code, const char* text) { throw exception(make_error_code(code), text); }

// Relaxed updates are enough because the counts guard no other data.
std::atomic<std::size_t> queues_alive{0}, commands_alive{0};

namespace {
// Guards the observer pointer, not the call: the function itself runs with the lock released.
std::mutex observer_lock;
// Shared and const, so a submission can hold its own reference while another thread installs a
// replacement.
std::shared_ptr<const std::function<void(const ext::standin::submission&)>> observer;
// Set while an observer is: submissions without one take no lock.
std::atomic<bool> observed{false};
}  // namespace

// Copies the pointer under the lock and calls through the copy. The observer may therefore install
// or remove an observer without deadlock, and the function stays alive until the call returns.
void observe_submission(const command& c, const queue_impl* q) {
  if (!observed.load(std::memory_order_acquire)) return;
  std::shared_ptr<const std::function<void(const ext::standin::submission&)>> o;
  {
    std::lock_guard<std::mutex> g(observer_lock);
    o = observer;
  }
  // The observer can be removed between the flag test and the lock, so the copy may be null even
  // though the flag was set.
  if (!o) return;
  ext::standin::submission s{q, c.k == command::kind::kernel, {}};
  for (const auto& a : c.mems) s.memory.emplace_back(a.mem.get(), a.write);
  (*o)(s);
}

// An empty handler falls back to the context's. That is read through the member ctx, since the
// parameter c has been moved from by then. Only an in-order queue gets an order link; for others
// the pointer is null.
queue_impl::queue_impl(device d, std::shared_ptr<context_impl> c, const async_handler& h, const property_list& p)
    : dev(std::move(d)),
      ctx(std::move(c)),
      props(p),
      in_order(p.has_property<property::queue::in_order>()),
      sink(std::make_shared<error_sink>(h ? h : ctx->handler)),
      list(std::make_shared<queue_list>()),
      order(in_order ? std::make_shared<order_link>() : nullptr) {
  start_threads();
  // Counted last: if an earlier step throws, the destructor does not run, so the count stays
  // balanced.
  queues_alive.fetch_add(1, std::memory_order_relaxed);
}

queue_impl::~queue_impl() {
  queues_alive.fetch_sub(1, std::memory_order_relaxed);
  // Errors nobody asked for are handed over when the queue goes, as SYCL implementations do.
  try {
    // Runs the user's handler inside a destructor, where an escaping exception would end the
    // program. Both catch clauses therefore report and swallow it.
    sink->deliver();
  } catch (const std::exception& ex) {
    std::fprintf(stderr, "SYCL async_handler threw while its queue was destroyed: %s\n", ex.what());
  } catch (...) {
    std::fprintf(stderr, "SYCL async_handler threw while its queue was destroyed\n");
  }
}

// ---- submission checks ------------------------------------------------------------------------------------------

namespace {
// Work-item indices are 32-bit signed integers on the devices this runtime stands in for.
constexpr std::size_t index_limit = INT_MAX;

// Each extent is tested before it is multiplied in. Both factors are then below 2^31, so the
// product stays below 2^62 and cannot wrap before its own test. For example, 65536 x 32768 passes
// the extent test but gives 2^31 and is rejected. A zero extent is accepted.
void check_extents(const std::size_t* global, int dims) {
  std::size_t product = 1;
  for (int d = 0; d < dims; ++d) {
    if (global[d] > index_limit)
      throw_error(errc::nd_range, "Global range extent exceeds the 32-bit signed index limit (2^31 - 1)");
    product *= global[d];
    if (product > index_limit)
      throw_error(errc::nd_range, "Global range size exceeds the 32-bit signed index limit (2^31 - 1)");
  }
}
}  // namespace

void check_range(const std::size_t* global, int dims) { check_extents(global, dims); }

// The order of the checks matters: extents first, so the global product cannot wrap, then the
// empty range, then divisibility, and the group size last.
void check_nd_range(const std::size_t* global, const std::size_t* local, int dims) {
  check_extents(global, dims);
  std::size_t global_size = 1, local_size = 1;
  for (int d = 0; d < dims; ++d) {
    global_size *= global[d];
    local_size *= local[d];
  }
  // An empty global range is accepted with whatever local range came with it, even one with zero
  // extents.
  if (global_size == 0) return;
  for (int d = 0; d < dims; ++d) {
    // Must come before the remainder below, which would otherwise divide by zero.
    if (local[d] == 0) throw_error(errc::nd_range, "Local range extents must not be zero");
    if (global[d] % local[d] != 0)
      throw_error(errc::nd_range, "Global range is not divisible by the local range in every dimension");
  }
  // By now each local extent divides a non-zero global one and so is no larger. The local product
  // is thus bounded by the global product and has not wrapped. A local range of 32 x 32 gives 1024
  // and passes; 32 x 33 gives 1056 and throws.
  if (local_size > 1024)
    throw_error(errc::nd_range, "Work-group size exceeds the maximum work-group size of the device (1024)");
}

// With 4 workers the cap is 32 chunks: 1000 items give 32, 10 items give 10, and an empty range
// gives 0.
std::size_t range_chunks(std::size_t total) {
  // Several chunks per worker balance uneven items. The cost of an item is unknown, so a small range of heavy
  // items still spreads over the workers.
  return std::min<std::size_t>(total, std::size_t(worker_count()) * 8);
}

// Records only size and alignment. The returned index is the entry's position in locals_, starting
// at 0, so entries must keep their order.
std::size_t handler_register_local(handler& cgh, std::size_t bytes, std::size_t align) {
  cgh.locals_.emplace_back(bytes, align);
  return cgh.locals_.size() - 1;
}

void handler_pool_task(handler& cgh, std::function<void()> task) {
  cgh.set_action(command_kind::pool_task, std::move(task));
}

// Adds one entry per call and merges nothing, so a buffer required twice is listed twice, also in
// what the observer sees.
void handler_require(handler& cgh, const buffer_state& buf, access_mode mode, const byte_region& region) {
  cgh.cmd_->mems.push_back({buf.mem(), mode_writes(mode), region});
}

}  // namespace detail

using detail::impl_access;

// ---- handler --------------------------------------------------------------------------------------------------

handler::handler(std::shared_ptr<detail::queue_impl> q) : queue_(std::move(q)), cmd_(std::make_shared<detail::command>()) {
  // The command holds the sink itself, so it can report errors without going through the queue
  // object.
  cmd_->sink = queue_->sink;
  cmd_->profiling = queue_->props.has_property<property::queue::enable_profiling>();
}

handler::~handler() = default;

void handler::depends_on(event e) {
  // An event with no command behind it adds nothing to wait for.
  if (const auto& c = impl_access::get(e)) cmd_->wait_list.push_back(c);
}

void handler::depends_on(const std::vector<event>& events) {
  for (const event& e : events) depends_on(e);
}

void handler::ensure_no_action() const {
  if (has_action_)
    detail::throw_error(errc::runtime,
                        "Attempt to set multiple actions for the command group. Command group must consist of a "
                        "single kernel or explicit memory operation.");
}

// An empty action still uses up the group's single action, but leaves the command's kind and
// action as they were. finalize() submits such a command all the same, so its event and
// dependencies work as usual.
void handler::set_action(detail::command_kind kind, std::function<void()> action) {
  ensure_no_action();
  has_action_ = true;
  if (!action) return;
  switch (kind) {
    case detail::command_kind::kernel: cmd_->k = detail::command::kind::kernel; break;
    case detail::command_kind::host_task: cmd_->k = detail::command::kind::host_task; break;
    case detail::command_kind::pool_task:
      // A pool task is a host task to the rest of the runtime; only on_pool tells them apart.
      cmd_->k = detail::command::kind::host_task;
      cmd_->on_pool = true;
      break;
    default: cmd_->k = detail::command::kind::memory; break;
  }
  cmd_->action = std::move(action);
}

// The backend is set before the observer sees the command, and the observer runs before
// submission. If the observer throws, the command is not submitted.
event handler::finalize() {
  cmd_->be = detail::queue_backend(*queue_);
  detail::observe_submission(*cmd_, queue_.get());
  detail::submit_command(cmd_, queue_.get());
  return impl_access::make_event(cmd_);
}

unsigned handler::default_sub_group_size() const {
  return impl_access::get(queue_->dev)->default_sub_group_size;
}

// Only an exact match counts: with supported sizes 8, 16 and 32, a request for 16 passes and 12
// throws.
void handler::check_sub_group_size(unsigned size) const {
  const auto& sizes = impl_access::get(queue_->dev)->sub_group_sizes;
  if (std::find(sizes.begin(), sizes.end(), std::size_t(size)) == sizes.end())
    throw exception(make_error_code(errc::kernel_not_supported),
                    "The kernel requires sub-groups of " + std::to_string(size) +
                        " work-items, which the device does not support");
}

namespace {
// A copy the size of a panel (more than small_memory_bytes) runs as a device's copy engines run it, at the
// bandwidth of the memory rather than of one core: in chunks over the workers, as a launch is (run_launch, which
// keeps a copy on this thread when the helpers would cost more than they take off). A panel of 8192 x 128 doubles
// (8 MiB) is a long copy for one core, and the emulated GPU's LU of a tall matrix makes four such copies per panel
// while its other workers wait.
void copy_bytes(void* dest, const void* src, std::size_t bytes) {
  constexpr std::size_t chunk = std::size_t(256) << 10;
  if (bytes <= detail::small_memory_bytes) {
    std::memcpy(dest, src, bytes);
    return;
  }
  // Rounds up, so a partial last chunk is counted: 8 MiB gives 32 chunks, and one byte more gives
  // 33.
  const std::size_t chunks = (bytes + chunk - 1) / chunk;
  detail::run_launch(
      chunks, 1, [](std::size_t rest) { return std::min<std::size_t>(rest, 2 * detail::worker_count()); },
      [&](std::size_t first, std::size_t end) {
        // The minimum trims the last chunk. For 8 MiB plus one byte, chunk 32 starts at 8 MiB and
        // copies a single byte.
        const std::size_t from = first * chunk, to = std::min(bytes, end * chunk);
        std::memcpy(static_cast<char*>(dest) + from, static_cast<const char*>(src) + from, to - from);
      });
}
}  // namespace

// Zero bytes are accepted before the pointer test, so null pointers are fine then. Otherwise a
// null pointer throws here, in the submitting thread, before an action is set. The action captures
// by value because it outlives this call.
void handler::memcpy(void* dest, const void* src, std::size_t bytes) {
  if (bytes == 0) return set_action(detail::command_kind::memory, nullptr);
  if (dest == nullptr || src == nullptr)
    throw exception(make_error_code(errc::invalid),
                    "memcpy of " + std::to_string(bytes) + " bytes with a null pointer");
  set_action(detail::command_kind::memory, [dest, src, bytes] { copy_bytes(dest, src, bytes); });
  mark_small(bytes);
}

void handler::memset(void* ptr, int value, std::size_t bytes) {
  if (bytes == 0) return set_action(detail::command_kind::memory, nullptr);
  if (ptr == nullptr)
    throw exception(make_error_code(errc::invalid),
                    "memset of " + std::to_string(bytes) + " bytes at a null pointer");
  set_action(detail::command_kind::memory, [ptr, value, bytes] { std::memset(ptr, value, bytes); });
  mark_small(bytes);
}

// Uses the same threshold as copy_bytes, so a copy marked small is one that runs as a single
// memcpy.
void handler::mark_small(std::size_t bytes) { cmd_->small = bytes <= detail::small_memory_bytes; }

// Does no work on the memory, but counts as the group's action and yields a command that others
// can depend on.
void handler::prefetch(const void*, std::size_t) { set_action(detail::command_kind::memory, nullptr); }

void handler::mem_advise(const void*, std::size_t, int) { set_action(detail::command_kind::memory, nullptr); }

// ---- queue ----------------------------------------------------------------------------------------------------

queue::queue(const device& dev, const async_handler& h, const property_list& props)
    : impl_(std::make_shared<detail::queue_impl>(dev, detail::default_context(impl_access::get(dev)), h, props)) {}

// The device is checked before the implementation is created, so a rejected queue starts nothing.
queue::queue(const context& ctx, const device& dev, const async_handler& h, const property_list& props) {
  const auto devs = ctx.get_devices();
  if (std::find(devs.begin(), devs.end(), dev) == devs.end())
    detail::throw_error(errc::invalid, "The queue's device is not a device of the queue's context");
  impl_ = std::make_shared<detail::queue_impl>(dev, impl_access::get(ctx), h, props);
}

device queue::get_device() const { return impl_->dev; }
context queue::get_context() const { return impl_access::make_context(impl_->ctx); }
bool queue::is_in_order() const { return impl_->in_order; }
const property_list& queue::properties() const { return impl_->props; }

template <typename Param>
typename Param::return_type queue::get_info() const {
  if constexpr (std::is_same_v<Param, info::queue::device>)
    return get_device();
  else
    return get_context();
}
// The template body is visible only here, so these instantiations provide the symbols other
// translation units link to. A new query needs its own line, and a branch above if it returns
// something else.
template device queue::get_info<info::queue::device>() const;
template context queue::get_info<info::queue::context>() const;

void queue::wait() {
  // The commands submitted before the call, one at a time, so that the wait copies nothing and never fails. A
  // host task of this queue that waits for the queue does not wait for itself. Latest first: it usually
  // completes last, so one wait (at most one sleep and one wake-up) covers the rest, instead of a wake-up per
  // command that is still running.
  const detail::command* const self = detail::current_command();
  detail::queue_list& list = *impl_->list;
  std::uint64_t before = 0;
  {
    std::lock_guard<std::mutex> g(list.m);
    // Fixes the cut-off, so the loop ends even if other threads keep submitting.
    before = list.submitted;
  }
  for (;;) {
    std::shared_ptr<detail::command> latest;
    {
      std::lock_guard<std::mutex> g(list.m);
      // Rescans the list after each wait. If commands 3 and 5 of 5 are unfinished, it waits for 5,
      // then for 3, and ignores a 6 submitted meanwhile. The complete() test keeps a finished
      // command still on the list from being picked again.
      for (const auto& c : list.unfinished)
        if (c->queue_seq <= before && c.get() != self && !c->complete() &&
            (!latest || c->queue_seq > latest->queue_seq))
          latest = c;
    }
    if (!latest) return;
    // Waits with the list unlocked; the shared pointer keeps the command alive meanwhile.
    detail::wait_command(*latest);
  }
}

void queue::wait_and_throw() {
  // Waiting first lets errors from commands still running reach the sink before it is delivered.
  wait();
  throw_asynchronous();
}

// Does not wait: errors that arrive later stay in the sink for the next delivery or the
// destructor.
void queue::throw_asynchronous() { impl_->sink->deliver(); }

event queue::memcpy(void* dest, const void* src, std::size_t bytes) {
  return memcpy(dest, src, bytes, std::vector<event>{});
}
event queue::memcpy(void* dest, const void* src, std::size_t bytes, event dep) {
  return memcpy(dest, src, bytes, std::vector<event>{dep});
}
// The other memcpy overloads end up here. Capturing by reference works because submit runs the
// command group before it returns.
event queue::memcpy(void* dest, const void* src, std::size_t bytes, const std::vector<event>& deps) {
  return submit([&](handler& cgh) {
    cgh.depends_on(deps);
    cgh.memcpy(dest, src, bytes);
  });
}
event queue::memset(void* ptr, int value, std::size_t bytes) {
  return memset(ptr, value, bytes, std::vector<event>{});
}
event queue::memset(void* ptr, int value, std::size_t bytes, event dep) {
  return memset(ptr, value, bytes, std::vector<event>{dep});
}
event queue::memset(void* ptr, int value, std::size_t bytes, const std::vector<event>& deps) {
  return submit([&](handler& cgh) {
    cgh.depends_on(deps);
    cgh.memset(ptr, value, bytes);
  });
}
event queue::prefetch(const void* ptr, std::size_t bytes) { return prefetch(ptr, bytes, std::vector<event>{}); }
event queue::prefetch(const void* ptr, std::size_t bytes, const std::vector<event>& deps) {
  return submit([&](handler& cgh) {
    cgh.depends_on(deps);
    cgh.prefetch(ptr, bytes);
  });
}
event queue::mem_advise(const void* ptr, std::size_t bytes, int advice) {
  return submit([&](handler& cgh) { cgh.mem_advise(ptr, bytes, advice); });
}

namespace ext::standin {

// An empty function removes the observer. The flag is stored after the pointer and under the same
// lock, so the two agree whenever the lock is free. A submission that already took its copy may
// still call the old observer after this returns.
void set_submission_observer(std::function<void(const submission&)> o) {
  std::lock_guard<std::mutex> g(detail::observer_lock);
  detail::observer = o ? std::make_shared<const std::function<void(const submission&)>>(std::move(o)) : nullptr;
  detail::observed.store(detail::observer != nullptr, std::memory_order_release);
}

// The same address that a submission reports for its queue, so the two can be compared.
const void* queue_identity(const queue& q) { return detail::impl_access::get(q).get(); }

// Counts queue implementations, so copies of a queue that share one count once.
std::size_t live_queues() noexcept { return detail::queues_alive.load(); }
std::size_t live_commands() noexcept { return detail::commands_alive.load(); }
std::size_t host_task_threads() noexcept { return detail::host_threads_alive(); }
std::size_t host_task_threads_kept_idle() noexcept { return detail::host_threads_kept_idle(); }

}  // namespace ext::standin
}  // namespace sycl
