// Host loops over the independent matrices of a batch, spread over the machine's cores.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace tavrin::qorv::lapack::internal {

// Calls item(i) once for every i in [0, count) on up to every core, the calling thread among them.
// `work` is the multiply-adds of one item: a batch worth less than a few thread start-ups stays on
// the calling thread. Items are handed out in small chunks so uneven items keep every thread busy.
// item must not throw.
template <typename Item>
void spread(std::int64_t count, double work, Item&& item) {
  if (count <= 0) return;
  constexpr double per_thread = 64.0 * 1024;  // about 50 us on one core
  const auto machine = static_cast<std::int64_t>(std::max(1u, std::thread::hardware_concurrency()));
  const double useful = std::min(work * static_cast<double>(count) / per_thread, static_cast<double>(count));
  const auto threads = std::max<std::int64_t>(1, std::min<std::int64_t>(machine, static_cast<std::int64_t>(useful)));
  if (threads == 1) {
    for (std::int64_t i = 0; i < count; ++i) item(i);
    return;
  }
  const std::int64_t chunk = std::max<std::int64_t>(1, count / (threads * 8));
  std::atomic<std::int64_t> next{0};
  const auto worker = [&] {
    for (std::int64_t first; (first = next.fetch_add(chunk, std::memory_order_relaxed)) < count;) {
      const std::int64_t last = std::min(count, first + chunk);
      for (std::int64_t i = first; i < last; ++i) item(i);
    }
  };
  std::vector<std::thread> helpers;
  for (std::int64_t t = 1; t < threads; ++t) helpers.emplace_back(worker);
  worker();
  for (std::thread& h : helpers) h.join();
}

}  // namespace tavrin::qorv::lapack::internal
