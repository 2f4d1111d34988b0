// Fails chosen allocations: the global operator new of the test program that links this counts the allocations
// a thread makes while it is armed and throws std::bad_alloc (the nothrow forms return null) at the chosen one.
// Other threads (the runtime's workers) allocate as usual, unless fail_elsewhere is set.
#pragma once

#include <cstddef>

namespace failing_new {

// From now on, the n-th allocation of this thread fails (n >= 1); the count starts again at each arm.
void arm(long n);
// Stops counting; whether the chosen allocation was reached (and failed) since arm.
bool disarm();

// From now on, until fail_elsewhere(0), every allocation of `bytes` bytes or more that a thread other than the
// calling one makes fails (a batch's helper threads, while the caller's own allocations go through).
void fail_elsewhere(std::size_t bytes);

// Arms for its lifetime.
class window {
 public:
  explicit window(long n) { arm(n); }
  ~window() { disarm(); }
  window(const window&) = delete;
  window& operator=(const window&) = delete;
};

}  // namespace failing_new
