// Kernel objects of the generated machine code, for a queue: what every generated kernel's factory (the solver
// generator, the eigen-solver factories) asks, written once.
//
// What is kept between calls, and for how long:
// - The machine code of each generated kernel, per device and (name, record): the latest 32 distinct kernels of
//   the process, so that a queue of a new context takes the code its device had and generates nothing. A kernel
//   that leaves is generated again when asked for.
// - The kernel objects: the sibling library's binary-kernel service keeps them, per (context, device, name,
//   record), until the context is gone (see qorv_gpu_get_binary_kernel_ext in qorv_sycl_blas.hpp); nothing here
//   holds a context.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <sycl/sycl.hpp>

namespace tavrin::qorv::lapack::internal {

// How many distinct generated kernels' machine code the process keeps.
inline constexpr int kept_generated_images = 32;

// The kernel object of the generated kernel `name` under key[0..key_length) for the queue's context and device:
// the binary-kernel service's own when it keeps one for them, else one it builds from the device's machine code
// (made by `generate` on the first request of the device, once also under concurrent first requests). Null when
// the service refuses the code. Exceptions of `generate` pass unchanged and leave nothing kept.
sycl::kernel* generated_kernel(sycl::queue& queue, const std::string& name, const void* key, int key_length,
                               const std::function<std::vector<unsigned char>()>& generate);

}  // namespace tavrin::qorv::lapack::internal
