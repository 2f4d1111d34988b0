// The architecture code a dispatcher looks its road up with: the device's own where the road table
// holds bodies of some code for the routine and type, any_arch where it holds only reference ones (the
// device is then not asked).
#pragma once

#include <sycl/sycl.hpp>

#include <qorv/plan.hpp>
#include <qorv/road_table.hpp>

namespace tavrin::qorv::lapack::internal {

template <typename Tag, typename T>
int road_arch(sycl::queue& queue) {
  return has_arch_roads<Tag, T>() ? device_arch(queue) : any_arch;
}
// The same from the device's code, already asked by the caller.
template <typename Tag, typename T>
int road_arch(int device_code) {
  return has_arch_roads<Tag, T>() ? device_code : any_arch;
}

}  // namespace tavrin::qorv::lapack::internal
