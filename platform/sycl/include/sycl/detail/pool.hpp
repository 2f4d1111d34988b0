// The worker pool that runs kernels and memory operations.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace sycl::detail {

// Runs body(i) for every i in [0, n) on the worker pool; the calling thread takes part and the call returns when
// all are done. Safe from a worker that is itself running a command: the caller keeps claiming indices, so nested
// calls never wait for a worker that is not already working on them. The first exception thrown by body is
// rethrown in the caller after every index has finished.
void parallel_for_each_index(std::size_t n, const std::function<void(std::size_t)>& body);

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

}  // namespace sycl::detail
