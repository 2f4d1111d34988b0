// gerqf: RQ factorization, A = R * Q, of one general matrix (float, double, std::complex<float>,
// std::complex<double>), and its scratchpad-size query. Part of <tavrin/qorv/lapack.hpp>.
//
// Every routine is a set of plain overloads, one per element type; the query is a template over T
// (name T explicitly). Matrices are column-major; sizes are std::int64_t. Positions count the queue
// as parameter 1; an argument error throws lapack::invalid_argument whose info() is minus its
// position, before anything is submitted.
//
// What is computed: A = R Q of the m x n matrix A, as LAPACK's ?gerqf leaves it: R in the upper
// trapezoid ending at the last column, the min(m, n) elementary reflectors of Q in the rest of a and
// their scalar factors in tau. ormrq / unmrq (<tavrin/qorv/lapack/ormrq.hpp>) apply that Q.
//
// Devices. Only a CPU device runs gerqf: the host LAPACK in one host task on the caller's memory.
// Any other device throws tavrin::qorv::unsupported_device ("unsupported device: <device name>"),
// from the routine and from its scratchpad query, once the arguments before the scratchpad have
// passed.
//
// Memory models. The USM overload takes host-accessible memory (USM of a CPU device), starts after
// every event of deps and returns the host task's event at once; the operands belong to the task
// until it completes. The buffer overload takes one-dimensional buffers and returns when the task
// has finished. A buffer shorter than its operand's footprint (a: m + lda (n - 1) elements, none
// without columns; tau: min(m, n); scratchpad: scratchpad_size) is refused with the runtime's
// sycl::exception (errc::invalid) before anything is submitted.
//
// ---------------------------------------------------------------------------------------------
// gerqf: one matrix.
//   queue            1  in      the device that computes (a CPU device).
//   m                2  in      rows of A; m >= 0.
//   n                3  in      columns of A; n >= 0.
//   a                4  in/out  m x n, leading dimension lda; A in, R and the reflectors out; not null.
//   lda              5  in      lda >= max(1, m).
//   tau              6  out     min(m, n) reflector factors; not null.
//   scratchpad       7  work    scratchpad_size elements of T; not null unless scratchpad_size is 0.
//   scratchpad_size  8  in      at least gerqf_scratchpad_size<T>.
//   deps             9  in      (USM) events to complete first.
// Scratchpad: the host routine's work array, counted in elements of T (at least 1); the whole
//   scratchpad_size is handed to the host routine.
// Errors: the first failing check in the order of the positions wins, the device and the host
//   workspace query coming after the operands and before the scratchpad. A failure of the host
//   routine during the computation is never lost: the USM form hands it to the queue's asynchronous
//   handler, the buffer form waits with wait_and_throw, which hands it there too.
//
// gerqf_scratchpad_size<T>(queue, m, n, lda): elements of T, at least 1. Checks m (2), n (3), lda (4)
//   under its own name; a device that is not a CPU throws unsupported_device naming the routine.
#pragma once

#include <complex>
#include <cstdint>
#include <vector>

#include <sycl/sycl.hpp>

#include <tavrin/qorv/types.hpp>

#pragma GCC visibility push(default)

namespace tavrin::qorv::lapack {

// gerqf: A = R * Q of one m x n matrix, Q as reflectors and tau; on USM pointers.
sycl::event gerqf(sycl::queue& queue, std::int64_t m, std::int64_t n, float* a, std::int64_t lda, float* tau,
                  float* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
sycl::event gerqf(sycl::queue& queue, std::int64_t m, std::int64_t n, double* a, std::int64_t lda, double* tau,
                  double* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
sycl::event gerqf(sycl::queue& queue, std::int64_t m, std::int64_t n, std::complex<float>* a, std::int64_t lda,
                  std::complex<float>* tau, std::complex<float>* scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps = {});
sycl::event gerqf(sycl::queue& queue, std::int64_t m, std::int64_t n, std::complex<double>* a, std::int64_t lda,
                  std::complex<double>* tau, std::complex<double>* scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps = {});

// gerqf: as above, on buffers.
void gerqf(sycl::queue& queue, std::int64_t m, std::int64_t n, sycl::buffer<float>& a, std::int64_t lda,
           sycl::buffer<float>& tau, sycl::buffer<float>& scratchpad, std::int64_t scratchpad_size);
void gerqf(sycl::queue& queue, std::int64_t m, std::int64_t n, sycl::buffer<double>& a, std::int64_t lda,
           sycl::buffer<double>& tau, sycl::buffer<double>& scratchpad, std::int64_t scratchpad_size);
void gerqf(sycl::queue& queue, std::int64_t m, std::int64_t n, sycl::buffer<std::complex<float>>& a, std::int64_t lda,
           sycl::buffer<std::complex<float>>& tau, sycl::buffer<std::complex<float>>& scratchpad,
           std::int64_t scratchpad_size);
void gerqf(sycl::queue& queue, std::int64_t m, std::int64_t n, sycl::buffer<std::complex<double>>& a, std::int64_t lda,
           sycl::buffer<std::complex<double>>& tau, sycl::buffer<std::complex<double>>& scratchpad,
           std::int64_t scratchpad_size);

template <typename T, void* = element_check::any<T>::null> [[gnu::visibility("default")]]
std::int64_t gerqf_scratchpad_size(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t lda);

}  // namespace tavrin::qorv::lapack
#pragma GCC visibility pop
