// Helpers shared by the runtime's own tests.
#pragma once

#include <atomic>
#include <chrono>
#include <thread>

namespace sycl_core_test {

// Long enough that a command started too early overtakes a slow predecessor in practice.
constexpr auto slow = std::chrono::milliseconds(30);

// Waits (bounded) for a flag that another command sets; false if it never came, so that a missing concurrency
// shows as a failure rather than a hang.
inline bool await_flag(const std::atomic<bool>& flag, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!flag.load()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

}  // namespace sycl_core_test
