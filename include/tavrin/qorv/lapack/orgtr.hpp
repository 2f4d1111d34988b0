// orgtr (float, double), ungtr (std::complex<float>, std::complex<double>): generation of the Q of
// the tridiagonal reduction that sytrd / hetrd leave, and their scratchpad-size queries. Part of
// <tavrin/qorv/lapack.hpp>.
//
// Every routine is a set of plain overloads, one per element type; every query is a template over
// T (name T explicitly). Matrices are column-major; sizes are std::int64_t. Positions count the
// queue as parameter 1; an argument error throws lapack::invalid_argument whose info() is minus its
// position, before anything is submitted.
//
// What is computed, as LAPACK's routines of the same names define it: from the n - 1 reflectors
// that sytrd / hetrd left in the triangle uplo names and in tau, the n x n matrix Q, overwriting a.
//
// Devices. Only a CPU device runs these routines: the host LAPACK in one host task on the caller's
// memory. Any other device throws tavrin::qorv::unsupported_device ("unsupported device: <device
// name>") naming the routine, from the routine and from its query, once the arguments before the
// scratchpad have passed.
//
// Memory models. The USM overloads take host-accessible memory (USM of a CPU device), start after
// every event of deps and return the host task's event at once; the operands belong to the task
// until it completes. The buffer overloads take one-dimensional buffers and return when the task has
// finished. A buffer shorter than its operand's footprint (a: n + lda (n - 1) elements, none for
// n = 0; tau: n - 1; scratchpad: scratchpad_size) is refused with the runtime's sycl::exception
// (errc::invalid) before anything is submitted.
//
// ---------------------------------------------------------------------------------------------
// orgtr, ungtr: one matrix.
//   queue            1  in      the device that computes (a CPU device).
//   upper_lower      2  in      the triangle sytrd / hetrd used (upper or lower).
//   n                3  in      order of Q; n >= 0.
//   a                4  in/out  n x n, leading dimension lda: reflectors in, Q out; not null.
//   lda              5  in      lda >= max(1, n).
//   tau              6  in      n - 1 reflector factors; not null (also for n <= 1).
//   scratchpad       7  work    scratchpad_size elements of T; not null unless scratchpad_size is 0.
//   scratchpad_size  8  in      at least the scratchpad query's answer.
//   deps             9  in      (USM) events to complete first.
// Scratchpad: the host routine's work array, counted in elements of T (at least 1); the whole
//   scratchpad_size is handed to the host routine.
// Errors: the first failing check in the order of the positions wins, the device and the host
//   workspace query coming after the operands and before the scratchpad. uplo is judged by the host
//   routine: a value it refuses throws lapack::invalid_argument named "host::orgtr" /
//   "host::ungtr" with info() minus its own parameter number. A failure of the host routine during
//   the computation is never lost: the USM forms hand it to the queue's asynchronous handler, the
//   buffer forms wait with wait_and_throw, which hands it there too.
//
// orgtr_scratchpad_size<T> (float, double), ungtr_scratchpad_size<T> (complex types)(queue,
//   upper_lower, n, lda): elements of T, at least 1. Check n 3, lda 4 under their own names, then
//   ask the host routine, which judges uplo.
#pragma once

#include <complex>
#include <cstdint>
#include <vector>

#include <sycl/sycl.hpp>

#include <tavrin/qorv/types.hpp>

#pragma GCC visibility push(default)

namespace tavrin::qorv::lapack {

// orgtr and ungtr: the Q of the tridiagonal reduction that sytrd / hetrd leave; on USM pointers.
sycl::event orgtr(sycl::queue& queue, uplo upper_lower, std::int64_t n, float* a, std::int64_t lda, const float* tau,
                  float* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
sycl::event orgtr(sycl::queue& queue, uplo upper_lower, std::int64_t n, double* a, std::int64_t lda, const double* tau,
                  double* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
sycl::event ungtr(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::complex<float>* a, std::int64_t lda,
                  const std::complex<float>* tau, std::complex<float>* scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps = {});
sycl::event ungtr(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::complex<double>* a, std::int64_t lda,
                  const std::complex<double>* tau, std::complex<double>* scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps = {});

// orgtr and ungtr: as above, on buffers.
void orgtr(sycl::queue& queue, uplo upper_lower, std::int64_t n, sycl::buffer<float>& a, std::int64_t lda,
           sycl::buffer<float>& tau, sycl::buffer<float>& scratchpad, std::int64_t scratchpad_size);
void orgtr(sycl::queue& queue, uplo upper_lower, std::int64_t n, sycl::buffer<double>& a, std::int64_t lda,
           sycl::buffer<double>& tau, sycl::buffer<double>& scratchpad, std::int64_t scratchpad_size);
void ungtr(sycl::queue& queue, uplo upper_lower, std::int64_t n, sycl::buffer<std::complex<float>>& a, std::int64_t lda,
           sycl::buffer<std::complex<float>>& tau, sycl::buffer<std::complex<float>>& scratchpad,
           std::int64_t scratchpad_size);
void ungtr(sycl::queue& queue, uplo upper_lower, std::int64_t n, sycl::buffer<std::complex<double>>& a,
           std::int64_t lda, sycl::buffer<std::complex<double>>& tau, sycl::buffer<std::complex<double>>& scratchpad,
           std::int64_t scratchpad_size);

template <typename T, void* = element_check::real<T, element_check::orgtr>::null> [[gnu::visibility("default")]]
std::int64_t orgtr_scratchpad_size(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::int64_t lda);
template <typename T, void* = element_check::complex<T, element_check::orgtr>::null> [[gnu::visibility("default")]]
std::int64_t ungtr_scratchpad_size(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::int64_t lda);

}  // namespace tavrin::qorv::lapack
#pragma GCC visibility pop
