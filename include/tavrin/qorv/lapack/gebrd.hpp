// gebrd: reduction of one general matrix to bidiagonal form, A = Q * B * P^H (float, double,
// std::complex<float>, std::complex<double>), and its scratchpad-size query. Part of
// <tavrin/qorv/lapack.hpp>.
//
// Every routine is a set of plain overloads, one per element type; the query is a template over T
// (name T explicitly). Matrices are column-major; sizes are std::int64_t; R is the real type of T;
// k = min(m, n). Positions count the queue as parameter 1; an argument error throws
// lapack::invalid_argument whose info() is minus its position, before anything is submitted.
//
// What is computed: B upper bidiagonal (m >= n) or lower bidiagonal (m < n), as LAPACK's xGEBRD: a is
// overwritten by B and the Householder vectors of Q and P, d and e receive B's diagonal and
// off-diagonal, tauq and taup the reflectors' scalar factors. orgbr / ungbr form Q and P^H.
//
// Memory models. USM overloads take device-accessible pointers of the queue's context, start after
// every event of deps and return an event that completes when every output (and the scratchpad's info
// value) is in place. On a CPU device the host LAPACK runs in a host task on the caller's memory and
// the call returns at once; on any other device it runs on a pinned host copy and the call returns
// only when the results are back, having written nothing but the outputs' result elements (padding
// rows keep their contents). Buffer overloads return at once; results are visible through accessors
// requested afterwards. A null pointer is accepted only for an operand of which nothing is read or
// written; a buffer must hold the operand's footprint ((cols - 1) * ld + rows elements).
//
// ---------------------------------------------------------------------------------------------
// gebrd: one matrix.
//   queue            1  in      the device that computes.
//   m                2  in      rows of A; m >= 0.
//   n                3  in      columns of A; n >= 0.
//   a                4  in/out  m x n, leading dimension lda; on exit B and the reflectors.
//   lda              5  in      lda >= max(1, m).
//   d                6  out     k reals: the diagonal of B.
//   e                7  out     max(0, k - 1) reals: the off-diagonal of B.
//   tauq             8  out     k factors of the reflectors of Q.
//   taup             9  out     k factors of the reflectors of P.
//   scratchpad      10  work    scratchpad_size elements of T.
//   scratchpad_size 11  in      at least gebrd_scratchpad_size<T>.
//   deps            12  in      (USM) events to wait for before starting.
// Scratchpad: the host routine's work array (its workspace query, at least one element), then one
//   64-bit info value on an 8-byte boundary. A buffer scratchpad must hold exactly scratchpad_size
//   elements (an even count for float), else sycl::exception (errc::invalid) before anything is
//   submitted. A USM call off a CPU device reduces on a pinned host copy that holds the work array:
//   its scratchpad is the info value alone, from element 0.
// Errors: the size checks in LAPACK's order (m 2, n 3, lda 5) first, then each operand against what
//   the routine touches of it (null, or a buffer shorter than its footprint, or a footprint that no
//   memory can hold), then the scratchpad (a short one is blamed on position 10); nothing has been
//   submitted. host_bad_alloc when the pinned host copy cannot be had.
//
// gebrd_scratchpad_size<T>(queue, m, n, lda): the smallest scratchpad_size the routine accepts (at
//   least 1) with either memory model, the same on every device (a USM call off a CPU device, whose
//   host copy holds the work array, needs the info slot alone). Nothing is checked.
#pragma once

#include <complex>
#include <cstdint>
#include <vector>

#include <sycl/sycl.hpp>

#include <tavrin/qorv/types.hpp>

#pragma GCC visibility push(default)

namespace tavrin::qorv::lapack {

// gebrd: A = Q * B * P^H, B bidiagonal (real d and e), the reflectors' factors in tauq and taup; on USM pointers.
sycl::event gebrd(sycl::queue& queue, std::int64_t m, std::int64_t n, float* a, std::int64_t lda, float* d, float* e,
                  float* tauq, float* taup, float* scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps = {});
sycl::event gebrd(sycl::queue& queue, std::int64_t m, std::int64_t n, double* a, std::int64_t lda, double* d, double* e,
                  double* tauq, double* taup, double* scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps = {});
sycl::event gebrd(sycl::queue& queue, std::int64_t m, std::int64_t n, std::complex<float>* a, std::int64_t lda,
                  float* d, float* e, std::complex<float>* tauq, std::complex<float>* taup,
                  std::complex<float>* scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps = {});
sycl::event gebrd(sycl::queue& queue, std::int64_t m, std::int64_t n, std::complex<double>* a, std::int64_t lda,
                  double* d, double* e, std::complex<double>* tauq, std::complex<double>* taup,
                  std::complex<double>* scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps = {});

// gebrd: as above, on buffers.
void gebrd(sycl::queue& queue, std::int64_t m, std::int64_t n, sycl::buffer<float, 1>& a, std::int64_t lda,
           sycl::buffer<float, 1>& d, sycl::buffer<float, 1>& e, sycl::buffer<float, 1>& tauq,
           sycl::buffer<float, 1>& taup, sycl::buffer<float, 1>& scratchpad, std::int64_t scratchpad_size);
void gebrd(sycl::queue& queue, std::int64_t m, std::int64_t n, sycl::buffer<double, 1>& a, std::int64_t lda,
           sycl::buffer<double, 1>& d, sycl::buffer<double, 1>& e, sycl::buffer<double, 1>& tauq,
           sycl::buffer<double, 1>& taup, sycl::buffer<double, 1>& scratchpad, std::int64_t scratchpad_size);
void gebrd(sycl::queue& queue, std::int64_t m, std::int64_t n, sycl::buffer<std::complex<float>, 1>& a,
           std::int64_t lda, sycl::buffer<float, 1>& d, sycl::buffer<float, 1>& e,
           sycl::buffer<std::complex<float>, 1>& tauq, sycl::buffer<std::complex<float>, 1>& taup,
           sycl::buffer<std::complex<float>, 1>& scratchpad, std::int64_t scratchpad_size);
void gebrd(sycl::queue& queue, std::int64_t m, std::int64_t n, sycl::buffer<std::complex<double>, 1>& a,
           std::int64_t lda, sycl::buffer<double, 1>& d, sycl::buffer<double, 1>& e,
           sycl::buffer<std::complex<double>, 1>& tauq, sycl::buffer<std::complex<double>, 1>& taup,
           sycl::buffer<std::complex<double>, 1>& scratchpad, std::int64_t scratchpad_size);

template <typename T, void* = element_check::any<T>::null> [[gnu::visibility("default")]]
std::int64_t gebrd_scratchpad_size(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t lda);

}  // namespace tavrin::qorv::lapack
#pragma GCC visibility pop
