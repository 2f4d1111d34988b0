// The work-group engine of nd_range kernels: work-item fibers and their stacks, barriers and collectives, and the
// errors of kernels whose work-items do not reach them together.
#include <sycl/detail/exception.hpp>
#include <sycl/detail/kernel_exec.hpp>
#include <sycl/detail/local_accessor.hpp>
#include <sycl/detail/pool.hpp>
#include <sycl/ext/standin/testing.hpp>

#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "sanitizers.hpp"
#ifdef SYCL_STANDIN_TSAN
#include <sanitizer/tsan_interface.h>
#endif
#ifdef SYCL_STANDIN_ASAN
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#endif
#if defined(__x86_64__) && defined(__ELF__) && !defined(SYCL_STANDIN_PORTABLE_SWITCH)
#define SYCL_STANDIN_OWN_SWITCH 1
#else
#include <boost/context/detail/fcontext.hpp>
#endif

// The switch between work-item fibers. On x86-64 it is written out: it saves the callee-saved registers on the
// stack it leaves and restores them from the one it enters, and nothing more (no signal mask, no floating-point
// control words: the fibers of a thread share its floating-point environment). It ends in a plain return, so
// switching between work-items that wait at the same place, as those of one collective do, returns where the
// processor predicts. A new stack starts with a
// frame that this function "returns" into the start routine, with the entry function in rbx and its argument in
// rax. Building with SYCL_STANDIN_PORTABLE_SWITCH defined takes the general library on x86-64 too.
#ifdef SYCL_STANDIN_OWN_SWITCH
extern "C" {
// Saves the running context's stack pointer in *from, continues the context whose stack pointer is `to` and
// hands it `arg`; returns the `arg` of the switch that resumes *from.
void* sycl_standin_switch(void** from, void* to, void* arg);
void sycl_standin_fiber_start();
}
asm(R"(
        .text
        .p2align 4
        .globl  sycl_standin_switch
        .hidden sycl_standin_switch
        .type   sycl_standin_switch, @function
sycl_standin_switch:
        pushq   %rbp
        pushq   %rbx
        pushq   %r12
        pushq   %r13
        pushq   %r14
        pushq   %r15
        movq    %rsp, (%rdi)
        movq    %rsi, %rsp
        popq    %r15
        popq    %r14
        popq    %r13
        popq    %r12
        popq    %rbx
        popq    %rbp
        movq    %rdx, %rax
        ret
        .size   sycl_standin_switch, .-sycl_standin_switch

        .p2align 4
        .globl  sycl_standin_fiber_start
        .hidden sycl_standin_fiber_start
        .type   sycl_standin_fiber_start, @function
sycl_standin_fiber_start:
        movq    %rax, %rdi
        callq   *%rbx
        ud2
        .size   sycl_standin_fiber_start, .-sycl_standin_fiber_start
)");
#endif

