// Reduction of one real symmetric (float, double: sytrd) or complex Hermitian (std::complex<float>,
// std::complex<double>: hetrd) matrix to real symmetric tridiagonal form, and the implicit QL/QR
// iteration on a symmetric tridiagonal matrix (steqr, all four types), with their scratchpad
// queries. Part of <tavrin/qorv/lapack.hpp>. Matrices are column-major; sizes are std::int64_t.
//
// What is computed. sytrd/hetrd: Q^H * A * Q = T tridiagonal, Q orthogonal or unitary; the triangle
// named by uplo is overwritten by T and the Householder vectors that, with tau, represent Q (LAPACK's
// storage); d receives the diagonal and e the off-diagonal of T. steqr: all eigenvalues of the
// tridiagonal matrix (d diagonal, e off-diagonal) into d, ascending, e destroyed; compz vectors: z
// holds on entry the Q of a reduction and receives the eigenvectors of the reduced matrix; compz
// initvectors: z receives the eigenvectors of the tridiagonal matrix; compz novectors: z is not
// referenced. Only the leading n rows of each column of z are written.
//
// Per argument (position counts the queue as 1):
//   sytrd, hetrd: uplo (2) in upper or lower; n (3) in, >= 0; a (4) in/out lda x n, at least lda*n
//     elements; lda (5) in, >= max(1, n); d (6) out n reals; e (7) out n - 1 reals; tau (8) out n - 1
//     elements; scratchpad (9), scratchpad_size (10) at least <routine>_scratchpad_size.
//   steqr: compz (2) in novectors, vectors or initvectors; n (3) in, >= 0; d (4) in/out n reals; e (5)
//     in/out n - 1 reals; z (6) in/out ldz x n (vectors, initvectors), at least ldz*n elements; ldz
//     (7) in, >= 1, and >= n with eigenvectors; scratchpad (8), scratchpad_size (9) at least
//     steqr_scratchpad_size.
//
// Memory models. USM overloads take device-accessible pointers of the queue's context, start after
// deps and return an event; buffer overloads take one-dimensional buffers and return nothing. On a
// CPU device the host LAPACK runs in a host task on the caller's memory and the USM call returns at
// once; on any other device a USM call computes on a pinned host copy and returns once the results
// are back (for n = 0 it only clears the info slot), and a buffer call runs the host LAPACK in a host
// task on host accessors.
//
// Scratchpad. sytrd/hetrd: the host LAPACK's optimal work, then one 64-bit info slot on an 8-byte
// boundary. steqr: 2n - 2 reals of work with eigenvectors (none otherwise), then the info slot. A
// buffer scratchpad must hold exactly scratchpad_size elements (an even count for float), else
// sycl::exception (errc::invalid) before anything is submitted.
//
// Failures. An illegal argument throws lapack::invalid_argument whose info() is minus its position,
// checked in the order of the list above, then the operands (a null pointer or a buffer too short for
// what the routine touches, named in the message), then the scratchpad size; nothing has been allocated
// or submitted. host_bad_alloc when the pinned host copy cannot be had. sytrd and hetrd have no
// computation error. When steqr does not converge (LAPACK info = i > 0: i off-diagonal elements did
// not reach zero) it throws lapack::computation_error with info() = i: at once on a USM call on a
// device that is not a CPU, and otherwise from a host task, so that it reaches the queue's
// asynchronous handler.
#pragma once

#include <complex>
#include <cstdint>
#include <vector>

#include <sycl/sycl.hpp>

#include <tavrin/qorv/types.hpp>

namespace tavrin::qorv::lapack {

#define QORV_TRIDIAGONAL_DECLARE(name, T, R)                                                                       \
  sycl::event name(sycl::queue& queue, uplo upper_lower, std::int64_t n, T* a, std::int64_t lda, R* d, R* e, T* tau, \
                   T* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});       \
  void name(sycl::queue& queue, uplo upper_lower, std::int64_t n, sycl::buffer<T>& a, std::int64_t lda,            \
            sycl::buffer<R>& d, sycl::buffer<R>& e, sycl::buffer<T>& tau, sycl::buffer<T>& scratchpad,            \
            std::int64_t scratchpad_size);
#define QORV_STEQR_DECLARE(T, R)                                                                                   \
  sycl::event steqr(sycl::queue& queue, compz compz, std::int64_t n, R* d, R* e, T* z, std::int64_t ldz,           \
                    T* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});      \
  void steqr(sycl::queue& queue, compz compz, std::int64_t n, sycl::buffer<R>& d, sycl::buffer<R>& e,              \
             sycl::buffer<T>& z, std::int64_t ldz, sycl::buffer<T>& scratchpad, std::int64_t scratchpad_size);

QORV_TRIDIAGONAL_DECLARE(sytrd, float, float)
QORV_TRIDIAGONAL_DECLARE(sytrd, double, double)
QORV_TRIDIAGONAL_DECLARE(hetrd, std::complex<float>, float)
QORV_TRIDIAGONAL_DECLARE(hetrd, std::complex<double>, double)
QORV_STEQR_DECLARE(float, float)
QORV_STEQR_DECLARE(double, double)
QORV_STEQR_DECLARE(std::complex<float>, float)
QORV_STEQR_DECLARE(std::complex<double>, double)
#undef QORV_TRIDIAGONAL_DECLARE
#undef QORV_STEQR_DECLARE

// Scratchpad elements of T that a call needs on either memory model, for every queue (sytrd: float,
// double; hetrd: the complex types; steqr: all four). The arguments are not checked; steqr's answer
// does not depend on ldz.
template <typename T>
std::int64_t sytrd_scratchpad_size(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::int64_t lda);
template <typename T>
std::int64_t hetrd_scratchpad_size(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::int64_t lda);
template <typename T>
std::int64_t steqr_scratchpad_size(sycl::queue& queue, compz compz, std::int64_t n, std::int64_t ldz);

}  // namespace tavrin::qorv::lapack
