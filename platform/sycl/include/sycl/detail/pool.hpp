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

// Workers running a command or a share of a launch now, and whether the calling thread is one of the workers.
unsigned busy_workers();
bool on_worker();

// A host computation on a thread outside the pool (a host routine of a hybrid factorization, made while the device
// works) counts itself on its processor from host_call_begin to host_call_end(the value it returned): the worker
// placed there then leaves it the processor at its next tile (host_call_here) and yields while it is idle, as a
// device's compute units do not share the host's processors. host_call_begin returns -1, and counts nowhere, on
// a worker or where the workers are not placed.
int host_call_begin() noexcept;
void host_call_end(int processor) noexcept;
bool host_call_here() noexcept;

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

// Runs a launch of `total` items (work-items or work-groups), run(first, end) running items first .. end - 1.
// A probe here first: the first item is timed alone, and one that takes probe_ns or more decides at once, so a
// launch of costly items goes to the pool after one of them. Else the first is left out (it pays for cold caches
// and pages) and the next ones are timed in batches, the first of `batch` items and each twice the one before,
// until they have taken min_probe_ns, long enough that the clock's own cost does not make them look dear. The rest
// then runs here as well when it is small (see better_inline), else in chunks_for(rest) chunks over the pool, with
// the helpers its projected time pays for.
template <typename Run, typename Chunks>
void run_launch(std::size_t total, std::size_t batch, const Chunks& chunks_for, const Run& run) {
  constexpr std::uint64_t probe_ns = 4000, min_probe_ns = 1000;
  if (total == 0) return;
  const std::uint64_t t0 = steady_ns();
  run(std::size_t(0), std::size_t(1));
  const std::uint64_t t1 = steady_ns();
  std::size_t probed = 1, timed = 1;
  std::uint64_t spent = t1 - t0;
  if (spent < probe_ns) {
    timed = 0;
    spent = 0;
    for (; spent < min_probe_ns && probed < total; batch *= 2) {
      const std::size_t end = std::min(total, probed + std::max<std::size_t>(batch, 1));
      run(probed, end);
      timed += end - probed;
      probed = end;
      spent = steady_ns() - t1;
    }
  }
  const std::size_t rest = total - probed;
  if (rest == 0) return;
  if (better_inline(spent, timed, rest)) {
    run(probed, total);
    return;
  }
  const std::size_t chunks = chunks_for(rest);
  parallel_for_each_index(
      chunks, [&](std::size_t c) { run(probed + rest * c / chunks, probed + rest * (c + 1) / chunks); },
      spent * rest / timed);
}

}  // namespace sycl::detail
