// trtri: inverse of a triangular matrix, and its scratchpad-size query. Part of
// <tavrin/qorv/lapack.hpp>.
//
// Conventions as in <tavrin/qorv/lapack/potrf.hpp>: plain overloads for the four element types,
// the query restricted to them, positions counting the queue as 1, argument errors thrown as
// lapack::invalid_argument with info() = -position before anything is submitted.
//
// trtri: A := inv(A) in place, A n x n upper or lower triangular with a unit or non-unit diagonal,
// column-major; only that triangle is read and written (with a unit diagonal the diagonal is
// neither read nor written).
//   queue            1  in      the device that computes.
//   uplo             2  in      upper or lower.
//   diag             3  in      nonunit or unit.
//   n                4  in      order of A; n >= 0.
//   a                5  in/out  n x n; not null, also for n = 0 (USM); on exit the inverse.
//   lda              6  in      lda >= max(1, n).
//   scratchpad       7  work    scratchpad_size elements of T; not null while scratchpad_size != 0.
//   scratchpad_size  8  in      at least trtri_scratchpad_size<T> (1).
//   deps             9  in      (USM) events to wait for before starting.
// Scratchpad: its first four bytes receive the 32-bit info value; the rest is unused.
// Memory models: USM pointers are device-accessible USM of the queue's context and the work starts
//   after deps; the call is synchronous and returns an already complete event. Buffers: element 0
//   is A(1, 1) and the info slot; ordered against other work by the runtime, and the call returns
//   once the inverse is complete. A caller's sub-buffers serve on every device: the routine cuts
//   none of its own from them (a sub-buffer of a sub-buffer, which SYCL refuses).
// Devices: a GPU inverts on the device (GPU BLAS levels, then a sub-group kernel on the 32 x 32
//   diagonal blocks); any other device waits for deps and runs the host LAPACK on the same memory.
// Errors: uplo 2, diag 3, n 4, a 5, lda 6, scratchpad 7 (when scratchpad_size is not 0),
//   scratchpad_size 8, in that order. An exactly zero diagonal element A(i, i) (non-unit only)
//   throws lapack::computation_error with info() = i and the text "A(i,i) is exactly zero.  The
//   triangular matrix is singular and its inverse can not be computed", once all work has
//   completed; the matrix then holds partial results. On a GPU, i is the smallest index among the
//   32-wide diagonal blocks' reports, each block reporting its first zero in its processing order
//   (upper: the smallest index in the block, lower: the largest); the host LAPACK reports the
//   smallest index.
//
// trtri_scratchpad_size<T>(queue, uplo, diag, n, lda): 1 for every valid input. Checks, under the
//   name "trtri_scratchpad_size": uplo 2, diag 3, n >= 0 4, lda >= max(1, n) 5.
#pragma once

#include <complex>
#include <cstdint>
#include <type_traits>
#include <vector>

#include <sycl/sycl.hpp>

#include <tavrin/qorv/types.hpp>

#pragma GCC visibility push(default)

namespace tavrin::qorv::lapack {

// trtri: A := inv(A) of a triangular matrix; on USM pointers.
sycl::event trtri(sycl::queue& queue, uplo uplo, diag diag, std::int64_t n, float* a, std::int64_t lda,
                  float* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
sycl::event trtri(sycl::queue& queue, uplo uplo, diag diag, std::int64_t n, double* a, std::int64_t lda,
                  double* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
sycl::event trtri(sycl::queue& queue, uplo uplo, diag diag, std::int64_t n, std::complex<float>* a, std::int64_t lda,
                  std::complex<float>* scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps = {});
sycl::event trtri(sycl::queue& queue, uplo uplo, diag diag, std::int64_t n, std::complex<double>* a, std::int64_t lda,
                  std::complex<double>* scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps = {});

// trtri: as above, on buffers.
void trtri(sycl::queue& queue, uplo uplo, diag diag, std::int64_t n, sycl::buffer<float>& a, std::int64_t lda,
           sycl::buffer<float>& scratchpad, std::int64_t scratchpad_size);
void trtri(sycl::queue& queue, uplo uplo, diag diag, std::int64_t n, sycl::buffer<double>& a, std::int64_t lda,
           sycl::buffer<double>& scratchpad, std::int64_t scratchpad_size);
void trtri(sycl::queue& queue, uplo uplo, diag diag, std::int64_t n, sycl::buffer<std::complex<float>>& a,
           std::int64_t lda, sycl::buffer<std::complex<float>>& scratchpad, std::int64_t scratchpad_size);
void trtri(sycl::queue& queue, uplo uplo, diag diag, std::int64_t n, sycl::buffer<std::complex<double>>& a,
           std::int64_t lda, sycl::buffer<std::complex<double>>& scratchpad, std::int64_t scratchpad_size);

template <typename T, void* = element_check::any<T>::null> [[gnu::visibility("default")]]
std::int64_t trtri_scratchpad_size(sycl::queue& queue, uplo uplo, diag diag, std::int64_t n, std::int64_t lda);

}  // namespace tavrin::qorv::lapack
#pragma GCC visibility pop
