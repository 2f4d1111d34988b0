// steqr: all eigenvalues, and on request the eigenvectors, of one symmetric tridiagonal matrix by
// implicit QL/QR iteration (float, double, std::complex<float>, std::complex<double>: T is the type
// of z), and its scratchpad-size query. Part of <tavrin/qorv/lapack.hpp>.
//
// Every routine is a set of plain overloads, one per element type; the query is a template over T
// (name T explicitly). Matrices are column-major; sizes are std::int64_t; R is the real type of T.
// Positions count the queue as parameter 1; an argument error throws lapack::invalid_argument whose
// info() is minus its position, before anything is allocated or submitted.
//
// What is computed: all eigenvalues of the tridiagonal matrix (d diagonal, e off-diagonal) into d,
// ascending, e destroyed; compz vectors: z holds on entry the Q of a reduction (sytrd / hetrd and
// orgtr / ungtr) and receives the eigenvectors of the reduced matrix; compz initvectors: z receives
// the eigenvectors of the tridiagonal matrix; compz novectors: z is not referenced. Only the leading
// n rows of each column of z are written.
//
// Memory models. USM overloads take device-accessible pointers of the queue's context, start after
// deps and return an event; buffer overloads take one-dimensional buffers and return nothing. On a
// CPU device the host LAPACK runs in a host task on the caller's memory and the USM call returns at
// once; on any other device a USM call computes on a pinned host copy and returns once the results
// are back (for n = 0 it only clears the info slot), and a buffer call runs the host LAPACK in a
// host task on host accessors.
//
// ---------------------------------------------------------------------------------------------
// steqr: one tridiagonal matrix.
//   queue            1  in      the device that computes.
//   compz            2  in      novectors, vectors or initvectors.
//   n                3  in      order of the matrix; n >= 0.
//   d                4  in/out  n reals: the diagonal in, the eigenvalues ascending out.
//   e                5  in/out  n - 1 reals: the off-diagonal in, destroyed out.
//   z                6  in/out  ldz x n (vectors, initvectors), at least ldz*n elements.
//   ldz              7  in      ldz >= 1, and >= n with eigenvectors.
//   scratchpad       8  work    scratchpad_size elements of T.
//   scratchpad_size  9  in      at least steqr_scratchpad_size<T>.
//   deps            10  in      (USM) events to wait for before starting.
// Scratchpad: 2n - 2 reals of work with eigenvectors (none otherwise), then one 64-bit info slot on
//   an 8-byte boundary. A buffer scratchpad must hold exactly scratchpad_size elements (an even
//   count for float): a shorter one is blamed on position 8, a longer or odd one gives
//   sycl::exception (errc::invalid); either before anything is submitted.
//   A USM call off a CPU device solves on a pinned host copy that holds the work: its scratchpad is
//   the info slot alone, from element 0.
// Errors: compz 2, n 3, ldz 7, then the operands (a null pointer or a buffer too short for what the
//   routine touches, named in the message), then the scratchpad size; nothing has been allocated or
//   submitted. host_bad_alloc when the pinned host copy cannot be had. When steqr does not converge
//   (LAPACK info = i > 0: i off-diagonal elements did not reach zero) it throws
//   lapack::computation_error with info() = i: at once on a USM call on a device that is not a CPU,
//   and otherwise from a host task, so that it reaches the queue's asynchronous handler.
//
// steqr_scratchpad_size<T>(queue, compz, n, ldz) (four types): elements of T that a call needs on
//   either memory model, for every queue; independent of ldz. The arguments are not checked.
#pragma once

#include <complex>
#include <cstdint>
#include <vector>

#include <sycl/sycl.hpp>

#include <tavrin/qorv/types.hpp>

#pragma GCC visibility push(default)

namespace tavrin::qorv::lapack {

// steqr: the eigenvalues, and on request the eigenvectors, of a symmetric tridiagonal matrix; on USM pointers.
sycl::event steqr(sycl::queue& queue, compz compz, std::int64_t n, float* d, float* e, float* z, std::int64_t ldz,
                  float* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
sycl::event steqr(sycl::queue& queue, compz compz, std::int64_t n, double* d, double* e, double* z, std::int64_t ldz,
                  double* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
sycl::event steqr(sycl::queue& queue, compz compz, std::int64_t n, float* d, float* e, std::complex<float>* z,
                  std::int64_t ldz, std::complex<float>* scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps = {});
sycl::event steqr(sycl::queue& queue, compz compz, std::int64_t n, double* d, double* e, std::complex<double>* z,
                  std::int64_t ldz, std::complex<double>* scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps = {});

// steqr: as above, on buffers.
void steqr(sycl::queue& queue, compz compz, std::int64_t n, sycl::buffer<float>& d, sycl::buffer<float>& e,
           sycl::buffer<float>& z, std::int64_t ldz, sycl::buffer<float>& scratchpad, std::int64_t scratchpad_size);
void steqr(sycl::queue& queue, compz compz, std::int64_t n, sycl::buffer<double>& d, sycl::buffer<double>& e,
           sycl::buffer<double>& z, std::int64_t ldz, sycl::buffer<double>& scratchpad, std::int64_t scratchpad_size);
void steqr(sycl::queue& queue, compz compz, std::int64_t n, sycl::buffer<float>& d, sycl::buffer<float>& e,
           sycl::buffer<std::complex<float>>& z, std::int64_t ldz, sycl::buffer<std::complex<float>>& scratchpad,
           std::int64_t scratchpad_size);
void steqr(sycl::queue& queue, compz compz, std::int64_t n, sycl::buffer<double>& d, sycl::buffer<double>& e,
           sycl::buffer<std::complex<double>>& z, std::int64_t ldz, sycl::buffer<std::complex<double>>& scratchpad,
           std::int64_t scratchpad_size);

template <typename T, void* = element_check::any<T>::null> [[gnu::visibility("default")]]
std::int64_t steqr_scratchpad_size(sycl::queue& queue, compz compz, std::int64_t n, std::int64_t ldz);

}  // namespace tavrin::qorv::lapack
#pragma GCC visibility pop
