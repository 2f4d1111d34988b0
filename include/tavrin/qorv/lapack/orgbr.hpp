// orgbr (float, double), ungbr (std::complex<float>, std::complex<double>): generation of the Q or
// P^T (P^H) of the bidiagonal reduction that gebrd leaves, and their scratchpad-size queries. Part
// of <tavrin/qorv/lapack.hpp>.
//
// Every routine is a set of plain overloads, one per element type; every query is a template over
// T (name T explicitly). Matrices are column-major; sizes are std::int64_t. Positions count the
// queue as parameter 1; an argument error throws lapack::invalid_argument whose info() is minus its
// position, before anything is submitted.
//
// What is computed, as LAPACK's routines of the same names define it: from the reflectors that
// gebrd left in a and tau, the m x n matrix Q (vec Q) or P^T (P^H for complex types; vec P) of
// A = Q B P^T, overwriting a; k is the number of columns (vec Q) or rows (vec P) of the matrix gebrd
// reduced.
//
// Devices. Only a CPU device runs these routines: the host LAPACK in one host task on the caller's
// memory. Any other device throws tavrin::qorv::unsupported_device ("unsupported device: <device
// name>") naming "orgbr_scratchpad_size" / "ungbr_scratchpad_size", from the routine and from its
// query, once the arguments before the scratchpad have passed.
//
// Memory models. The USM overloads take host-accessible memory (USM of a CPU device), start after
// every event of deps and return the host task's event at once; the operands belong to the task
// until it completes. The buffer overloads take one-dimensional buffers and return when the task has
// finished. A buffer shorter than its operand's footprint (a: m + lda (n - 1) elements, none without
// columns; tau: its length below; scratchpad: scratchpad_size) is refused with the runtime's
// sycl::exception (errc::invalid) before anything is submitted.
//
// ---------------------------------------------------------------------------------------------
// orgbr, ungbr: one matrix.
//   queue            1  in      the device that computes (a CPU device).
//   vec              2  in      generate::Q or generate::P.
//   m                3  in      rows of the result; m >= 0.
//   n                4  in      columns; vec Q: min(m, k) <= n <= m; vec P: min(n, k) <= m <= n.
//   k                5  in      k >= 0.
//   a                6  in/out  m x n, leading dimension lda: reflectors in, the result out; not null.
//   lda              7  in      lda >= max(1, m).
//   tau              8  in      min(m, k) (vec Q) or min(n, k) (vec P) reflector factors; not null.
//   scratchpad       9  work    scratchpad_size elements of T; not null unless scratchpad_size is 0.
//   scratchpad_size 10  in      at least the scratchpad query's answer.
//   deps            11  in      (USM) events to complete first.
// Scratchpad: the host routine's work array, counted in elements of T (at least 1); the whole
//   scratchpad_size is handed to the host routine.
// Errors: the first failing check in the order of the positions wins, the device and the host
//   workspace query coming after the operands and before the scratchpad. A failure of the host
//   routine during the computation is never lost: the USM forms hand it to the queue's asynchronous
//   handler, the buffer forms wait with wait_and_throw, which hands it there too.
//
// orgbr_scratchpad_size<T> (float, double), ungbr_scratchpad_size<T> (complex types)(queue, vec, m,
//   n, k, lda): elements of T, at least 1. Check vec 2, m 3, n 4, k 5, lda 6 under their own names,
//   then ask the host routine.
#pragma once

#include <complex>
#include <cstdint>
#include <vector>

#include <sycl/sycl.hpp>

#include <tavrin/qorv/types.hpp>

#pragma GCC visibility push(default)

namespace tavrin::qorv::lapack {

// orgbr and ungbr: Q or P^H of the bidiagonal reduction that gebrd leaves; on USM pointers.
sycl::event orgbr(sycl::queue& queue, generate vec, std::int64_t m, std::int64_t n, std::int64_t k, float* a,
                  std::int64_t lda, const float* tau, float* scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps = {});
sycl::event orgbr(sycl::queue& queue, generate vec, std::int64_t m, std::int64_t n, std::int64_t k, double* a,
                  std::int64_t lda, const double* tau, double* scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps = {});
sycl::event ungbr(sycl::queue& queue, generate vec, std::int64_t m, std::int64_t n, std::int64_t k,
                  std::complex<float>* a, std::int64_t lda, const std::complex<float>* tau,
                  std::complex<float>* scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps = {});
sycl::event ungbr(sycl::queue& queue, generate vec, std::int64_t m, std::int64_t n, std::int64_t k,
                  std::complex<double>* a, std::int64_t lda, const std::complex<double>* tau,
                  std::complex<double>* scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps = {});

// orgbr and ungbr: as above, on buffers.
void orgbr(sycl::queue& queue, generate vec, std::int64_t m, std::int64_t n, std::int64_t k, sycl::buffer<float>& a,
           std::int64_t lda, sycl::buffer<float>& tau, sycl::buffer<float>& scratchpad, std::int64_t scratchpad_size);
void orgbr(sycl::queue& queue, generate vec, std::int64_t m, std::int64_t n, std::int64_t k, sycl::buffer<double>& a,
           std::int64_t lda, sycl::buffer<double>& tau, sycl::buffer<double>& scratchpad, std::int64_t scratchpad_size);
void ungbr(sycl::queue& queue, generate vec, std::int64_t m, std::int64_t n, std::int64_t k,
           sycl::buffer<std::complex<float>>& a, std::int64_t lda, sycl::buffer<std::complex<float>>& tau,
           sycl::buffer<std::complex<float>>& scratchpad, std::int64_t scratchpad_size);
void ungbr(sycl::queue& queue, generate vec, std::int64_t m, std::int64_t n, std::int64_t k,
           sycl::buffer<std::complex<double>>& a, std::int64_t lda, sycl::buffer<std::complex<double>>& tau,
           sycl::buffer<std::complex<double>>& scratchpad, std::int64_t scratchpad_size);

template <typename T, void* = element_check::real<T, element_check::orgbr>::null> [[gnu::visibility("default")]]
std::int64_t orgbr_scratchpad_size(sycl::queue& queue, generate vec, std::int64_t m, std::int64_t n, std::int64_t k,
                                   std::int64_t lda);
template <typename T, void* = element_check::complex<T, element_check::orgbr>::null> [[gnu::visibility("default")]]
std::int64_t ungbr_scratchpad_size(sycl::queue& queue, generate vec, std::int64_t m, std::int64_t n, std::int64_t k,
                                   std::int64_t lda);

}  // namespace tavrin::qorv::lapack
#pragma GCC visibility pop
