// The plan of the GPU BLAS calls behind the library (include/qorv/device_blas.hpp), built once at a
// routine's front from the family's style and carried by the routine's plan to every call its steps
// make: the compute mode the calls ask for, and whether they are skipped. A style that skips a CPU
// device calls nothing on one (host_task: its callers run host paths there); every other call runs on
// the GPU BLAS (reference). A style that skips no device asks nothing of it.
#pragma once

#include <cstdint>
#include <stdexcept>

#include <qorv_sycl_blas.hpp>
#include <sycl/sycl.hpp>

#include <qorv/plan.hpp>

namespace tavrin::qorv::lapack::internal {

namespace device_blas {

// The only arithmetic mode the library asks for, and the mode of every GPU BLAS call of the
// Cholesky, triangular-inverse and Cholesky-solve routines and of the batched inverses: bit 61 alone.
inline constexpr ::tavrin::qorv::blas::compute_mode standard_compute_mode{0};
inline constexpr ::tavrin::qorv::blas::compute_mode bit61_compute_mode{std::uint64_t{1} << 61};

// A family's calls: the compute mode they ask for and whether a CPU device skips them.
struct style {
  ::tavrin::qorv::blas::compute_mode mode;
  bool skip_on_cpu;
};
// The LU family, the QR and Q families and the eigen-solvers' device steps: the standard mode; CPU
// devices skip (their dispatchers send CPU devices to the host LAPACK before any device call).
inline constexpr style lu_style{standard_compute_mode, true};
// The Cholesky family and the batched inverses: bit 61 alone; every device calls.
inline constexpr style bit61_style{bit61_compute_mode, false};
// The exported BLAS-like entries' GPU variant and the copies: the standard mode on every device.
inline constexpr style entry_style{standard_compute_mode, false};

}  // namespace device_blas

struct device_blas_plan {
  road way;
  bool host_task;  // runs_in_host_task(way): the call is skipped
  ::tavrin::qorv::blas::compute_mode mode;

  device_blas_plan(sycl::queue& queue, device_blas::style st)
      : way(st.skip_on_cpu ? cpu_kind_plan(queue, road::reference).way : road::reference),
        host_task(runs_in_host_task(way)),
        mode(st.mode) {}
  // From the answer its caller has already asked: whether the device is a CPU.
  device_blas_plan(bool cpu, device_blas::style st)
      : way(st.skip_on_cpu ? cpu_kind_plan(cpu, road::reference).way : road::reference),
        host_task(runs_in_host_task(way)),
        mode(st.mode) {}
  // The plan of a style that skips no device: the same on every device, known without a queue.
  static constexpr device_blas_plan every_device(device_blas::style st) {
    if (st.skip_on_cpu) throw std::logic_error("a style that skips a CPU device has a plan per device");
    return device_blas_plan(road::reference, st.mode);
  }

 private:
  constexpr device_blas_plan(road calling, ::tavrin::qorv::blas::compute_mode m)
      : way(calling), host_task(false), mode(m) {}
};

namespace device_blas {
// The one plan of the bit-61 style, which asks the device nothing: the Cholesky family (its driver,
// the inverse's product and triangular inverse, the solve) and the batched inverses and solves take it
// as it is.
inline constexpr device_blas_plan bit61_plan = device_blas_plan::every_device(bit61_style);
// The one plan of the exported BLAS-like entries' GPU variant, which asks nothing either: every entry
// takes it as it is, so that a driver chaining entries (the SYCL launchers' larfb) builds no plan.
inline constexpr device_blas_plan entry_plan = device_blas_plan::every_device(entry_style);
}  // namespace device_blas

}  // namespace tavrin::qorv::lapack::internal