namespace sycl::detail {
namespace {

// A suspended context: its saved stack pointer (or the general context library's handle elsewhere).
using fiber_context = void*;

#ifdef SYCL_STANDIN_OWN_SWITCH
// A context that starts entry(arg) on the stack below `top`, where arg is what the first switch to it hands over.
fiber_context make_context(char* top, std::size_t, void (*entry)(void*)) {
  // After the ret into the start routine the stack pointer is 16-byte aligned, as a call needs.
  auto** sp = reinterpret_cast<void**>((reinterpret_cast<std::uintptr_t>(top) & ~std::uintptr_t(15)) - 16);
  sp[-1] = reinterpret_cast<void*>(&sycl_standin_fiber_start);
  sp[-2] = nullptr;                                // rbp
  sp[-3] = reinterpret_cast<void*>(entry);         // rbx
  for (int r = 4; r <= 7; ++r) sp[-r] = nullptr;   // r12-r15
  return sp - 7;
}
inline void* switch_context(fiber_context* from, fiber_context to, void* arg) {
  return sycl_standin_switch(from, to, arg);
}
#else
namespace fctx = boost::context::detail;
// What a switch hands over: where the context it leaves is to be saved, and the argument.
struct hop {
  fiber_context* from;
  void* arg;
};
thread_local void (*starting_entry)(void*) = nullptr;
void* land(fctx::transfer_t t) {
  const hop* h = static_cast<const hop*>(t.data);
  *h->from = t.fctx;
  return h->arg;
}
void fctx_start(fctx::transfer_t t) {
  void* arg = land(t);
  starting_entry(arg);
}
fiber_context make_context(char* top, std::size_t size, void (*entry)(void*)) {
  starting_entry = entry;  // one entry function per thread
  return fctx::make_fcontext(top, size, &fctx_start);
}
inline void* switch_context(fiber_context* from, fiber_context to, void* arg) {
  hop h{from, arg};
  return land(fctx::jump_fcontext(to, &h));
}
#endif

// ThreadSanitizer sees each fiber as a thread of its own; switches between fibers order their accesses, as
// barriers order the work-items of a group.
#ifdef SYCL_STANDIN_TSAN
void* tsan_current() { return __tsan_get_current_fiber(); }
void* tsan_create() { return __tsan_create_fiber(0); }
void tsan_destroy(void* f) { __tsan_destroy_fiber(f); }
void tsan_switch(void* f) { __tsan_switch_to_fiber(f, 0); }
#else
void* tsan_current() { return nullptr; }
void* tsan_create() { return nullptr; }
void tsan_destroy(void*) {}
void tsan_switch(void*) {}
#endif
#if defined(SYCL_STANDIN_TSAN) || defined(SYCL_STANDIN_ASAN)
// Instrumented frames are larger.
constexpr std::size_t stack_bytes = 512 * 1024;
#else
constexpr std::size_t stack_bytes = 128 * 1024;
#endif
// Stacks are mapped in blocks; each has a guard page below it, so an overflow faults instead of corrupting the
// neighbouring stack. A guard splits its block's mapping, and the kernel bounds a process's mappings: a pool of many
// workers, each keeping the stacks of a large work-group, would pass that bound, so the stacks beyond an eighth of it
// are mapped without a guard.
constexpr std::size_t stacks_per_block = 16;
std::size_t guarded_stacks_allowed() {
  static const std::size_t allowed = [] {
    unsigned long mappings = 65530;  // the kernel's default
    if (FILE* f = std::fopen("/proc/sys/vm/max_map_count", "r")) {
      unsigned long read = 0;
      if (std::fscanf(f, "%lu", &read) == 1 && read > 0) mappings = read;
      std::fclose(f);
    }
    return std::size_t(mappings / 8);
  }();
  return allowed;
}
std::atomic<std::size_t> guarded_stacks{0};
// The tops of stacks are staggered by a few cache lines each, over one page: a waiting work-item's hot frames lie
// at the top of its stack, and at equal page offsets those of a whole group would fall into the same few cache
// sets and evict each other.
constexpr std::size_t colour_span = 4096;
constexpr std::size_t colour(std::size_t slot) { return slot * 9 % 64 * 64; }
// Chunks per thread of the pool: a few, so that unequal work-groups still spread evenly.
constexpr std::size_t chunks_per_thread = 4;

// A fiber and its stack. A fiber that has run out of work-items is not ended but parks in the pool, ready to run
// the next work-items it is given: reusing it costs one switch, and ThreadSanitizer keeps one fiber per stack.
struct fiber_slot {
  char* stack_top = nullptr;
  fiber_context ctx = nullptr;  // saved context while suspended; null for a stack without a fiber
  void* tsan = nullptr;
  // The stack as AddressSanitizer knows it; the thread's own stack learns its extent on the first switch.
  const void* asan_bottom = nullptr;
  std::size_t asan_size = 0;
  void* asan_fake = nullptr;
};

// The sanitizers' view of a switch between fibers. AddressSanitizer must know which stack runs: otherwise the
// unwinding of a kernel that throws on a fiber's stack looks like an overflow of the thread's own stack.
struct switch_annotations {
  // Just before `from` jumps to `to`.
  static void leave(fiber_slot& from, const fiber_slot& to) {
    tsan_switch(to.tsan);
#ifdef SYCL_STANDIN_ASAN
    __sanitizer_start_switch_fiber(&from.asan_fake, to.asan_bottom, to.asan_size);
#endif
  }
  // First thing on `self`'s stack after the jump from `from` (`self` null for a fiber that starts).
  static void enter(fiber_slot* self, fiber_slot& from) {
#ifdef SYCL_STANDIN_ASAN
    __sanitizer_finish_switch_fiber(self ? self->asan_fake : nullptr, &from.asan_bottom, &from.asan_size);
#endif
  }
};

// Stacks of one thread, reused by every launch that the thread runs.
class stack_pool {
 public:
  stack_pool() = default;
  stack_pool(const stack_pool&) = delete;
  stack_pool& operator=(const stack_pool&) = delete;
  ~stack_pool() {
    for (fiber_slot& f : slots_)
      if (f.tsan) tsan_destroy(f.tsan);
    for (const auto& m : maps_) munmap(m.first, m.second);
    guarded_stacks.fetch_sub(guarded_blocks_ * stacks_per_block);
  }

