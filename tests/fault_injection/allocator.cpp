// The fault-injecting allocator (allocator.hpp). The program's own malloc, calloc, realloc, free,
// memalign, posix_memalign, aligned_alloc, valloc and pvalloc come first in the process's symbol
// lookup, so every library allocates here; they forward to the C library's __libc_ entries. Nothing
// here allocates through them: the per-thread state is thread-local storage of the executable,
// the quarantine a fixed ring.
#include "allocator.hpp"
#include "symbols.hpp"

#include <dlfcn.h>
#include <execinfo.h>
#include <malloc.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);
}

namespace fault_injection {
namespace {

struct thread_state {
  bool armed = false;
  bool inside = false;  // in the hook itself (backtrace, dladdr): not counted
  bool done = false;
  bool every = false;  // exhausted: every allocation fails
  std::int64_t nth = 0;
  std::int64_t count = 0;
  std::int64_t site_hits = 0;
  const char* site = nullptr;
};
thread_local thread_state state;

// arm_every_thread: one count over every thread's allocations (those of the hook itself aside).
std::atomic<bool> every_armed{false};
std::atomic<bool> every_done{false};
std::atomic<std::int64_t> every_count{0};
std::int64_t every_nth = 0;

// arm_at_random: one count over every thread's allocations, each drawn from the seed and its place in the count.
std::atomic<bool> random_armed{false};
std::atomic<std::int64_t> random_count{0};
std::atomic<std::int64_t> random_failed{0};
std::uint64_t random_seed = 0;
std::atomic<std::uint64_t> random_one_in{1};
std::uint64_t random_then_one_in = 1;
const char* const* random_spared = nullptr;

std::uint64_t mixed(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

std::atomic<std::int64_t> live{0};
std::atomic<std::int64_t> damaged{0};
std::atomic<int> report_fd{-1};
constexpr int max_frames = 48;
void* site_frames[max_frames];
int site_depth = 0;

// Freed blocks wait here, filled with the pattern, until the ring or its byte budget is full.
constexpr unsigned char pattern = 0xDB;
constexpr std::size_t ring_size = 8192;
constexpr std::size_t quarantine_budget = std::size_t(64) << 20;
constexpr std::size_t largest_quarantined = std::size_t(8) << 20;
struct held {
  void* block;
  std::size_t bytes;
};
held ring[ring_size];
std::size_t ring_head = 0, ring_count = 0, ring_bytes = 0;
std::atomic_flag ring_lock = ATOMIC_FLAG_INIT;

void write_line(const char* text, std::size_t n) {
  const int fd = report_fd.load();
  if (fd >= 0) (void)!::write(fd, text, n);
}

void check_and_free(const held& h) {
  const auto* p = static_cast<const unsigned char*>(h.block);
  for (std::size_t i = 0; i < h.bytes; ++i) {
    if (p[i] != pattern) {
      damaged.fetch_add(1);
      char line[96];
      const int n = std::snprintf(line, sizeof line, "freed-write %zu %zu\n", h.bytes, i);
      write_line(line, static_cast<std::size_t>(n));
      break;
    }
  }
  __libc_free(h.block);
}

void quarantine(void* block, std::size_t bytes) {
  std::memset(block, pattern, bytes);
  while (ring_lock.test_and_set(std::memory_order_acquire)) {
  }
  held out[4];
  int evicted = 0;
  while (ring_count > 0 && (ring_count == ring_size || ring_bytes + bytes > quarantine_budget) && evicted < 4) {
    const held h = ring[(ring_head + ring_size - ring_count) % ring_size];
    --ring_count;
    ring_bytes -= h.bytes;
    out[evicted++] = h;
  }
  ring[ring_head] = {block, bytes};
  ring_head = (ring_head + 1) % ring_size;
  ++ring_count;
  ring_bytes += bytes;
  ring_lock.clear(std::memory_order_release);
  for (int i = 0; i < evicted; ++i) check_and_free(out[i]);
}

bool site_matches(const char* site) {
  void* frames[max_frames];
  const int depth = ::backtrace(frames, max_frames);
  for (int i = 0; i < depth; ++i) {
    Dl_info info{};
    if (::dladdr(frames[i], &info) == 0) continue;
    if (info.dli_fname != nullptr && std::strstr(info.dli_fname, site) != nullptr) return true;
    const char* name = symbol_of(frames[i]);
    if (name != nullptr && std::strstr(name, site) != nullptr) return true;
  }
  return false;
}

// The site under which every thread's allocations fail (exhaust_everywhere), or null.
std::atomic<const char*> everywhere{nullptr};

// The failed allocation's frames, for failed_site(); note_site() also reports them.
void record_site() { site_depth = ::backtrace(site_frames, max_frames); }

void note_site() {
  record_site();
  char line[32 + 19 * max_frames];
  int n = std::snprintf(line, sizeof line, "site");
  for (int i = 0; i < site_depth && n < static_cast<int>(sizeof line) - 20; ++i)
    n += std::snprintf(line + n, sizeof line - static_cast<std::size_t>(n), " %p", site_frames[i]);
  line[n++] = '\n';
  write_line(line, static_cast<std::size_t>(n));
}

// Whether this allocation is the one to fail; counts it when the thread, or every thread, is armed.
bool fail_this() {
  thread_state& t = state;
  if (t.inside) return false;
  if (!t.armed) {
    if (const char* site = everywhere.load(std::memory_order_acquire)) {
      t.inside = true;
      const bool under = site_matches(site);
      t.inside = false;
      return under;
    }
    if (random_armed.load(std::memory_order_acquire)) {
      const auto k = static_cast<std::uint64_t>(random_count.fetch_add(1));
      if (mixed(random_seed ^ mixed(k)) % random_one_in.load() != 0) return false;
      t.inside = true;
      bool spared = false;
      for (const char* const* s = random_spared; s != nullptr && *s != nullptr && !spared; ++s)
        spared = site_matches(*s);
      if (!spared) record_site();
      t.inside = false;
      if (!spared) {
        random_failed.fetch_add(1);
        random_one_in.store(random_then_one_in);
      }
      return !spared;
    }
    if (!every_armed.load(std::memory_order_acquire)) return false;
    // Only the thread that draws the nth count fails, and alone writes the site.
    if (every_count.fetch_add(1) + 1 != every_nth) return false;
    t.inside = true;
    note_site();
    every_done.store(true);
    t.inside = false;
    return true;
  }
  ++t.count;
  if (t.every) {
    if (t.site == nullptr) return true;
    t.inside = true;
    const bool under = site_matches(t.site);
    t.inside = false;
    if (under) ++t.site_hits;
    return under;
  }
  if (t.done) return false;
  t.inside = true;
  bool fail = false;
  if (t.site != nullptr) {
    fail = site_matches(t.site) && ++t.site_hits == t.nth;
  } else {
    fail = t.count == t.nth;
  }
  if (fail) {
    t.done = true;
    note_site();
  }
  t.inside = false;
  return fail;
}

// The blocks the tracked thread allocated since track() and has not freed (whoever frees them): an
// open-addressing table of addresses, with tombstones.
constexpr std::size_t table_size = std::size_t(1) << 20;
constexpr int kept_frames = 10;
void* const tombstone = reinterpret_cast<void*>(1);
struct entry {
  void* block;
  std::size_t bytes;
  void* frames[kept_frames];  // where it was allocated (past this allocator's own), with QORV_FI_KEPT set
};
bool keep_frames = false;
entry table[table_size];
// Whether anything was remembered since the table was last cleared: clearing the untouched table of a
// fresh child (zero pages) would fault in its hundred megabytes for nothing.
bool table_used = false;
std::atomic_flag table_lock = ATOMIC_FLAG_INIT;
std::int64_t tracked_bytes = 0;
thread_local bool tracking = false;

std::size_t slot_of(void* p) { return (reinterpret_cast<std::uintptr_t>(p) >> 4) * 0x9E3779B97F4A7C15ull >> 44; }

void remember(void* p, std::size_t bytes) {
  // remember and counted are the innermost two frames: not kept.
  void* frames[kept_frames + 2] = {};
  if (keep_frames) {
    state.inside = true;
    ::backtrace(frames, kept_frames + 2);
    state.inside = false;
  }
  while (table_lock.test_and_set(std::memory_order_acquire)) {
  }
  table_used = true;
  for (std::size_t i = slot_of(p), k = 0; k < table_size; ++k, i = (i + 1) % table_size) {
    if (table[i].block == nullptr || table[i].block == tombstone) {
      table[i].block = p;
      table[i].bytes = bytes;
      std::memcpy(table[i].frames, frames + 2, sizeof table[i].frames);
      tracked_bytes += static_cast<std::int64_t>(bytes);
      break;
    }
  }
  table_lock.clear(std::memory_order_release);
}

void forget(void* p) {
  while (table_lock.test_and_set(std::memory_order_acquire)) {
  }
  {
    for (std::size_t i = slot_of(p), k = 0; k < table_size; ++k, i = (i + 1) % table_size) {
      if (table[i].block == nullptr) break;
      if (table[i].block == p) {
        tracked_bytes -= static_cast<std::int64_t>(table[i].bytes);
        table[i].block = tombstone;
        break;
      }
    }
  }
  table_lock.clear(std::memory_order_release);
}

void* counted(void* p) {
  if (p == nullptr) return p;
  const std::size_t bytes = malloc_usable_size(p);
  live.fetch_add(static_cast<std::int64_t>(bytes), std::memory_order_relaxed);
  if (tracking && !state.inside) remember(p, bytes);
  return p;
}

void release(void* p) {
  if (p == nullptr) return;
  const std::size_t bytes = malloc_usable_size(p);
  live.fetch_sub(static_cast<std::int64_t>(bytes), std::memory_order_relaxed);
  forget(p);
  if (bytes > largest_quarantined) {
    __libc_free(p);
    return;
  }
  quarantine(p, bytes);
}

void* aligned(std::size_t alignment, std::size_t bytes) {
  if (fail_this()) {
    errno = ENOMEM;
    return nullptr;
  }
  return counted(__libc_memalign(alignment, bytes));
}

// The parent forks from several threads at once: a lock held by another thread at the fork would
// never be released in the child. Both are taken around every fork.
void lock_all() {
  while (ring_lock.test_and_set(std::memory_order_acquire)) {
  }
  while (table_lock.test_and_set(std::memory_order_acquire)) {
  }
}
void unlock_all() {
  table_lock.clear(std::memory_order_release);
  ring_lock.clear(std::memory_order_release);
}
[[maybe_unused]] const int fork_safe = pthread_atfork(lock_all, unlock_all, unlock_all);

}  // namespace

void arm(std::int64_t nth, const char* site) {
  // The unwinder loads its library on its first use: not while armed.
  void* frames[4];
  ::backtrace(frames, 4);
  state = thread_state{};
  state.nth = nth;
  state.site = site;
  state.armed = true;
}

void exhaust(const char* site) {
  void* frames[4];
  ::backtrace(frames, 4);
  state = thread_state{};
  state.every = true;
  state.site = site;
  state.armed = true;
}

void exhaust_everywhere(const char* site) {
  exhaust(site);
  everywhere.store(site, std::memory_order_release);
}

void arm_every_thread(std::int64_t nth) {
  void* frames[4];
  ::backtrace(frames, 4);
  state = thread_state{};
  every_nth = nth;
  every_count.store(0);
  every_done.store(false);
  every_armed.store(true, std::memory_order_release);
}

void arm_at_random(std::uint64_t seed, std::int64_t one_in, std::int64_t then_one_in, const char* const* spared) {
  void* frames[4];
  ::backtrace(frames, 4);
  state = thread_state{};
  random_seed = seed;
  random_one_in.store(one_in < 1 ? 1 : static_cast<std::uint64_t>(one_in));
  random_then_one_in = then_one_in < 1 ? 1 : static_cast<std::uint64_t>(then_one_in);
  random_spared = spared;
  random_count.store(0);
  random_failed.store(0);
  random_armed.store(true, std::memory_order_release);
}

std::int64_t failures() { return random_failed.load(); }

std::int64_t disarm() {
  everywhere.store(nullptr, std::memory_order_release);
  tracking = false;
  if (random_armed.exchange(false)) return random_count.load();
  if (every_armed.exchange(false)) return every_count.load();
  state.armed = false;
  return state.count;
}

std::int64_t site_allocations() { return state.site_hits; }

bool failed() { return state.done || every_done.load() || random_failed.load() > 0; }

std::int64_t live_bytes() { return live.load(); }

void track() {
  while (table_lock.test_and_set(std::memory_order_acquire)) {
  }
  if (table_used) std::memset(static_cast<void*>(table), 0, sizeof table);
  table_used = false;
  tracked_bytes = 0;
  table_lock.clear(std::memory_order_release);
  keep_frames = std::getenv("QORV_FI_KEPT") != nullptr;
  tracking = true;
}

void report_kept() {
  for (std::size_t i = 0; i < table_size; ++i) {
    const entry& e = table[i];
    if (e.block == nullptr || e.block == tombstone) continue;
    char line[64 + 19 * kept_frames];
    int n = std::snprintf(line, sizeof line, "kept-block %zu", e.bytes);
    for (void* f : e.frames)
      if (f != nullptr) n += std::snprintf(line + n, sizeof line - static_cast<std::size_t>(n), " %p", f);
    line[n++] = '\n';
    write_line(line, static_cast<std::size_t>(n));
  }
}

std::int64_t tracked_live_bytes() {
  while (table_lock.test_and_set(std::memory_order_acquire)) {
  }
  const std::int64_t bytes = tracked_bytes;
  table_lock.clear(std::memory_order_release);
  return bytes;
}

std::int64_t drain_quarantine() {
  for (;;) {
    while (ring_lock.test_and_set(std::memory_order_acquire)) {
    }
    if (ring_count == 0) {
      ring_lock.clear(std::memory_order_release);
      break;
    }
    const held h = ring[(ring_head + ring_size - ring_count) % ring_size];
    --ring_count;
    ring_bytes -= h.bytes;
    ring_lock.clear(std::memory_order_release);
    check_and_free(h);
  }
  return damaged.load();
}

std::int64_t freed_blocks_written() { return damaged.load(); }

void report_to(int fd) { report_fd.store(fd); }

int failed_site(void** frames, int max) {
  const int n = site_depth < max ? site_depth : max;
  for (int i = 0; i < n; ++i) frames[i] = site_frames[i];
  return n;
}

}  // namespace fault_injection

using fault_injection::aligned;
using fault_injection::counted;
using fault_injection::fail_this;
using fault_injection::release;

extern "C" {

void* malloc(std::size_t bytes) noexcept {
  if (fail_this()) {
    errno = ENOMEM;
    return nullptr;
  }
  return counted(__libc_malloc(bytes));
}

void* calloc(std::size_t count, std::size_t size) noexcept {
  if (fail_this()) {
    errno = ENOMEM;
    return nullptr;
  }
  return counted(__libc_calloc(count, size));
}

void free(void* p) noexcept { release(p); }

void* realloc(void* p, std::size_t bytes) noexcept {
  if (p == nullptr) return malloc(bytes);
  if (bytes == 0) {
    release(p);
    return nullptr;
  }
  if (fail_this()) {
    errno = ENOMEM;
    return nullptr;
  }
  void* q = __libc_malloc(bytes);
  if (q == nullptr) return nullptr;
  const std::size_t old = malloc_usable_size(p);
  std::memcpy(q, p, old < bytes ? old : bytes);
  release(p);
  return counted(q);
}

void* memalign(std::size_t alignment, std::size_t bytes) noexcept { return aligned(alignment, bytes); }
void* aligned_alloc(std::size_t alignment, std::size_t bytes) noexcept { return aligned(alignment, bytes); }
void* valloc(std::size_t bytes) noexcept { return aligned(static_cast<std::size_t>(sysconf(_SC_PAGESIZE)), bytes); }
void* pvalloc(std::size_t bytes) noexcept {
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  return aligned(page, (bytes + page - 1) / page * page);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t bytes) noexcept {
  void* p = aligned(alignment, bytes);
  if (p == nullptr) return ENOMEM;
  *out = p;
  return 0;
}

}  // extern "C"
