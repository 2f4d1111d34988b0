// Inverse of a symmetric or Hermitian positive definite matrix from its Cholesky factor (potri), for T = float, double, std::complex<float> and std::complex<double>.
// Part of <tavrin/qorv/lapack.hpp>.
//
// On entry the triangle of the n x n column-major matrix a that upper_lower names holds the factor
// U (upper: A = U^H * U) or L (lower: A = L * L^H) as potrf leaves it; on return that triangle
// holds the same triangle of inv(A). The other triangle, and rows n .. lda-1 of every column, are
// neither read nor written.
//
// Parameters, by position (the queue is 1): upper_lower 2 (upper or lower), n 3 (n >= 0), a 4,
// lda 5 (lda >= max(1, n)), scratchpad 6, scratchpad_size 7 (in elements of T, at least what
// potri_scratchpad_size answers: 1). The routine keeps its 32-bit info value in the scratchpad's
// first four bytes.
//
// Memory models. The USM overloads take device-accessible pointers (device or shared USM of the
// queue's context) for a and scratchpad and start after every event of deps. The buffer overloads
// take one-dimensional buffers holding the whole matrix and the scratchpad; their work is ordered
// after earlier users of the buffers by the runtime. Both forms are synchronous: they return when
// the inverse is in place (the USM event has completed). n = 0 computes nothing.
//
// Failures. An illegal argument throws lapack::invalid_argument whose info() is minus its position
// and whose text names the parameter; the first one in the order above is reported. An exactly zero
// diagonal element i (1-based) of the factor throws lapack::computation_error with info() = i and
// the detail "the (i,i) element of the factor U or L is zero, and the inverse could not be
// computed."; the triangle's contents are then not meaningful. A buffer that is too short for the
// matrix (or a scratchpad buffer of fewer than four bytes on a GPU) is refused by the runtime with
// sycl::exception.
#pragma once

#include <complex>
#include <cstdint>
#include <vector>

#include <sycl/sycl.hpp>

#include <tavrin/qorv/types.hpp>

namespace tavrin::qorv::lapack {

#define QORV_POTRI_DECLARE(T)                                                                                    \
  sycl::event potri(sycl::queue& queue, uplo upper_lower, std::int64_t n, T* a, std::int64_t lda, T* scratchpad, \
                    std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});                   \
  void potri(sycl::queue& queue, uplo upper_lower, std::int64_t n, sycl::buffer<T>& a, std::int64_t lda,        \
             sycl::buffer<T>& scratchpad, std::int64_t scratchpad_size);

QORV_POTRI_DECLARE(float)
QORV_POTRI_DECLARE(double)
QORV_POTRI_DECLARE(std::complex<float>)
QORV_POTRI_DECLARE(std::complex<double>)
#undef QORV_POTRI_DECLARE

// Scratchpad size of potri in elements of T, for both memory models: 1. Throws
// lapack::invalid_argument (routine "potri_scratchpad_size") for upper_lower not upper or lower
// (position 2), n < 0 (3) and lda < max(1, n) (4). Instantiated for the four element types only.
template <typename T, void* = nullptr>
std::int64_t potri_scratchpad_size(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::int64_t lda);

}  // namespace tavrin::qorv::lapack