  // An idle fiber or a free stack, or null when no memory can be mapped for one; throws std::bad_alloc when there
  // is no memory to keep track of new stacks.
  fiber_slot* take() {
    if (free_.empty() && !grow()) return nullptr;
    fiber_slot* f = free_.back();
    free_.pop_back();
    return f;
  }
  // Never allocates (there is room in free_ for every stack), so that a fiber may give its stack back as it parks.
  void give(fiber_slot* f) noexcept { free_.push_back(f); }

 private:
  // The room in the lists comes first: a failure then leaves the pool as it was, and once a block is mapped its
  // record (and the free list's room for its stacks) are there already.
  bool grow() {
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t each = stack_bytes + colour_span + page;
    const std::size_t bytes = each * stacks_per_block;
    maps_.reserve(maps_.size() + 1);
    free_.reserve(slots_.size() + stacks_per_block);
    const bool guarded = guarded_stacks.fetch_add(stacks_per_block) + stacks_per_block <= guarded_stacks_allowed();
    if (!guarded) guarded_stacks.fetch_sub(stacks_per_block);
    void* m = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (m == MAP_FAILED) {
      if (guarded) guarded_stacks.fetch_sub(stacks_per_block);
      return false;
    }
    maps_.emplace_back(m, bytes);
    guarded_blocks_ += guarded ? 1 : 0;
    for (std::size_t i = 0; i < stacks_per_block; ++i) {
      char* low = static_cast<char*>(m) + i * each;
      if (guarded) mprotect(low, page, PROT_NONE);
      fiber_slot f;
      f.stack_top = low + each - colour(slots_.size());
      f.asan_bottom = low + page;
      f.asan_size = static_cast<std::size_t>(f.stack_top - (low + page));
#ifdef SYCL_STANDIN_ASAN
      // Fresh pages may lie where the stack of a thread that has exited was, whose redzones AddressSanitizer's
      // shadow can still hold; the first frame written here would trip over them.
      __asan_unpoison_memory_region(f.asan_bottom, f.asan_size);
#endif
      slots_.push_back(f);
      free_.push_back(&slots_.back());
    }
    return true;
  }

  std::deque<fiber_slot> slots_;  // deque: addresses stay put as it grows
  std::vector<fiber_slot*> free_;
  std::vector<std::pair<void*, std::size_t>> maps_;
  std::size_t guarded_blocks_ = 0;
};

// Where the work-items of one barrier or collective scope meet.
struct meeting {
  std::uint32_t arrived = 0;
  std::uint32_t round = 0;                // releases so far: tells a work-item waiting here from one let go
  const collective_kind* kind = nullptr;  // of the first to arrive
  collective_scope scope{};
};

// A work-item that has stopped at a barrier or collective: it keeps its fiber until it runs again. It waits at
// `at` as long as that scope has not let go of the round it arrived in; after that it is ready to run.
struct item_rec {
  fiber_slot* fiber = nullptr;
  const meeting* at = nullptr;
  std::uint32_t round = 0;
  bool waits_at(const meeting& m) const { return fiber && at == &m && round == m.round; }
  bool waits() const { return fiber && round == at->round; }
};

// Work-items that a scope has let go and that have not run again: local linear ids next..end-1 but `skip` (the
// one that let them go, which goes on).
struct released_run {
  std::uint32_t next;
  std::uint32_t end;
  std::uint32_t skip;
};

std::string id_list(const std::vector<std::uint32_t>& ids) {
  std::string s = ids.size() == 1 ? "work-item " : "work-items ";
  for (std::size_t i = 0; i < ids.size();) {
    std::size_t j = i;
    while (j + 1 < ids.size() && ids[j + 1] == ids[j] + 1) ++j;
    if (i) s += ", ";
    s += std::to_string(ids[i]);
    if (j > i) s += "-" + std::to_string(ids[j]);
    i = j + 1;
  }
  return s;
}

const char* const ordering_rule =
    " Every work-item of a work-group or sub-group must reach the same barriers and collectives in the same order.";

class engine final : public wg_exec {
 public:
  explicit engine(stack_pool& stacks) : stacks_(stacks) {}

