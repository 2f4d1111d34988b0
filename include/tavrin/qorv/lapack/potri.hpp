// potri: inverse of a symmetric (float, double) or Hermitian (std::complex<float>,
// std::complex<double>) positive definite matrix from its Cholesky factor, and its scratchpad-size
// query. Part of <tavrin/qorv/lapack.hpp>.
//
// Conventions as in <tavrin/qorv/lapack/potrf.hpp>: plain overloads for the four element types,
// the query restricted to them, positions counting the queue as 1, argument errors thrown as
// lapack::invalid_argument with info() = -position and the parameter's name.
//
// potri: on entry the triangle of a that uplo names holds the factor U (upper: A = U^H * U) or L
// (lower: A = L * L^H) as potrf leaves it; on return that triangle holds the same triangle of
// inv(A). The other triangle, and rows n .. lda-1 of every column, are neither read nor written.
//   queue            1  in      the device that computes.
//   uplo             2  in      upper or lower.
//   n                3  in      order of A; n >= 0 (n = 0 computes nothing).
//   a                4  in/out  n x n, column-major; not null.
//   lda              5  in      lda >= max(1, n).
//   scratchpad       6  work    scratchpad_size elements of T; not null while scratchpad_size != 0.
//   scratchpad_size  7  in      at least potri_scratchpad_size<T> (1).
//   deps             8  in      (USM) events to wait for before starting.
// Scratchpad: the 32-bit info value in its first four bytes.
// Memory models: USM pointers start after deps; buffers are ordered after their earlier users by
//   the runtime. Both forms are synchronous: they return when the inverse is in place (the USM
//   event has completed).
// Errors: uplo 2, n 3, a 4, lda 5, scratchpad 6, scratchpad_size 7, the first in that order. An
//   exactly zero diagonal element i (1-based) of the factor throws lapack::computation_error with
//   info() = i and the detail "the (i,i) element of the factor U or L is zero, and the inverse could
//   not be computed."; the triangle's contents are then not meaningful. A buffer shorter than the
//   matrix's footprint, (n - 1) * lda + n elements, is refused as a (4), and an empty scratchpad
//   buffer as scratchpad (6), on every device.
//
// potri_scratchpad_size<T>(queue, uplo, n, lda): 1, for both memory models. Checks, under the name
//   "potri_scratchpad_size": uplo 2, n 3 (negative), lda 4 (below max(1, n)).
#pragma once

#include <complex>
#include <cstdint>
#include <type_traits>
#include <vector>

#include <sycl/sycl.hpp>

#include <tavrin/qorv/types.hpp>

#pragma GCC visibility push(default)

namespace tavrin::qorv::lapack {

// potri: A := inv(A) from the Cholesky factor of potrf; on USM pointers.
sycl::event potri(sycl::queue& queue, uplo upper_lower, std::int64_t n, float* a, std::int64_t lda, float* scratchpad,
                  std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
sycl::event potri(sycl::queue& queue, uplo upper_lower, std::int64_t n, double* a, std::int64_t lda, double* scratchpad,
                  std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
sycl::event potri(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::complex<float>* a, std::int64_t lda,
                  std::complex<float>* scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps = {});
sycl::event potri(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::complex<double>* a, std::int64_t lda,
                  std::complex<double>* scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps = {});

// potri: as above, on buffers.
void potri(sycl::queue& queue, uplo upper_lower, std::int64_t n, sycl::buffer<float>& a, std::int64_t lda,
           sycl::buffer<float>& scratchpad, std::int64_t scratchpad_size);
void potri(sycl::queue& queue, uplo upper_lower, std::int64_t n, sycl::buffer<double>& a, std::int64_t lda,
           sycl::buffer<double>& scratchpad, std::int64_t scratchpad_size);
void potri(sycl::queue& queue, uplo upper_lower, std::int64_t n, sycl::buffer<std::complex<float>>& a, std::int64_t lda,
           sycl::buffer<std::complex<float>>& scratchpad, std::int64_t scratchpad_size);
void potri(sycl::queue& queue, uplo upper_lower, std::int64_t n, sycl::buffer<std::complex<double>>& a,
           std::int64_t lda, sycl::buffer<std::complex<double>>& scratchpad, std::int64_t scratchpad_size);

template <typename T, void* = element_check::any<T>::null> [[gnu::visibility("default")]]
std::int64_t potri_scratchpad_size(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::int64_t lda);

}  // namespace tavrin::qorv::lapack
#pragma GCC visibility pop
