// sytrd (float, double), hetrd (std::complex<float>, std::complex<double>): reduction of one real
// symmetric or complex Hermitian matrix to real symmetric tridiagonal form, and their
// scratchpad-size queries. Part of <tavrin/qorv/lapack.hpp>.
//
// Every routine is a set of plain overloads, one per element type; every query is a template over
// T (name T explicitly). Matrices are column-major; sizes are std::int64_t; R is the real type of
// T. Positions count the queue as parameter 1; an argument error throws lapack::invalid_argument
// whose info() is minus its position, before anything is allocated or submitted.
//
// What is computed: Q^H * A * Q = T tridiagonal, Q orthogonal or unitary; the triangle named by uplo
// is overwritten by T and the Householder vectors that, with tau, represent Q (LAPACK's storage); d
// receives the diagonal and e the off-diagonal of T. orgtr / ungtr form Q, ormtr / unmtr apply it.
//
// Memory models. USM overloads take device-accessible pointers of the queue's context, start after
// deps and return an event; buffer overloads take one-dimensional buffers and return nothing. On a
// CPU device the host LAPACK runs in a host task on the caller's memory and the USM call returns at
// once; on any other device a USM call computes on a pinned host copy and returns once the results
// are back (for n = 0 it only clears the info slot), and a buffer call runs the host LAPACK in a
// host task on host accessors.
//
// ---------------------------------------------------------------------------------------------
// sytrd, hetrd: one matrix.
//   queue            1  in      the device that computes.
//   upper_lower      2  in      upper or lower.
//   n                3  in      order of A; n >= 0.
//   a                4  in/out  lda x n, at least lda*n elements; on exit T and the reflectors.
//   lda              5  in      lda >= max(1, n).
//   d                6  out     n reals: the diagonal of T.
//   e                7  out     n - 1 reals: the off-diagonal of T.
//   tau              8  out     n - 1 reflector factors.
//   scratchpad       9  work    scratchpad_size elements of T.
//   scratchpad_size 10  in      at least sytrd_scratchpad_size<T> (hetrd_...).
//   deps            11  in      (USM) events to wait for before starting.
// Scratchpad: the host LAPACK's optimal work, then one 64-bit info slot on an 8-byte boundary. A
//   buffer scratchpad must hold exactly scratchpad_size elements (an even count for float): a
//   shorter one is blamed on position 9, a longer or odd one gives sycl::exception (errc::invalid);
//   either before anything is submitted.
//   A USM call off a CPU device solves on a pinned host copy that holds the work: its scratchpad is
//   the info slot alone, from element 0.
// Errors: uplo 2, n 3, lda 5, then the operands (a null pointer or a buffer too short for what the
//   routine touches, named in the message), then the scratchpad size; nothing has been allocated or
//   submitted. host_bad_alloc when the pinned host copy cannot be had. There is no computation
//   error.
//
// sytrd_scratchpad_size<T> (float, double), hetrd_scratchpad_size<T> (complex types)(queue,
//   upper_lower, n, lda): elements of T that a call needs on either memory model, for every queue.
//   The arguments are not checked.
#pragma once

#include <complex>
#include <cstdint>
#include <vector>

#include <sycl/sycl.hpp>

#include <tavrin/qorv/types.hpp>

#pragma GCC visibility push(default)

namespace tavrin::qorv::lapack {

// sytrd and hetrd: A = Q * T * Q^H, T real symmetric tridiagonal (d, e), Q as reflectors and tau; on USM pointers.
sycl::event sytrd(sycl::queue& queue, uplo upper_lower, std::int64_t n, float* a, std::int64_t lda, float* d, float* e,
                  float* tau, float* scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps = {});
sycl::event sytrd(sycl::queue& queue, uplo upper_lower, std::int64_t n, double* a, std::int64_t lda, double* d,
                  double* e, double* tau, double* scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps = {});
sycl::event hetrd(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::complex<float>* a, std::int64_t lda,
                  float* d, float* e, std::complex<float>* tau, std::complex<float>* scratchpad,
                  std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
sycl::event hetrd(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::complex<double>* a, std::int64_t lda,
                  double* d, double* e, std::complex<double>* tau, std::complex<double>* scratchpad,
                  std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});

// sytrd and hetrd: as above, on buffers.
void sytrd(sycl::queue& queue, uplo upper_lower, std::int64_t n, sycl::buffer<float>& a, std::int64_t lda,
           sycl::buffer<float>& d, sycl::buffer<float>& e, sycl::buffer<float>& tau, sycl::buffer<float>& scratchpad,
           std::int64_t scratchpad_size);
void sytrd(sycl::queue& queue, uplo upper_lower, std::int64_t n, sycl::buffer<double>& a, std::int64_t lda,
           sycl::buffer<double>& d, sycl::buffer<double>& e, sycl::buffer<double>& tau,
           sycl::buffer<double>& scratchpad, std::int64_t scratchpad_size);
void hetrd(sycl::queue& queue, uplo upper_lower, std::int64_t n, sycl::buffer<std::complex<float>>& a, std::int64_t lda,
           sycl::buffer<float>& d, sycl::buffer<float>& e, sycl::buffer<std::complex<float>>& tau,
           sycl::buffer<std::complex<float>>& scratchpad, std::int64_t scratchpad_size);
void hetrd(sycl::queue& queue, uplo upper_lower, std::int64_t n, sycl::buffer<std::complex<double>>& a,
           std::int64_t lda, sycl::buffer<double>& d, sycl::buffer<double>& e, sycl::buffer<std::complex<double>>& tau,
           sycl::buffer<std::complex<double>>& scratchpad, std::int64_t scratchpad_size);

template <typename T, void* = element_check::real<T, element_check::sytrd>::null> [[gnu::visibility("default")]]
std::int64_t sytrd_scratchpad_size(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::int64_t lda);
template <typename T, void* = element_check::complex<T, element_check::sytrd>::null> [[gnu::visibility("default")]]
std::int64_t hetrd_scratchpad_size(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::int64_t lda);

}  // namespace tavrin::qorv::lapack
#pragma GCC visibility pop