  void start_chunk(const nd_launch& l, std::size_t first_group, std::size_t end_group) {
    launch_ = &l;
    group_size = l.group_size;
    group = first_group;
    group_end = end_group;
    next_item = done_items = 0;
    claim_stop = nullptr;
    items_.assign(group_size, item_rec{});
    group_meeting_ = meeting{};
    operand_.resize(group_size);
    result_.resize(group_size);
    arg_.resize(group_size);

    operand = operand_.data();
    result = result_.data();
    lane_arg = arg_.data();
    sub_groups_.assign((group_size + l.sub_group_size - 1) / l.sub_group_size, meeting{});
    // Each scope has at most one run released and not yet resumed.
    runs_.resize(sub_groups_.size() + 1);
    run_head_ = run_count_ = 0;
    failed_ = false;
    error_.clear();
    error_code_ = errc::runtime;
    kernel_error_ = nullptr;
  }

  void run_chunk(void (*items)(void*), void* ctx) {
    items_fn_ = items;
    items_ctx_ = ctx;
    main_.tsan = tsan_current();
    running_ = &main_;
    fiber_slot* first = new_fiber();
    if (!first) throw exception(make_error_code(errc::memory_allocation), out_of_stacks);
    switch_to(first);
    // Back on the thread's own stack: the chunk has finished or failed.
    if (!failed_) return;
    for (item_rec& it : items_)
      if (it.fiber) abandon(it.fiber);
    if (kernel_error_) std::rethrow_exception(kernel_error_);
    throw exception(make_error_code(error_code_), error_);
  }

  // The last of the scope's work-items to arrive computes every result and lets the others go; they resume in
  // local linear id order.
  void arrive(const collective_scope& s, const collective_kind& kind, std::size_t self, void (*complete)(void*),
              void* ctx) {
    meeting& m = s.index == collective_scope::whole_group ? group_meeting_ : sub_groups_[s.index];
    if (m.arrived == 0) {
      m.kind = &kind;
      m.scope = s;
    } else if (m.kind != &kind) {
      clash(m, kind, self);
      return;
    }
    if (++m.arrived < s.count) {
      wait(m, self);
      return;
    }
    m.arrived = 0;
    ++m.round;
    complete(ctx);
    release(s, self);
  }

 private:
  // Suspends work-item `self` at m until the scope's last work-item lets it go.
  void wait(meeting& m, std::size_t self) {
    // The running fiber's claim ends with this work-item; the ones after it are for other fibers.
    if (claim_stop) {
      *claim_stop = true;
      claim_stop = nullptr;
      next_item = self + 1;
    }
    item_rec& me = items_[self];
    me.fiber = running_;
    me.at = &m;
    me.round = m.round;
    switch_to(failed_ ? &main_ : next_to_run());
    me.fiber = nullptr;
  }

  // The scope's work-items other than `self` may go on.
  void release(const collective_scope& s, std::size_t self) {
    const auto skip = static_cast<std::uint32_t>(self);
    const std::uint32_t next = s.first == skip ? s.first + 1 : s.first;
    const std::uint32_t end = s.first + s.count;
    if (next >= end) return;
    std::size_t tail = run_head_ + run_count_;
    if (tail >= runs_.size()) tail -= runs_.size();
    runs_[tail] = released_run{next, end, skip};
    ++run_count_;
  }

  // Work-item `self` reached `kind` where the others of m's scope wait in another collective.
  void clash(meeting& m, const collective_kind& kind, std::size_t self) {
    fail([&] { return mismatch(m, kind, self); });
    wait(m, self);  // never resumed: the launch ends
  }

  static constexpr const char* out_of_stacks = "Cannot map memory for the stacks of waiting work-items";

  fiber_slot* new_fiber() {
    fiber_slot* f = stacks_.take();
    if (f && !f->ctx) {
      f->ctx = make_context(f->stack_top, stack_bytes, &fiber_main);
      f->tsan = tsan_create();
    }
    return f;
  }

