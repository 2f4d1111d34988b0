// gesvd: singular value decomposition, A = U * diag(s) * V^H, of one general matrix (float, double,
// std::complex<float>, std::complex<double>), and its scratchpad-size query. Part of
// <tavrin/qorv/lapack.hpp>.
//
// Every routine is a set of plain overloads, one per element type; the query is a template over T
// (name T explicitly). Matrices are column-major; sizes are std::int64_t; R is the real type of T;
// k = min(m, n). Positions count the queue as parameter 1; an argument error throws
// lapack::invalid_argument whose info() is minus its position, before anything is submitted.
//
// What is computed, as LAPACK's xGESVD: the k singular values in s in descending order; jobu and
// jobvt choose the columns of U and rows of V^H (jobsvd::A all, S the first k, O the first k written
// over a, N none); a is destroyed.
//
// Memory models. USM overloads take device-accessible pointers of the queue's context, start after
// every event of deps and return an event that completes when every output (and the scratchpad's info
// value) is in place. On a CPU device the host LAPACK runs in a host task on the caller's memory and
// the call returns at once; on any other device it runs on a pinned host copy and the call returns
// only when the results are back, having written nothing but the outputs' result elements: rows of u
// and vt below the matrices and padding rows keep their contents. Buffer overloads return at once;
// results are visible through accessors requested afterwards. A null pointer is accepted only for an
// operand of which nothing is read or written; a buffer must hold the operand's footprint
// ((cols - 1) * ld + rows elements).
//
// ---------------------------------------------------------------------------------------------
// gesvd: one matrix.
//   queue            1  in      the device that computes.
//   jobu             2  in      A, S, O or N.
//   jobvt            3  in      A, S, O or N; not O together with jobu O.
//   m                4  in      rows of A; m >= 0.
//   n                5  in      columns of A; n >= 0.
//   a                6  in/out  m x n, leading dimension lda; destroyed (or U / V^H with O).
//   lda              7  in      lda >= max(1, m).
//   s                8  out     k reals, descending.
//   u                9  out     m x m (jobu A) or m x k (S), else not referenced.
//   ldu             10  in      ldu >= 1, >= m for jobu A or S.
//   vt              11  out     n x n (jobvt A) or k x n (S), else not referenced.
//   ldvt            12  in      ldvt >= 1, >= n for jobvt A, >= k for S.
//   scratchpad      13  work    scratchpad_size elements of T.
//   scratchpad_size 14  in      at least gesvd_scratchpad_size<T>.
//   deps            15  in      (USM) events to wait for before starting.
// Scratchpad: the host routine's work array (its workspace query, at least one element), for the
//   complex types the 5k reals of rwork, then one 64-bit info value on an 8-byte boundary. A buffer
//   scratchpad must hold exactly scratchpad_size elements (an even count for float), else
//   sycl::exception (errc::invalid) before anything is submitted.
// Errors: the option and size checks in LAPACK's order first, then each operand against what the
//   routine touches of it (null, or a buffer shorter than its footprint, or a footprint that no
//   memory can hold), then the scratchpad (a short one is blamed on position 13); nothing has been
//   submitted. A decomposition that does not converge (LAPACK's info > 0: that many superdiagonals of
//   the intermediate bidiagonal form did not converge to zero) is a lapack::computation_error with
//   that info(): thrown by the call where it waits for the result (USM on a non-CPU device, after
//   the outputs are back), otherwise delivered to the queue's asynchronous handler. The scratchpad
//   then holds the unconverged superdiagonal where LAPACK leaves it: elements 1 to k - 1 of the work
//   array (complex types: the first k - 1 reals of rwork), on every device. host_bad_alloc
//   when the pinned host copy cannot be had.
//
// gesvd_scratchpad_size<T>(queue, jobu, jobvt, m, n, lda, ldu, ldvt): the smallest scratchpad_size
//   the routine accepts (at least 1), the same on every device and for both memory models. Nothing
//   is checked.
#pragma once

#include <complex>
#include <cstdint>
#include <vector>

