// One front-end call between the verbose start and end helpers, with its verbose line: the frame
// every LU-family front end puts around its dispatcher call. Interface layer.
#pragma once

#include <tuple>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/verbose.hpp>

namespace tavrin::qorv::lapack::internal {

// USM: `run` makes the dispatcher call and returns the event that ends the call; the line is the
// routine `stem` of T with `pairs`.
template <typename T, typename Run, typename... Pairs>
sycl::event timed_usm(sycl::queue& queue, const std::vector<sycl::event>& deps, const char* stem, Run run,
                      const Pairs&... pairs) {
  verbose_depth_guard guard;
  double t = 0;
  gpu::verbose_usm_start(&t, deps);
  sycl::event e = run();
  verbose_end(t, &e);
  verbose_log(queue, t, verbose_name<T>(stem).c_str(), pairs...);
  return e;
}

// Buffers: the start and end helpers synchronize on `buffers` (a std::tie of them).
template <typename T, typename... Buffers, typename Run, typename... Pairs>
void timed_buffer(sycl::queue& queue, std::tuple<Buffers&...> buffers, const char* stem, Run run,
                  const Pairs&... pairs) {
  verbose_depth_guard guard;
  double t = 0;
  std::apply([&](auto&... b) { gpu::verbose_buffer_start(&t, b...); }, buffers);
  run();
  std::apply([&](auto&... b) { gpu::verbose_buffer_end(&t, b...); }, buffers);
  verbose_log(queue, t, verbose_name<T>(stem).c_str(), pairs...);
}

}  // namespace tavrin::qorv::lapack::internal