  // Drops the fiber of a work-item left waiting by a failed launch; its stack is reused for a fresh fiber.
  void abandon(fiber_slot* f) {
#ifdef SYCL_STANDIN_ASAN
    // The abandoned frames never return, so AddressSanitizer still holds their stack redzones; a fresh fiber
    // on this stack would trip over them.
    __asan_unpoison_memory_region(f->asan_bottom, f->asan_size);
#endif
    tsan_destroy(f->tsan);
    f->tsan = nullptr;
    f->ctx = nullptr;
    stacks_.give(f);
  }

  // Suspends the running fiber and resumes `to`; returns when something switches back.
  void switch_to(fiber_slot* to) {
    fiber_slot* self = running_;
    running_ = to;
    left_ = self;
    switch_annotations::leave(*self, *to);
    switch_context(&self->ctx, to->ctx, this);
    switch_annotations::enter(self, *left_);
  }

  // Nothing may leave a fiber's entry: no frame below it catches, and the process would end.
  static void fiber_main(void* p) {
    auto* e = static_cast<engine*>(p);
    switch_annotations::enter(nullptr, *e->left_);
    for (;;) {
      try {
        e->items_fn_(e->items_ctx_);
      } catch (...) {
        e->fail_with(std::current_exception());
      }
      e->park_idle();
    }
  }

  // The fiber has run out of work-items: the chunk is done, or the group's other work-items go on. It waits in
  // the pool until a chunk needs a fiber again.
  void park_idle() noexcept {
    fiber_slot* next = failed_ || done_items == group_size ? &main_ : next_to_run();
    stacks_.give(running_);
    switch_to(next);
  }

  // The work-item to run next: a ready one, else the next not yet started one on a new fiber. With neither, every
  // work-item left waits for one that will never come. Never throws (a parking fiber asks): a failure ends the
  // launch and returns to the thread's own stack. Resuming a released work-item, the case of every wait but the
  // first of each, is inline in the waits and the rest is not, so that the path of a collective keeps no frame of
  // its own.
  fiber_slot* next_to_run() noexcept {
    if (run_count_) {
      released_run& r = runs_[run_head_];
      const std::uint32_t k = r.next;
      if (++r.next == r.skip) ++r.next;
      if (r.next >= r.end) {
        if (++run_head_ == runs_.size()) run_head_ = 0;
        --run_count_;
      }
      return items_[k].fiber;
    }
    return next_unstarted();
  }

  [[gnu::noinline]] fiber_slot* next_unstarted() noexcept {
    if (next_item < group_size) {
      fiber_slot* f = nullptr;
      try {
        f = new_fiber();
      } catch (...) {
        fail_with(std::current_exception());
        return &main_;
      }
      if (f) return f;
      fail([] { return std::string(out_of_stacks); }, errc::memory_allocation);
      return &main_;
    }
    fail([&] { return stall(); });
    return &main_;
  }

  // Records the launch's first failure: the message describe() makes (or, without memory to make it, that
  // failure), or an exception.
  template <typename Describe>
  void fail(const Describe& describe, errc code = errc::runtime) noexcept {
    if (!failed_) {
      try {
        error_ = describe();
        error_code_ = code;
      } catch (...) {
        kernel_error_ = std::current_exception();
      }
    }
    failed_ = true;
  }
  void fail_with(std::exception_ptr e) noexcept {
    if (!failed_) kernel_error_ = std::move(e);
    failed_ = true;
  }

  std::string group_name() const {
    std::size_t rest = group;
    std::size_t id[3] = {0, 0, 0};
    for (int d = launch_->dims - 1; d >= 0; --d) {
      id[d] = rest % launch_->group_range[d];
      rest /= launch_->group_range[d];
    }
    std::string s = "work-group (";
    for (int d = 0; d < launch_->dims; ++d) s += (d ? ", " : "") + std::to_string(id[d]);
    return s + ")";
  }

  static std::string scope_name(const collective_scope& s) {
    if (s.index == collective_scope::whole_group) return "the work-group";
    std::vector<std::uint32_t> ids;
    for (std::uint32_t k = s.first; k < s.first + s.count; ++k) ids.push_back(k);
    return "sub-group " + std::to_string(s.index) + " (" + id_list(ids) + ")";
  }

  std::vector<std::uint32_t> waiting_at(const meeting& st) const {
    std::vector<std::uint32_t> ids;
    for (std::uint32_t k = st.scope.first; k < st.scope.first + st.scope.count; ++k)
      if (items_[k].waits_at(st)) ids.push_back(k);
    return ids;
  }

