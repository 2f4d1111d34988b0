// gesvda_batch: thin singular value decompositions of a strided batch of general matrices (float,
// double, std::complex<float>, std::complex<double>), and its scratchpad-size query. Part of
// <tavrin/qorv/lapack.hpp>.
//
// Every routine is a set of plain overloads, one per element type; the query is a template over T
// (name T explicitly). Matrices are column-major; sizes are std::int64_t; R is the real type of T;
// k = min(m, n). Positions count the queue as parameter 1; an argument error throws
// lapack::invalid_argument whose info() is minus its position, before anything is submitted.
//
// What is computed: for each of batch_size matrices A_i (m x n, overwritten) the thin decomposition
// A_i = U_i * diag(s_i) * V_i^H, s_i k values, U_i m x k, V_i^H k x n; irank[i] receives the number
// of singular values above tolerance * s_i[0] (a tolerance below 0 means max(m, n) * eps),
// residual[i] the 2-norm of the others; iparm (16 entries) is reserved.
//
// Memory models. USM overloads take device-accessible pointers of the queue's context, start after
// every event of deps and return an event that completes when every output (and the scratchpad's info
// values) is in place. On a CPU device the host LAPACK runs in a host task on the caller's memory and
// the call returns at once; on any other device it runs on a pinned host copy and the call returns
// only when the results are back, having written nothing but the outputs' result elements: rows of u
// and vt below the matrices, padding rows and the gaps between the matrices keep their contents.
// Buffer overloads return at once; results are visible through accessors requested afterwards. A
// null pointer is accepted only for an operand of which nothing is read or written; a buffer must
// hold the operand's footprint ((batch_size - 1) * stride + (cols - 1) * ld + rows elements).
//
// ---------------------------------------------------------------------------------------------
// gesvda_batch: matrix i at a + i * stride_a, its results at the same multiples of their strides.
//   queue            1  in      the device that computes.
//   iparm            2  in      16 entries, reserved.
//   irank            3  out     batch_size numerical ranks.
//   m                4  in      rows of each A_i; m >= 0.
//   n                5  in      columns of each A_i; n >= 0.
//   a                6  in/out  batch_size matrices m x n, leading dimension lda; overwritten.
//   lda              7  in      lda >= max(1, m).
//   stride_a         8  in      stride_a >= (n - 1) * lda + m.
//   s                9  out     k values per matrix at s + i * stride_s.
//   stride_s        10  in      stride_s >= k.
//   u               11  out     m x k per matrix.
//   ldu             12  in      ldu >= max(1, m).
//   stride_u        13  in      stride_u >= (k - 1) * ldu + m.
//   vt              14  out     k x n per matrix.
//   ldvt            15  in      ldvt >= max(1, k).
//   stride_vt       16  in      stride_vt >= (n - 1) * ldvt + k.
//   tolerance       17  in      relative rank threshold; below 0: max(m, n) * eps.
//   residual        18  out     batch_size reals.
//   batch_size      19  in      batch_size >= 0.
//   scratchpad      20  work    scratchpad_size elements of T.
//   scratchpad_size 21  in      at least gesvda_batch_scratchpad_size<T>.
//   deps            22  in      (USM) events to wait for before starting.
//   Each stride may be 0 when its matrices are empty.
// Scratchpad: the host routine's work array (its workspace query, at least one element), for the
//   complex types the 5k reals of rwork, then one 64-bit info value per matrix on an 8-byte
//   boundary. A buffer scratchpad must hold exactly scratchpad_size elements (an even count for
//   float), else sycl::exception (errc::invalid) before anything is submitted. A USM call off a CPU
//   device decomposes on a pinned host copy that holds the work arrays: its scratchpad is the info
//   run alone, from element 0.
// Errors: the size checks in LAPACK's order first, then each operand against what the routine
//   touches of it (null, or a buffer shorter than its footprint, or a footprint that no memory can
//   hold), then the scratchpad (a short one is blamed on position 20); nothing has been submitted.
//   A decomposition that does not converge is a lapack::computation_error with LAPACK's info() and
//   "matrix <i>" named: thrown by the call where it waits for the result (USM on a non-CPU device,
//   after the outputs are back), otherwise delivered to the queue's asynchronous handler.
//   host_bad_alloc when the pinned host copy cannot be had.
//
// gesvda_batch_scratchpad_size<T>(queue, m, n, lda, stride_a, stride_s, ldu, stride_u, ldvt,
//   stride_vt, batch_size): the smallest scratchpad_size the routine accepts (at least 1) with either
//   memory model, the same on every device (a USM call off a CPU device needs the info run alone).
//   Nothing is checked.
#pragma once

#include <complex>
#include <cstdint>
#include <vector>

#include <sycl/sycl.hpp>

#include <tavrin/qorv/types.hpp>

#pragma GCC visibility push(default)

