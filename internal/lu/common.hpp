// Small helpers shared by the LU-family bodies.
#pragma once

#include <cstddef>
#include <cstdint>

#include <sycl/sycl.hpp>

namespace tavrin::qorv::lapack::internal::lu {

// Extent of a launch dimension that is exact: a negative count becomes a range that the runtime
// refuses at submission instead of a silently empty launch.
inline std::size_t launch_extent(std::int64_t count) { return static_cast<std::size_t>(count); }

// A read-write host-task accessor over the whole buffer.
template <typename T>
auto host_task_access(sycl::handler& h, sycl::buffer<T, 1>& b) {
  return b.template get_access<sycl::access_mode::read_write, sycl::target::host_task>(h);
}

}  // namespace tavrin::qorv::lapack::internal::lu