  std::string mismatch(const meeting& st, const collective_kind& kind, std::size_t self) const {
    return "Work-items of " + group_name() + " reached different collectives at the same point: work-item " +
           std::to_string(self) + " reached " + kind.name + " over " + scope_name(st.scope) + ", where " +
           id_list(waiting_at(st)) + " wait in " + st.kind->name + "." + ordering_rule;
  }

  // Describes every barrier or collective that has work-items waiting, and where the missing ones are.
  std::string stall() const {
    std::string s = "A barrier or collective in " + group_name() +
                    " is not reached by every work-item of its group (work-items are numbered by local linear id):";
    std::vector<const meeting*> open;
    if (group_meeting_.arrived) open.push_back(&group_meeting_);
    for (const meeting& st : sub_groups_)
      if (st.arrived) open.push_back(&st);
    constexpr std::size_t shown = 4;
    for (std::size_t i = 0; i < open.size() && i < shown; ++i) {
      const meeting& st = *open[i];
      s += std::string(i ? ";" : "") + " " + st.kind->name + " over " + scope_name(st.scope) + ": " +
           id_list(waiting_at(st)) + " wait there";
      // The others of the scope: finished, or waiting at something else (grouped by where).
      std::vector<std::pair<std::string, std::vector<std::uint32_t>>> elsewhere;
      for (std::uint32_t k = st.scope.first; k < st.scope.first + st.scope.count; ++k) {
        const item_rec& it = items_[k];
        if (it.waits_at(st)) continue;
        const std::string where = it.waits()
                                      ? std::string("wait at ") + it.at->kind->name + " over " + scope_name(it.at->scope)
                                      : "finished the kernel without reaching it";
        auto at = std::find_if(elsewhere.begin(), elsewhere.end(), [&](const auto& e) { return e.first == where; });
        if (at == elsewhere.end()) at = elsewhere.insert(elsewhere.end(), {where, {}});
        at->second.push_back(k);
      }
      for (const auto& e : elsewhere) s += ", " + id_list(e.second) + " " + e.first;
    }
    if (open.size() > shown) s += "; and " + std::to_string(open.size() - shown) + " more sub-groups";
    return s + "." + ordering_rule;
  }

  stack_pool& stacks_;
  const nd_launch* launch_ = nullptr;
  void (*items_fn_)(void*) = nullptr;
  void* items_ctx_ = nullptr;

  std::vector<item_rec> items_;
  std::vector<const void*> operand_;
  std::vector<void*> result_;
  std::vector<std::size_t> arg_;
  std::vector<meeting> sub_groups_;  // by sub-group index
  meeting group_meeting_;
  std::vector<released_run> runs_;  // ring of released runs, oldest first
  std::size_t run_head_ = 0;
  std::size_t run_count_ = 0;

  fiber_slot main_;                 // the thread's own stack
  fiber_slot* running_ = nullptr;
  fiber_slot* left_ = nullptr;         // the fiber that made the last switch

  bool failed_ = false;
  std::string error_;
  errc error_code_ = errc::runtime;
  std::exception_ptr kernel_error_;
};

// Per-thread state reused by every chunk the thread runs.
struct worker_state {
  stack_pool stacks;
  engine exec{stacks};
  void* local = nullptr;
  std::size_t local_capacity = 0;
  std::size_t local_align = 0;

  worker_state() = default;
  worker_state(const worker_state&) = delete;
  worker_state& operator=(const worker_state&) = delete;
  ~worker_state() { release(); }

  std::byte* local_memory(std::size_t bytes, std::size_t align) {
    if (bytes > local_capacity || align > local_align) {
      const std::size_t size = (std::max(bytes, local_capacity) + align - 1) / align * align;
      void* p = std::aligned_alloc(align, size);
      if (!p) throw exception(make_error_code(errc::memory_allocation), "Cannot allocate work-group local memory");
      release();
      local = p;
      local_capacity = size;
      local_align = align;
    }
    return static_cast<std::byte*>(local);
  }

