// Cholesky factorization of one symmetric (float, double) or Hermitian (std::complex<float>,
// std::complex<double>) positive definite matrix: potrf and its scratchpad query. Part of
// <tavrin/qorv/lapack.hpp>. Matrices are column-major; sizes are std::int64_t.
//
// What is computed. uplo upper: A = U^H * U, the upper triangle of a is read and overwritten by U;
// uplo lower: A = L * L^H, the lower triangle read and overwritten by L. The other strict triangle
// is never touched. For complex types the imaginary parts of the diagonal are ignored on input and
// written as 0.
//
// Memory models. The USM overload takes device-accessible pointers (device or shared USM of the
// queue's context), starts after every event of deps and returns an event. The buffer overload
// takes one-dimensional buffers and returns nothing. Both return only when the factorization has
// finished and its info value has been read back: the USM event is then complete (for n = 0 it is
// an event that completes after deps), and buffer results are visible through accessors requested
// afterwards. On a CPU device the host LAPACK factors the matrix in place after deps; on a GPU the
// library's blocked algorithm does.
//
// Scratchpad. One element of T is enough for every n (potrf_scratchpad_size answers 1); the call
// keeps a 32-bit info value in the scratchpad's first four bytes and touches nothing else of it.
//
// Failures. An illegal argument throws lapack::invalid_argument whose info() is minus its position
// (the queue being parameter 1) and whose text names the parameter: uplo 2 (not upper or lower),
// n 3 (negative), a 4 (null pointer), lda 5 (below max(1, n)), scratchpad 6 (null while
// scratchpad_size is not 0), scratchpad_size 7 (below 1); the first failing check in that order
// wins, and nothing has been submitted. When the leading minor of order i is not positive (a
// pivot that is zero, negative or NaN) potrf throws lapack::computation_error with info() = i and
// the text "Leading principal minor of order i is not positive, and the factorization could not be
// completed."; columns before i hold the factor, the rest of the triangle is unspecified.
#pragma once

#include <complex>
#include <cstdint>
#include <vector>

#include <sycl/sycl.hpp>

#include <tavrin/qorv/types.hpp>

namespace tavrin::qorv::lapack {

#define QORV_CHOLESKY_DECLARE(T)                                                                                 \
  /* Factors the n x n matrix a (lda >= max(1, n)) in place; scratchpad holds scratchpad_size >= 1 elements. */ \
  sycl::event potrf(sycl::queue& queue, uplo upper_lower, std::int64_t n, T* a, std::int64_t lda, T* scratchpad,  \
                    std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});                    \
  void potrf(sycl::queue& queue, uplo upper_lower, std::int64_t n, sycl::buffer<T>& a, std::int64_t lda,          \
             sycl::buffer<T>& scratchpad, std::int64_t scratchpad_size);

QORV_CHOLESKY_DECLARE(float)
QORV_CHOLESKY_DECLARE(double)
QORV_CHOLESKY_DECLARE(std::complex<float>)
QORV_CHOLESKY_DECLARE(std::complex<double>)
#undef QORV_CHOLESKY_DECLARE

// Scratchpad elements of T that potrf needs: 1 for every queue and size. Checks its arguments:
// uplo (position 2), n < 0 (3), lda < max(1, n) (4), throwing lapack::invalid_argument for
// "potrf_scratchpad_size". Instantiated for the four element types only.
template <typename T>
std::int64_t potrf_scratchpad_size(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::int64_t lda);

}  // namespace tavrin::qorv::lapack
