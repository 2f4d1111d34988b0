// Runs the independent items of a batch on all cores of the process's budget.
#ifndef QORV_CORE_SPREAD_HPP
#define QORV_CORE_SPREAD_HPP

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <thread>
#include <vector>

namespace qorv_core {

// Threads for a batch of `count` items of about `work` multiply-adds each. A batch worth less than a
// thread start-up per helper (some tens of microseconds) stays on the calling thread.
inline int spread_threads(std::int64_t count, double work) {
  const unsigned machine = std::max(1u, std::thread::hardware_concurrency());
  const char* value = std::getenv("QORV_CORE_THREADS");
  const long cap = value != nullptr ? std::strtol(value, nullptr, 10) : 0;
  const int total = cap > 0 && cap < 4096 ? static_cast<int>(cap) : static_cast<int>(machine);
  constexpr double per_thread = 64.0 * 1024;  // about 50 us of work on one core
  const double all = work * static_cast<double>(count);
  const auto useful = static_cast<std::int64_t>(std::min<double>(all / per_thread, static_cast<double>(count)));
  return static_cast<int>(std::max<std::int64_t>(1, std::min<std::int64_t>(total, useful)));
}

// Calls item(i) once for every i in [0, count), on up to `threads` threads (the calling thread among
// them). Items are handed out in small chunks so that uneven items still keep every thread busy. item
// must not throw.
template <typename Item>
void spread(std::int64_t count, int threads, Item&& item) {
  if (count <= 0) return;
  if (threads <= 1) {
    for (std::int64_t i = 0; i < count; ++i) item(i);
    return;
  }
  const std::int64_t chunk = std::max<std::int64_t>(1, count / (threads * 8));
  std::atomic<std::int64_t> next{0};
  const auto worker = [&] {
    for (;;) {
      const std::int64_t first = next.fetch_add(chunk, std::memory_order_relaxed);
      if (first >= count) return;
      const std::int64_t last = std::min(count, first + chunk);
      for (std::int64_t i = first; i < last; ++i) item(i);
    }
  };
  std::vector<std::thread> helpers;
  helpers.reserve(static_cast<std::size_t>(threads - 1));
  for (int t = 1; t < threads; ++t) helpers.emplace_back(worker);
  worker();
  for (std::thread& h : helpers) h.join();
}

}  // namespace qorv_core

#endif