#include <sycl/sycl.hpp>

#include <tavrin/qorv/types.hpp>

#pragma GCC visibility push(default)

namespace tavrin::qorv::lapack {

// gesvd: A = U * diag(s) * V^H of one m x n matrix; on USM pointers.
sycl::event gesvd(sycl::queue& queue, jobsvd jobu, jobsvd jobvt, std::int64_t m, std::int64_t n, float* a,
                  std::int64_t lda, float* s, float* u, std::int64_t ldu, float* vt, std::int64_t ldvt,
                  float* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
sycl::event gesvd(sycl::queue& queue, jobsvd jobu, jobsvd jobvt, std::int64_t m, std::int64_t n, double* a,
                  std::int64_t lda, double* s, double* u, std::int64_t ldu, double* vt, std::int64_t ldvt,
                  double* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
sycl::event gesvd(sycl::queue& queue, jobsvd jobu, jobsvd jobvt, std::int64_t m, std::int64_t n, std::complex<float>* a,
                  std::int64_t lda, float* s, std::complex<float>* u, std::int64_t ldu, std::complex<float>* vt,
                  std::int64_t ldvt, std::complex<float>* scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps = {});
sycl::event gesvd(sycl::queue& queue, jobsvd jobu, jobsvd jobvt, std::int64_t m, std::int64_t n,
                  std::complex<double>* a, std::int64_t lda, double* s, std::complex<double>* u, std::int64_t ldu,
                  std::complex<double>* vt, std::int64_t ldvt, std::complex<double>* scratchpad,
                  std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});

// gesvd: as above, on buffers.
void gesvd(sycl::queue& queue, jobsvd jobu, jobsvd jobvt, std::int64_t m, std::int64_t n, sycl::buffer<float, 1>& a,
           std::int64_t lda, sycl::buffer<float, 1>& s, sycl::buffer<float, 1>& u, std::int64_t ldu,
           sycl::buffer<float, 1>& vt, std::int64_t ldvt, sycl::buffer<float, 1>& scratchpad,
           std::int64_t scratchpad_size);
void gesvd(sycl::queue& queue, jobsvd jobu, jobsvd jobvt, std::int64_t m, std::int64_t n, sycl::buffer<double, 1>& a,
           std::int64_t lda, sycl::buffer<double, 1>& s, sycl::buffer<double, 1>& u, std::int64_t ldu,
           sycl::buffer<double, 1>& vt, std::int64_t ldvt, sycl::buffer<double, 1>& scratchpad,
           std::int64_t scratchpad_size);
void gesvd(sycl::queue& queue, jobsvd jobu, jobsvd jobvt, std::int64_t m, std::int64_t n,
           sycl::buffer<std::complex<float>, 1>& a, std::int64_t lda, sycl::buffer<float, 1>& s,
           sycl::buffer<std::complex<float>, 1>& u, std::int64_t ldu, sycl::buffer<std::complex<float>, 1>& vt,
           std::int64_t ldvt, sycl::buffer<std::complex<float>, 1>& scratchpad, std::int64_t scratchpad_size);
void gesvd(sycl::queue& queue, jobsvd jobu, jobsvd jobvt, std::int64_t m, std::int64_t n,
           sycl::buffer<std::complex<double>, 1>& a, std::int64_t lda, sycl::buffer<double, 1>& s,
           sycl::buffer<std::complex<double>, 1>& u, std::int64_t ldu, sycl::buffer<std::complex<double>, 1>& vt,
           std::int64_t ldvt, sycl::buffer<std::complex<double>, 1>& scratchpad, std::int64_t scratchpad_size);

template <typename T, void* = element_check::any<T>::null> [[gnu::visibility("default")]]
std::int64_t gesvd_scratchpad_size(sycl::queue& queue, jobsvd jobu, jobsvd jobvt, std::int64_t m, std::int64_t n,
                                   std::int64_t lda, std::int64_t ldu, std::int64_t ldvt);

}  // namespace tavrin::qorv::lapack
#pragma GCC visibility pop
