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
// reference algorithm, or an architecture-specific optimized or generated body (an entry of the
// road table, include/qorv/road_table.hpp).
enum class road { host_task, host_copy, reference, optimized };

// The road of a routine that follows the kind of device alone: a GPU takes the device algorithm
// (reference), any other device the host LAPACK in a host task on the caller's memory (host_task).
// The device work is Scratchpad elements of the element type (the Cholesky family's info word, or
// nothing); no host copy, so no host length. The routines' plans (potrf_plan, potri_plan,
// potrs_plan) are made of it.
template <std::int64_t Scratchpad>
struct device_kind_plan {
  road way;
  static constexpr std::int64_t host_len = 0;

  explicit device_kind_plan(sycl::queue& queue)
      : way(queue.get_device().is_gpu() ? road::reference : road::host_task) {}
  static constexpr std::int64_t scratchpad_size() { return Scratchpad; }
};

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
