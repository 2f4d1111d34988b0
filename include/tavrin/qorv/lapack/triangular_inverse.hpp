// Inverse of a triangular matrix (trtri), for T = float, double, std::complex<float> and std::complex<double>.
// Part of <tavrin/qorv/lapack.hpp>.
#pragma once

#include <complex>
#include <cstdint>
#include <vector>

#include <sycl/sycl.hpp>

#include <tavrin/qorv/types.hpp>

namespace tavrin::qorv::lapack {

// trtri: A := inv(A) in place, A n x n upper or lower triangular (uplo) with a unit or non-unit
// diagonal (diag), column-major; only that triangle is read and written (with a unit diagonal the
// diagonal is neither read nor written).
//   queue (1); uplo (2) upper or lower; diag (3) nonunit or unit; n (4) >= 0; a (5);
//   lda (6) >= max(1, n); scratchpad (7) of scratchpad_size (8) >= 1 elements (see
//   trtri_scratchpad_size): its first four bytes receive the 32-bit info value, the rest is unused.
// USM: a and scratchpad device-accessible USM of the queue's context (a must not be null, also for
//   n = 0); the work starts after deps. The call is synchronous: it returns once the inverse is
//   complete, with an already complete event.
// Buffers: one-dimensional buffers whose element 0 is A(1, 1) and the info slot; ordered against
//   other work by the runtime's tracking of the buffers. The call returns once the inverse is
//   complete. On a GPU the routine works through sub-buffers of them, so the runtime refuses a
//   caller's sub-buffer there (sycl::exception).
// Devices: a GPU inverts on the device (GPU BLAS levels, then a sub-group kernel on the 32 x 32
//   diagonal blocks); any other device waits for deps and runs the host LAPACK on the same memory.
// Failures: lapack::invalid_argument with info() = -position, checked in the order uplo, diag, n,
//   a, lda, scratchpad (when scratchpad_size is not 0), scratchpad_size, before anything is
//   submitted. An exactly zero diagonal element A(i, i) (non-unit only) throws
//   lapack::computation_error with info() = i and the text "A(i,i) is exactly zero.  The triangular
//   matrix is singular and its inverse can not be computed", once all work has completed; the
//   matrix then holds partial results. On a GPU, i is the smallest index among the 32-wide diagonal
//   blocks' reports, each block reporting its first zero in its processing order (upper: the
//   smallest index in the block, lower: the largest); the host LAPACK reports the smallest index.
#define QORV_TRTRI_DECLARE(T)                                                                                        \
  sycl::event trtri(sycl::queue& queue, uplo uplo, diag diag, std::int64_t n, T* a, std::int64_t lda, T* scratchpad, \
                    std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});                        \
  void trtri(sycl::queue& queue, uplo uplo, diag diag, std::int64_t n, sycl::buffer<T>& a, std::int64_t lda,         \
             sycl::buffer<T>& scratchpad, std::int64_t scratchpad_size);

QORV_TRTRI_DECLARE(float)
QORV_TRTRI_DECLARE(double)
QORV_TRTRI_DECLARE(std::complex<float>)
QORV_TRTRI_DECLARE(std::complex<double>)
#undef QORV_TRTRI_DECLARE

// Scratchpad trtri needs, in elements of T: 1 for every valid input. Checks, under the name
// "trtri_scratchpad_size": uplo (2), diag (3), n >= 0 (4), lda >= max(1, n) (5). Instantiated for
// the four element types only; name T explicitly.
template <typename T, void* = nullptr>
std::int64_t trtri_scratchpad_size(sycl::queue& queue, uplo uplo, diag diag, std::int64_t n, std::int64_t lda);

}  // namespace tavrin::qorv::lapack
