// gesv: solve A X = B for a general n x n matrix A through its LU factorization with partial
// pivoting, A = P * L * U (USM and buffer), and its scratchpad-size query. Part of
// <tavrin/qorv/lapack.hpp>.
//
// Conventions as in <tavrin/qorv/lapack/potrf.hpp>: plain overloads for the four element types,
// queries restricted to them, positions counting the queue as 1, argument errors thrown as
// lapack::invalid_argument with info() = -position before anything is submitted, waited for or
// logged.
//
// On a GPU, gesv is getrf followed by getrs on the caller's memory and scratchpad; on any other
// device the host LAPACK solves in place on the calling thread.
//
// ---------------------------------------------------------------------------------------------
// gesv:
//   queue            1  in      the device that computes.
//   n                2  in      order of A and rows of B; n >= 0.
//   nrhs             3  in      columns of B; nrhs >= 0.
//   a                4  in/out  n x n; not null (also when n is 0); on exit L (unit diagonal not
//                               stored) and U.
//   lda              5  in      lda >= max(1, n); lda * n within the 64-bit range.
//   ipiv             6  out     n pivots (1-based); not null.
//   b                7  in/out  n x nrhs; not null; on exit X.
//   ldb              8  in      ldb >= max(1, n); ldb * nrhs within the 64-bit range.
//   scratchpad       9  work    not null while scratchpad_size != 0.
//   scratchpad_size 10  in      at least gesv_scratchpad_size<T>(queue, n, nrhs, lda, ldb).
//   deps            11  in      (USM) events to wait for before starting.
// Buffers: each buffer must hold its operand's footprint ((cols - 1) * ld + rows elements; ipiv n
//   entries; the scratchpad scratchpad_size elements), else the operand's position is reported.
//   The scratchpad is viewed as its first scratchpad_size elements, which a GPU's getrf and getrs
//   view as 64-bit integers: there a float scratchpad_size must be even, or the runtime refuses the
//   view with sycl::exception (errc::invalid); a longer buffer is accepted.
// n = 0 or nrhs = 0: nothing is factored or written; the event completes when deps have.
// USM form: returns once the factorization is complete (its info has been read back); the event
//   completes when b holds X (on a non-GPU device it already does). Buffer form: returns once the
//   solve is submitted (later work on b is ordered by the runtime).
// Errors: n 2, nrhs 3, a 4, lda 5, ipiv 6, b 7, ldb 8, scratchpad 9, scratchpad_size 10;
//   computation_error "gesv" with info() = i when U(i,i) is exactly zero, detail text
//   "U(i,i) is exactly zero. The factorization has been completed, but the factor U is exactly
//   singular, so the solution could not be computed." (a and ipiv then hold the factorization,
//   b is unchanged); "host::gesv" for an argument the host LAPACK refuses.
//
// gesv_scratchpad_size<T>(queue, n, nrhs, lda, ldb): the larger of getrf's and getrs's needs,
//   at least one 8-byte slot. Errors: n 2, nrhs 3, lda 4, ldb 5 (function "gesv_scratchpad_size").
#pragma once

#include <complex>
#include <cstdint>
#include <type_traits>
#include <vector>

#include <sycl/sycl.hpp>

#include <tavrin/qorv/types.hpp>

#pragma GCC visibility push(default)

namespace tavrin::qorv::lapack {

// gesv: A X = B through A = P * L * U, the factors over a and ipiv; on USM pointers.
sycl::event gesv(sycl::queue& queue, std::int64_t n, std::int64_t nrhs, float* a, std::int64_t lda, std::int64_t* ipiv,
                 float* b, std::int64_t ldb, float* scratchpad, std::int64_t scratchpad_size,
                 const std::vector<sycl::event>& deps = {});
sycl::event gesv(sycl::queue& queue, std::int64_t n, std::int64_t nrhs, double* a, std::int64_t lda, std::int64_t* ipiv,
                 double* b, std::int64_t ldb, double* scratchpad, std::int64_t scratchpad_size,
                 const std::vector<sycl::event>& deps = {});
sycl::event gesv(sycl::queue& queue, std::int64_t n, std::int64_t nrhs, std::complex<float>* a, std::int64_t lda,
                 std::int64_t* ipiv, std::complex<float>* b, std::int64_t ldb, std::complex<float>* scratchpad,
                 std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
sycl::event gesv(sycl::queue& queue, std::int64_t n, std::int64_t nrhs, std::complex<double>* a, std::int64_t lda,
                 std::int64_t* ipiv, std::complex<double>* b, std::int64_t ldb, std::complex<double>* scratchpad,
                 std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});

// gesv: as above, on buffers.
void gesv(sycl::queue& queue, std::int64_t n, std::int64_t nrhs, sycl::buffer<float, 1>& a, std::int64_t lda,
          sycl::buffer<std::int64_t, 1>& ipiv, sycl::buffer<float, 1>& b, std::int64_t ldb,
          sycl::buffer<float, 1>& scratchpad, std::int64_t scratchpad_size);
void gesv(sycl::queue& queue, std::int64_t n, std::int64_t nrhs, sycl::buffer<double, 1>& a, std::int64_t lda,
          sycl::buffer<std::int64_t, 1>& ipiv, sycl::buffer<double, 1>& b, std::int64_t ldb,
          sycl::buffer<double, 1>& scratchpad, std::int64_t scratchpad_size);
void gesv(sycl::queue& queue, std::int64_t n, std::int64_t nrhs, sycl::buffer<std::complex<float>, 1>& a,
          std::int64_t lda, sycl::buffer<std::int64_t, 1>& ipiv, sycl::buffer<std::complex<float>, 1>& b,
          std::int64_t ldb, sycl::buffer<std::complex<float>, 1>& scratchpad, std::int64_t scratchpad_size);
void gesv(sycl::queue& queue, std::int64_t n, std::int64_t nrhs, sycl::buffer<std::complex<double>, 1>& a,
          std::int64_t lda, sycl::buffer<std::int64_t, 1>& ipiv, sycl::buffer<std::complex<double>, 1>& b,
          std::int64_t ldb, sycl::buffer<std::complex<double>, 1>& scratchpad, std::int64_t scratchpad_size);

template <typename T, void* = element_check::any<T>::null> [[gnu::visibility("default")]]
std::int64_t gesv_scratchpad_size(sycl::queue& queue, std::int64_t n, std::int64_t nrhs, std::int64_t lda,
                                  std::int64_t ldb);

}  // namespace tavrin::qorv::lapack
#pragma GCC visibility pop