 private:
  void release() {
#ifdef SYCL_STANDIN_ASAN
    if (local) __asan_unpoison_memory_region(local, local_capacity);
#endif
    std::free(local);
  }
};

// A thread's state, made at its first launch and destroyed when the thread ends. Not a thread_local object with a
// destructor: the C library registers such a destructor at the thread's first use of it and ends the process when
// that registration finds no memory; a key's destructor is registered once, and setting a thread's value reports
// a failure.
pthread_key_t worker_key() {
  static const pthread_key_t key = [] {
    pthread_key_t k;
    if (pthread_key_create(&k, [](void* w) { delete static_cast<worker_state*>(w); }) != 0)
      throw exception(make_error_code(errc::memory_allocation), "Cannot make the threads' kernel state");
    return k;
  }();
  return key;
}

thread_local worker_state* tl_worker = nullptr;

worker_state& this_worker() {
  if (tl_worker) return *tl_worker;
  const pthread_key_t key = worker_key();
  auto w = std::make_unique<worker_state>();
  if (pthread_setspecific(key, w.get()) != 0)
    throw exception(make_error_code(errc::memory_allocation), "Cannot keep the thread's kernel state");
  tl_worker = w.release();
  return *tl_worker;
}

thread_local const local_binding* bound_local = nullptr;

// Binds local_accessor copies to a chunk's local memory while the chunk runs.
class binding_scope {
 public:
  explicit binding_scope(const local_binding* b) : saved_(bound_local) { bound_local = b; }
  ~binding_scope() { bound_local = saved_; }
  binding_scope(const binding_scope&) = delete;
  binding_scope& operator=(const binding_scope&) = delete;

 private:
  const local_binding* saved_;
};

}  // namespace

const local_binding* current_local_binding() noexcept { return bound_local; }

}  // namespace sycl::detail

namespace sycl::ext::standin {

void release_thread_kernel_state() noexcept {
  using namespace sycl::detail;
  if (!tl_worker) return;
  pthread_setspecific(worker_key(), nullptr);
  delete tl_worker;
  tl_worker = nullptr;
}

}  // namespace sycl::ext::standin

namespace sycl::detail {

void wg_exec::run(void (*items)(void*), void* ctx) { static_cast<engine*>(this)->run_chunk(items, ctx); }

void wg_exec::arrive(const collective_scope& s, const collective_kind& kind, std::size_t self,
                     void (*complete)(void*), void* ctx) {
  static_cast<engine*>(this)->arrive(s, kind, self, complete, ctx);
}

#ifdef SYCL_STANDIN_ASAN
// Under AddressSanitizer each local accessor's bytes are followed by a poisoned gap, and everything of the
// thread's block outside the accessors is poisoned, so that a store past the end of one accessor is reported
// instead of landing in the next one (or in what an earlier, larger launch left of the block).
constexpr std::size_t local_redzone = 32;
void poison_local(std::byte* base, std::size_t capacity, const std::vector<std::size_t>& offsets,
                  const std::vector<local_slot>& slots) {
  __asan_poison_memory_region(base, capacity);
  for (std::size_t i = 0; i < slots.size(); ++i) __asan_unpoison_memory_region(base + offsets[i], slots[i].bytes);
}
#else
constexpr std::size_t local_redzone = 0;
#endif

void run_nd_launch(const nd_launch& l) {
  std::vector<std::size_t> offsets;
  offsets.reserve(l.info->locals.size());
  std::size_t bytes = 0;
  std::size_t align = alignof(std::max_align_t);
  for (const local_slot& s : l.info->locals) {
    const std::size_t a = std::max<std::size_t>(s.align, 1);
    bytes = (bytes + a - 1) / a * a;
    offsets.push_back(bytes);
    bytes += s.bytes + local_redzone;
    align = std::max(align, a);
  }
  auto run_groups = [&](std::size_t first, std::size_t end) {
    worker_state& w = this_worker();
    std::byte* const local = w.local_memory(std::max<std::size_t>(bytes, 1), align);
#ifdef SYCL_STANDIN_ASAN
    poison_local(local, w.local_capacity, offsets, l.info->locals);
#endif
    const local_binding b{local, offsets.data(), offsets.size()};
    binding_scope bind(&b);
    w.exec.start_chunk(l, first, end);
    l.run_chunk(l.typed, w.exec);
  };
  // The first work-groups here, timed (run_launch): a launch whose other groups one thread runs sooner than
  // helpers could be woken stays on this thread.
  run_launch(
      l.groups, 1,
      [](std::size_t rest) { return std::min<std::size_t>(rest, (worker_count() + 1) * chunks_per_thread); },
      run_groups);
}

}  // namespace sycl::detail
