// The worker pool that runs kernels and memory operations.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace sycl::detail {

// Runs body(i) for every i in [0, n) on the worker pool; the calling thread takes part and the call returns when
// all are done. Safe from a worker that is itself running a command: the caller keeps claiming indices, so nested
// calls never wait for a worker that is not already working on them. The first exception thrown by body is
// rethrown in the caller after every index has finished. `projected_ns`, what all of them would take one thread
// (0 when unknown), sets how many helpers are woken for them.
void parallel_for_each_index(std::size_t n, const std::function<void(std::size_t)>& body,
                             std::uint64_t projected_ns = 0);

// Number of worker threads (SYCL_STANDIN_THREADS, default the hardware concurrency).
unsigned worker_count();

// Small launches run on the thread that starts them: it first runs a few work-items (or one work-group) and
// times them; when the rest would take one thread less time than handing it to helpers costs, it runs the rest
// too. Large launches lose only the probe's time. True when `rest` more items, at the cost that `probed` items
// took (`probe_ns`), are better run here.
bool better_inline(std::uint64_t probe_ns, std::size_t probed, std::size_t rest);

inline std::uint64_t steady_ns() {
  return std::uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(
                           std::chrono::steady_clock::now().time_since_epoch())
                           .count());
}

// What the probe of a launch ran and what it cost: `probed` items from the first, of which the `timed` ones
// took `spent` nanoseconds.
struct launch_probe {
  std::size_t probed = 0, timed = 0;
  std::uint64_t spent = 0;
};

// The probe of a launch of `total` items (work-items or work-groups), run(first, end) running items first .. end - 1
// on this thread. The first item is timed alone: one that takes probe_ns or more decides at once, so a launch of
// costly items goes to the pool after one of them. Else the first is left out (it pays for cold caches and pages)
// and the next ones are timed in batches, the first of `batch` items and each twice the one before, until they have
// taken min_probe_ns, long enough that the clock's own cost does not make them look dear.
template <typename Run>
launch_probe probe_launch(std::size_t total, std::size_t batch, const Run& run) {
  constexpr std::uint64_t probe_ns = 4000, min_probe_ns = 1000;
  launch_probe p;
  if (total == 0) return p;
  const std::uint64_t t0 = steady_ns();
  run(std::size_t(0), std::size_t(1));
  const std::uint64_t t1 = steady_ns();
  p = {1, 1, t1 - t0};
  if (p.spent >= probe_ns) return p;
  p.timed = 0;
  p.spent = 0;
  for (; p.spent < min_probe_ns && p.probed < total; batch *= 2) {
    const std::size_t end = std::min(total, p.probed + std::max<std::size_t>(batch, 1));
    run(p.probed, end);
    p.timed += end - p.probed;
    p.probed = end;
    p.spent = steady_ns() - t1;
  }
  return p;
}

}  // namespace sycl::detail
