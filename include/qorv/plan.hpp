// What every routine's plan is made of: the memory model of a call, the roads a dispatcher can
// take, the questions asked about a device (its kind, its architecture code). Each routine's plan
// (the family plans in include/qorv/plans/: getrf_plan, solve_plan, potrf_plan, ...) is computed from
// these in one place, at the routine's front, and read by the front end (sizes), the dispatcher
// (road), the bodies (the plans of their steps) and the tests. Nothing but plan code and the fronts
// that build the plans asks the device (tests/source_rules, its device-questions rule).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>

#include <sycl/sycl.hpp>

#include <qorv/export.hpp>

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

// A dispatcher's case for a road its routine's plan never gives: reaching it is a fault of the
// library, reported rather than run on the wrong layout.
[[noreturn]] inline void unplanned_road(const char* routine) {
  throw std::logic_error(std::string(routine) + ": its plan gives no such road");
}

// The questions a front end, sizer or back end asks of its plan's road, each answered for every road
// (a road added later must be answered here, not slip past a comparison): whether the work runs in
// a host task on the caller's memory, on a pinned host copy, or on the device (device scratch).
inline bool runs_in_host_task(road way) {
  switch (way) {
    case road::host_task:
      return true;
    case road::host_copy:
    case road::reference:
    case road::optimized:
      return false;
  }
  unplanned_road("a plan");
}
inline bool runs_on_host_copy(road way) {
  switch (way) {
    case road::host_copy:
      return true;
    case road::host_task:
    case road::reference:
    case road::optimized:
      return false;
  }
  unplanned_road("a plan");
}
inline bool runs_on_device(road way) {
  switch (way) {
    case road::reference:
    case road::optimized:
      return true;
    case road::host_task:
    case road::host_copy:
      return false;
  }
  unplanned_road("a plan");
}
// The road's name in verbose lines (verbose_road).
inline const char* road_name(road way) {
  switch (way) {
    case road::host_task:
      return "host_task";
    case road::host_copy:
      return "host_copy";
    case road::reference:
      return "reference";
    case road::optimized:
      return "optimized";
  }
  unplanned_road("a plan");
}

// Up to these sizes a device road's triangular solves of a small system (getrs, potrs) are one kernel: a
// work-group per right-hand side does both solves of its column (and getrs's interchanges), with no
// barrier. At such orders the solve itself takes a few microseconds, and a chain of commands (info,
// interchanges, two solves) costs more in hand-offs than in work; past them the chain's parallel steps win.
constexpr std::int64_t fused_solve_order = 128;
constexpr std::int64_t fused_solve_rhs = 8;

// The road of a routine that follows the kind of device alone: a GPU takes the device algorithm
// (reference), any other device the host LAPACK in a host task on the caller's memory (host_task).
// The device work is Scratchpad elements of the element type (the Cholesky family's info word, or
// nothing); no host copy, so no host length. The routines' plans (potrf_plan, potri_plan,
// potrs_plan) are made of it.
template <std::int64_t Scratchpad>
struct device_kind_plan {
  road way;
  bool device;     // the device algorithm (runs_on_device(way))
  bool host_task;  // the host LAPACK in a host task (runs_in_host_task(way))
  static constexpr std::int64_t host_len = 0;

  explicit device_kind_plan(sycl::queue& queue)
      : way(queue.get_device().is_gpu() ? road::reference : road::host_task),
        device(runs_on_device(way)),
        host_task(runs_in_host_task(way)) {}
  static constexpr std::int64_t scratchpad_size() { return Scratchpad; }
};

// The road of a routine that asks the kind of device the other way round: a CPU device takes the
// host LAPACK in a host task on the caller's memory (host_task), every other device the road
// `elsewhere` (reference: the device algorithm; host_copy: the host LAPACK on a pinned copy). The
// family plans of the host-copy routines (eigen-solvers, SVD, the Q family) are made of it.
struct cpu_kind_plan {
  road way;
  bool host_task;  // runs_in_host_task(way)

  cpu_kind_plan(sycl::queue& queue, road elsewhere) : cpu_kind_plan(queue.get_device().is_cpu(), elsewhere) {}
  // From the answer its caller has already asked: whether the device is a CPU.
  cpu_kind_plan(bool cpu, road elsewhere)
      : way(cpu ? road::host_task : elsewhere), host_task(runs_in_host_task(way)) {}
};

// The plan of a routine that runs the host LAPACK alone (the SVD family, the Q family's host road):
// on the caller's memory on a CPU device, on a pinned host copy elsewhere.
struct host_lapack_plan : cpu_kind_plan {
  explicit host_lapack_plan(sycl::queue& queue) : cpu_kind_plan(queue, road::host_copy) {}
};

// The roads of a routine that runs the host LAPACK on the caller's memory or on a pinned copy:
// true for host_task, false for host_copy; a device road is none of its.
inline bool host_task_road(road way) {
  switch (way) {
    case road::host_task:
      return true;
    case road::host_copy:
      return false;
    case road::reference:
    case road::optimized:
      break;
  }
  unplanned_road("a host LAPACK routine");
}

// The architecture code of the data-centre GPU, the one the optimized paths are written for.
constexpr int data_centre_arch = 6;

// The architecture code of the queue's device as the sibling GPU BLAS reports it (0 on a CPU
// device), asked at every call: the LU family's layouts and roads follow the current answer.
QORV_EXPORT int device_arch(sycl::queue& queue);

// Whether the queue's device is a GPU answering the data-centre code. Plan code alone asks it; the
// code written for that device reads data_centre_plan (include/qorv/plans/data_centre.hpp).
inline bool data_centre_device(sycl::queue& queue) {
  return queue.get_device().is_gpu() && device_arch(queue) == data_centre_arch;
}

}  // namespace tavrin::qorv::lapack::internal

namespace tavrin::qorv::gpu::internal {

// The same code kept per device after its first non-zero answer (an answer of 0 is not kept, so the
// device is asked again next time): the Cholesky family sizes its blocks by it.
QORV_EXPORT int running_arch(sycl::queue& queue);

}  // namespace tavrin::qorv::gpu::internal
