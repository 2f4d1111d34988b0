// What every routine's plan is made of: the memory model of a call, the roads a dispatcher can
// take, and the one question asked about a device (its architecture code). Each routine's plan
// (getrf_plan in getrf.hpp, solve_plan in getrs.hpp, ...) is computed from these in one place and
// read by the front end (sizes), the dispatcher (road) and the tests.
#pragma once

#include <cstdint>
#include <type_traits>

#include <sycl/sycl.hpp>

namespace tavrin::qorv::lapack::internal {

// The memory model of a call: USM pointers or one-dimensional buffers.
enum class memory { usm, buf };

// The memory model of an operand handle type (T*, or a buffer or a handle over one).
template <typename A>
inline constexpr memory memory_of = std::is_pointer_v<std::remove_reference_t<A>> ? memory::usm : memory::buf;

// Where a call's work runs: the host LAPACK in a host task on the caller's memory (CPU devices, and
// small problems on buffers), the host LAPACK on a host copy (small problems on USM), the device
// reference algorithm, or the architecture-specific optimized path.
enum class road { host_task, host_copy, reference, optimized };

// The architecture code of the data-centre GPU, the one the optimized paths are written for.
constexpr int data_centre_arch = 6;

// The architecture code of the queue's device as the sibling GPU BLAS reports it (0 on a CPU
// device), asked at every call: the LU family's layouts and roads follow the current answer.
int device_arch(sycl::queue& queue);

}  // namespace tavrin::qorv::lapack::internal

namespace tavrin::qorv::gpu::internal {

// The same code kept per device after its first non-zero answer (an answer of 0 is not kept, so the
// device is asked again next time): the Cholesky family sizes its blocks by it.
int running_arch(sycl::queue& queue);

}  // namespace tavrin::qorv::gpu::internal
