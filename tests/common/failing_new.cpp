// The program's global allocation functions, with the failure switch of failing_new.hpp.
#include "failing_new.hpp"

#include <atomic>
#include <cstdlib>
#include <new>

namespace failing_new {
namespace {
// Plain thread-locals (no constructor): usable from any allocation, also during a thread's start.
thread_local long countdown = 0;
// Countdown is 0 both when disarmed and after the failure, so this flag alone tells disarm whether
// the chosen allocation was reached.
thread_local bool fired = false;
// fail_elsewhere: the threshold (0 for none), and the thread that set it.
std::atomic<std::size_t> elsewhere_from{0};
thread_local bool set_elsewhere = false;

bool fail_now(std::size_t bytes) {
  const std::size_t from = elsewhere_from.load(std::memory_order_relaxed);
  // Failures by size return before the countdown, so they neither use up a count nor set fired.
  if (from != 0 && bytes >= from && !set_elsewhere) return true;
  // After arm(3) two allocations take the count to 2 and 1 and pass; the third takes it to 0 and
  // fails. Later ones stop at the first test, so each arm fails one allocation at most.
  if (countdown <= 0 || --countdown != 0) return false;
  fired = true;
  return true;
}

void* take(std::size_t bytes, std::size_t alignment) {
  if (fail_now(bytes)) return nullptr;
  // malloc(0) may return null, which take_or_throw would report as a failure.
  if (bytes == 0) bytes = 1;
  // The unaligned forms pass 0 and land here. Larger alignments are powers of two above a
  // pointer's size, as posix_memalign requires.
  if (alignment <= alignof(std::max_align_t)) return std::malloc(bytes);
  void* p = nullptr;
  return posix_memalign(&p, alignment, bytes) == 0 ? p : nullptr;
}

void* take_or_throw(std::size_t bytes, std::size_t alignment) {
  void* p = take(bytes, alignment);
  if (!p) throw std::bad_alloc();
  return p;
}
}  // namespace

void arm(long n) {
  countdown = n;
  fired = false;
}

bool disarm() {
  countdown = 0;
  return fired;
}

void fail_elsewhere(std::size_t bytes) {
  set_elsewhere = bytes != 0;
  // Relaxed order is enough, as the threshold publishes no other data.
  elsewhere_from.store(bytes, std::memory_order_relaxed);
}

}  // namespace failing_new

using failing_new::take;
using failing_new::take_or_throw;

void* operator new(std::size_t n) { return take_or_throw(n, 0); }
void* operator new[](std::size_t n) { return take_or_throw(n, 0); }
void* operator new(std::size_t n, std::align_val_t a) { return take_or_throw(n, std::size_t(a)); }
void* operator new[](std::size_t n, std::align_val_t a) { return take_or_throw(n, std::size_t(a)); }
// The nothrow forms use take directly: an exception leaving a noexcept function would end the
// program.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return take(n, 0); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return take(n, 0); }
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return take(n, std::size_t(a));
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return take(n, std::size_t(a));
}

// free accepts null and memory from both malloc and posix_memalign, so every delete form can
// ignore size and alignment.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
// The nothrow deletes run when a constructor throws inside a nothrow new expression.
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
