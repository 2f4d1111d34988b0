// Fails one chosen allocation of the calling thread: the global operator new of this test program counts the
// allocations a thread makes while it is armed and throws std::bad_alloc (the nothrow forms return null) at the
// chosen one. Other threads (the runtime's workers) allocate as usual.
#pragma once

namespace failing_new {

// From now on, the n-th allocation of this thread fails (n >= 1); the count starts again at each arm.
void arm(long n);
// Stops counting; whether the chosen allocation was reached (and failed) since arm.
bool disarm();

// Arms for its lifetime.
class window {
 public:
  explicit window(long n) { arm(n); }
  ~window() { disarm(); }
  window(const window&) = delete;
  window& operator=(const window&) = delete;
};

}  // namespace failing_new
