// The verbose and timing frame every front end of both interface generations puts around its work:
// the depth raised at the start and lowered on every way out (exceptions included, by the depth
// guard), the start and end helpers of the memory model, and one verbose line after the work.
// Interface layer.
#pragma once

#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/cancellation.hpp>
#include <qorv/events.hpp>
#include <qorv/verbose.hpp>

namespace tavrin::qorv::lapack::internal {

// When a USM start waits for deps: the LU family and the single-matrix Cholesky routines in
// verbose mode 2 only (their timing then covers the work alone); the batched Cholesky forms and
// potrs in every mode, and then also for the work submitted before to an in-order queue (their
// fronts read the caller's arrays on the host).
enum class verbose_wait { mode_2, always };

// The line of a call whose work is submitted: one that cannot be made or printed (no memory for its text) is
// lost, as on the OpenMP entries' road; the call has succeeded, and its caller needs its event.
template <typename... Pairs>
void log_submitted(sycl::queue& queue, double t, const char* name, const Pairs&... pairs) {
  try {
    verbose_log(queue, t, name, pairs...);
  } catch (...) {
  }
}

// Both frames hold the caller's thread cancellation off over the work, as the C entries do over theirs: acted on
// at a wait inside, it would unwind out of a call whose work is part submitted and part still to come. Held, it
// acts at the thread's next cancellation point, once the call has returned.

// USM: `run` does the work and returns the event that ends it; the line is `name` with `pairs`.
template <typename Run, typename... Pairs>
sycl::event timed_usm_call(sycl::queue& queue, const std::vector<sycl::event>& deps, verbose_wait wait,
                           const char* name, Run run, const Pairs&... pairs) {
  utility::cancellation_held held;
  verbose_depth_guard guard;
  double t = 0;
  if (wait == verbose_wait::mode_2) {
    gpu::verbose_usm_start(&t, deps);
  } else {
    wait_for_earlier_work(queue, deps);
    t = verbose_start(deps);
  }
  sycl::event e = run();
  verbose_end(t, e);
  log_submitted(queue, t, name, pairs...);
  return e;
}

// Buffers: the start and end helpers synchronize on `buffers` (a std::tie of them, in the order of
// the routine's signature); returns what `run` returns.
template <typename... Buffers, typename Run, typename... Pairs>
auto timed_buffer_call(sycl::queue& queue, std::tuple<Buffers&...> buffers, const char* name, Run run,
                       const Pairs&... pairs) {
  utility::cancellation_held held;
  verbose_depth_guard guard;
  double t = std::apply([](auto&... b) { return verbose_start(nullptr, b...); }, buffers);
  // The end's walk and the line come after the work is submitted: a walk that cannot be made loses the line
  // (the guard lowers the depth), as a line that cannot be printed is lost.
  const auto end = [&] {
    try {
      std::apply([&](auto&... b) { verbose_end(t, nullptr, b...); }, buffers);
    } catch (...) {
      return;
    }
    log_submitted(queue, t, name, pairs...);
  };
  if constexpr (std::is_void_v<decltype(run())>) {
    run();
    end();
  } else {
    auto result = run();
    end();
    return result;
  }
}

// Runs `run`, which submits work on the caller's USM operands and returns the event that ends it. When it
// throws after part of the work was submitted, the caller may free its operands as soon as the exception
// reaches it: the queue is drained first, so nothing submitted still uses them.
template <typename Run>
sycl::event drained_on_throw(sycl::queue& queue, Run run) {
  try {
    return run();
  } catch (...) {
    try {
      queue.wait();
    } catch (...) {
      // The exception that brought us here is the one the caller sees.
    }
    throw;
  }
}

// The LU family's lines name the routine by its stem and element type (verbose_name).
template <typename T, typename Run, typename... Pairs>
sycl::event timed_usm(sycl::queue& queue, const std::vector<sycl::event>& deps, const char* stem, Run run,
                      const Pairs&... pairs) {
  const std::string name = verbose_name<T>(stem);
  return timed_usm_call(queue, deps, verbose_wait::mode_2, name.c_str(), run, pairs...);
}
// timed_usm for fronts whose work on the caller's operands may be partly submitted when a later step
// throws (see drained_on_throw).
template <typename T, typename Run, typename... Pairs>
sycl::event timed_usm_drained(sycl::queue& queue, const std::vector<sycl::event>& deps, const char* stem, Run run,
                              const Pairs&... pairs) {
  return timed_usm<T>(queue, deps, stem, [&] { return drained_on_throw(queue, run); }, pairs...);
}
template <typename T, typename... Buffers, typename Run, typename... Pairs>
void timed_buffer(sycl::queue& queue, std::tuple<Buffers&...> buffers, const char* stem, Run run,
                  const Pairs&... pairs) {
  const std::string name = verbose_name<T>(stem);
  timed_buffer_call(queue, buffers, name.c_str(), run, pairs...);
}

}  // namespace tavrin::qorv::lapack::internal
