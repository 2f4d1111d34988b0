// Launch helpers shared by the batched laset and laswp kernels: rounded launch extents and the list
// of per-group events.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/device_helpers.hpp>
#include <qorv/kernels.hpp>
#include <qorv/plans/laset.hpp>

#include "laswp.hpp"


namespace tavrin::qorv::lapack::internal::lu {

using ::tavrin::qorv::lapack::internal::laset_row_limit;

// x rounded up to a multiple of b. A negative x keeps its huge unsigned value, which the runtime
// refuses at submission like any other oversized extent.
inline std::size_t round_up(std::int64_t x, std::int64_t b) {
  if (x < 0) return static_cast<std::size_t>(x);
  return static_cast<std::size_t>((x + b - 1) / b * b);
}

// One event slot per group. A negative count is an allocation that cannot succeed; it fails before
// anything is submitted.
inline std::vector<sycl::event> group_events(std::int64_t group_count) {
  if (group_count < 0) throw std::bad_alloc();
  return std::vector<sycl::event>(static_cast<std::size_t>(group_count));
}

}  // namespace tavrin::qorv::lapack::internal::lu