namespace tavrin::qorv::lapack {

// gesvda_batch, strided: the thin singular value decomposition of each matrix at the strides; on USM pointers.
sycl::event gesvda_batch(sycl::queue& queue, const std::int64_t* iparm, std::int64_t* irank, std::int64_t m,
                         std::int64_t n, float* a, std::int64_t lda, std::int64_t stride_a, float* s,
                         std::int64_t stride_s, float* u, std::int64_t ldu, std::int64_t stride_u, float* vt,
                         std::int64_t ldvt, std::int64_t stride_vt, float tolerance, float* residual,
                         std::int64_t batch_size, float* scratchpad, std::int64_t scratchpad_size,
                         const std::vector<sycl::event>& deps = {});
sycl::event gesvda_batch(sycl::queue& queue, const std::int64_t* iparm, std::int64_t* irank, std::int64_t m,
                         std::int64_t n, double* a, std::int64_t lda, std::int64_t stride_a, double* s,
                         std::int64_t stride_s, double* u, std::int64_t ldu, std::int64_t stride_u, double* vt,
                         std::int64_t ldvt, std::int64_t stride_vt, double tolerance, double* residual,
                         std::int64_t batch_size, double* scratchpad, std::int64_t scratchpad_size,
                         const std::vector<sycl::event>& deps = {});
sycl::event gesvda_batch(sycl::queue& queue, const std::int64_t* iparm, std::int64_t* irank, std::int64_t m,
                         std::int64_t n, std::complex<float>* a, std::int64_t lda, std::int64_t stride_a, float* s,
                         std::int64_t stride_s, std::complex<float>* u, std::int64_t ldu, std::int64_t stride_u,
                         std::complex<float>* vt, std::int64_t ldvt, std::int64_t stride_vt, float tolerance,
                         float* residual, std::int64_t batch_size, std::complex<float>* scratchpad,
                         std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
sycl::event gesvda_batch(sycl::queue& queue, const std::int64_t* iparm, std::int64_t* irank, std::int64_t m,
                         std::int64_t n, std::complex<double>* a, std::int64_t lda, std::int64_t stride_a, double* s,
                         std::int64_t stride_s, std::complex<double>* u, std::int64_t ldu, std::int64_t stride_u,
                         std::complex<double>* vt, std::int64_t ldvt, std::int64_t stride_vt, double tolerance,
                         double* residual, std::int64_t batch_size, std::complex<double>* scratchpad,
                         std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});

// gesvda_batch, strided: as above, on buffers.
void gesvda_batch(sycl::queue& queue, sycl::buffer<std::int64_t, 1>& iparm, sycl::buffer<std::int64_t, 1>& irank,
                  std::int64_t m, std::int64_t n, sycl::buffer<float, 1>& a, std::int64_t lda, std::int64_t stride_a,
                  sycl::buffer<float, 1>& s, std::int64_t stride_s, sycl::buffer<float, 1>& u, std::int64_t ldu,
                  std::int64_t stride_u, sycl::buffer<float, 1>& vt, std::int64_t ldvt, std::int64_t stride_vt,
                  float tolerance, sycl::buffer<float, 1>& residual, std::int64_t batch_size,
                  sycl::buffer<float, 1>& scratchpad, std::int64_t scratchpad_size);
void gesvda_batch(sycl::queue& queue, sycl::buffer<std::int64_t, 1>& iparm, sycl::buffer<std::int64_t, 1>& irank,
                  std::int64_t m, std::int64_t n, sycl::buffer<double, 1>& a, std::int64_t lda, std::int64_t stride_a,
                  sycl::buffer<double, 1>& s, std::int64_t stride_s, sycl::buffer<double, 1>& u, std::int64_t ldu,
                  std::int64_t stride_u, sycl::buffer<double, 1>& vt, std::int64_t ldvt, std::int64_t stride_vt,
                  double tolerance, sycl::buffer<double, 1>& residual, std::int64_t batch_size,
                  sycl::buffer<double, 1>& scratchpad, std::int64_t scratchpad_size);
void gesvda_batch(sycl::queue& queue, sycl::buffer<std::int64_t, 1>& iparm, sycl::buffer<std::int64_t, 1>& irank,
                  std::int64_t m, std::int64_t n, sycl::buffer<std::complex<float>, 1>& a, std::int64_t lda,
                  std::int64_t stride_a, sycl::buffer<float, 1>& s, std::int64_t stride_s,
                  sycl::buffer<std::complex<float>, 1>& u, std::int64_t ldu, std::int64_t stride_u,
                  sycl::buffer<std::complex<float>, 1>& vt, std::int64_t ldvt, std::int64_t stride_vt, float tolerance,
                  sycl::buffer<float, 1>& residual, std::int64_t batch_size,
                  sycl::buffer<std::complex<float>, 1>& scratchpad, std::int64_t scratchpad_size);
void gesvda_batch(sycl::queue& queue, sycl::buffer<std::int64_t, 1>& iparm, sycl::buffer<std::int64_t, 1>& irank,
                  std::int64_t m, std::int64_t n, sycl::buffer<std::complex<double>, 1>& a, std::int64_t lda,
                  std::int64_t stride_a, sycl::buffer<double, 1>& s, std::int64_t stride_s,
                  sycl::buffer<std::complex<double>, 1>& u, std::int64_t ldu, std::int64_t stride_u,
                  sycl::buffer<std::complex<double>, 1>& vt, std::int64_t ldvt, std::int64_t stride_vt,
                  double tolerance, sycl::buffer<double, 1>& residual, std::int64_t batch_size,
                  sycl::buffer<std::complex<double>, 1>& scratchpad, std::int64_t scratchpad_size);

template <typename T, void* = element_check::any<T>::null> [[gnu::visibility("default")]]
std::int64_t gesvda_batch_scratchpad_size(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t lda,
                                          std::int64_t stride_a, std::int64_t stride_s, std::int64_t ldu,
                                          std::int64_t stride_u, std::int64_t ldvt, std::int64_t stride_vt,
                                          std::int64_t batch_size);

}  // namespace tavrin::qorv::lapack
#pragma GCC visibility pop
