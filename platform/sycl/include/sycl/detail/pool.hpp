// The worker pool that runs kernels and memory operations.
#pragma once

#include <cstddef>
#include <functional>

namespace sycl::detail {

// Runs body(i) for every i in [0, n) on the worker pool; the calling thread takes part and the call returns when
// all are done. Safe from a worker that is itself running a command: the caller keeps claiming indices, so nested
// calls never wait for a worker that is not already working on them. The first exception thrown by body is
// rethrown in the caller after every index has finished.
void parallel_for_each_index(std::size_t n, const std::function<void(std::size_t)>& body);

// Number of worker threads (SYCL_STANDIN_THREADS, default the hardware concurrency).
unsigned worker_count();

}  // namespace sycl::detail
