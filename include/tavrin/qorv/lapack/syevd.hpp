// syevd (float, double), heevd (std::complex<float>, std::complex<double>): all eigenvalues, and on
// request the eigenvectors, of one real symmetric or complex Hermitian matrix by divide and
// conquer, and their scratchpad-size queries. Part of <tavrin/qorv/lapack.hpp>.
//
// Every routine is a set of plain overloads, one per element type; every query is a template over
// T (name T explicitly). Matrices are column-major; sizes are std::int64_t; R is the real type of
// T. Positions count the queue as parameter 1; an argument error throws lapack::invalid_argument
// whose info() is minus its position, before anything is allocated or submitted.
//
// What is computed: all n eigenvalues of A in ascending order into w; with jobz vec the
// orthonormal eigenvectors over a (column j belongs to w[j]), otherwise the referenced triangle of a
// is destroyed. Only the triangle named by uplo is read.
//
// Memory models. The USM overloads take device-accessible pointers of the queue's context, start
// after every event of deps and return an event; the buffer overloads take one-dimensional buffers
// and return nothing. Both return only when the work has finished and its info value has been read
// (the USM event is complete). On a CPU device the host LAPACK runs in a host task on the caller's
// memory; on any other device a USM call computes on a pinned host copy that it allocates, and a
// buffer call in a host task on host accessors.
//
// ---------------------------------------------------------------------------------------------
// syevd, heevd: one matrix.
//   queue            1  in      the device that computes.
//   jobz             2  in      job::novec or job::vec.
//   upper_lower      3  in      upper or lower.
//   n                4  in      order of A; n >= 0.
//   a                5  in/out  lda x n, at least lda*n elements; on exit the eigenvectors (jobz
//                               vec) or destroyed.
//   lda              6  in      lda >= max(1, n).
//   w                7  out     n reals, the eigenvalues ascending.
//   scratchpad       8  work    scratchpad_size elements of T.
//   scratchpad_size  9  in      at least syevd_scratchpad_size<T> (heevd_...).
//   deps            10  in      (USM) events to wait for before starting.
// Scratchpad: the host routine's work arrays (work; real work for the complex types; 64-bit integer
//   work), then one 64-bit info slot on an 8-byte boundary. A buffer scratchpad must hold exactly
//   scratchpad_size elements (an even count for float): a shorter one is blamed on position 8, a
//   longer or odd one gives sycl::exception (errc::invalid); either before anything is submitted.
//   A USM call off a CPU device that solves on a pinned host copy (all but code 6's two-stage road)
//   keeps those arrays there: its scratchpad is the info slot alone, from element 0.
// Errors: jobz 2, uplo 3, n 4, lda 6, then the operands (a null pointer or a buffer too short for
//   what the routine touches, named in the message), then the scratchpad size; nothing has been
//   allocated or submitted. host_bad_alloc when the pinned host copy cannot be had. When the
//   computation does not converge (LAPACK info = i > 0) the routine throws
//   lapack::computation_error with info() = i; the results then hold what LAPACK leaves.
//
// syevd_scratchpad_size<T> (float, double), heevd_scratchpad_size<T> (complex types)(queue, jobz,
//   upper_lower, n, lda): elements of T that a call with these arguments needs on either memory
//   model and this queue (the host LAPACK's optimal work figures, laid out as above). The arguments
//   are not checked.
#pragma once

#include <complex>
#include <cstdint>
#include <vector>

#include <sycl/sycl.hpp>

#include <tavrin/qorv/types.hpp>

#pragma GCC visibility push(default)

namespace tavrin::qorv::lapack {

// syevd and heevd: all eigenvalues, and on request the eigenvectors, by divide and conquer; on USM pointers.
sycl::event syevd(sycl::queue& queue, job jobz, uplo upper_lower, std::int64_t n, float* a, std::int64_t lda, float* w,
                  float* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
sycl::event syevd(sycl::queue& queue, job jobz, uplo upper_lower, std::int64_t n, double* a, std::int64_t lda,
                  double* w, double* scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps = {});
sycl::event heevd(sycl::queue& queue, job jobz, uplo upper_lower, std::int64_t n, std::complex<float>* a,
                  std::int64_t lda, float* w, std::complex<float>* scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps = {});
sycl::event heevd(sycl::queue& queue, job jobz, uplo upper_lower, std::int64_t n, std::complex<double>* a,
                  std::int64_t lda, double* w, std::complex<double>* scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps = {});

// syevd and heevd: as above, on buffers.
void syevd(sycl::queue& queue, job jobz, uplo upper_lower, std::int64_t n, sycl::buffer<float>& a, std::int64_t lda,
           sycl::buffer<float>& w, sycl::buffer<float>& scratchpad, std::int64_t scratchpad_size);
void syevd(sycl::queue& queue, job jobz, uplo upper_lower, std::int64_t n, sycl::buffer<double>& a, std::int64_t lda,
           sycl::buffer<double>& w, sycl::buffer<double>& scratchpad, std::int64_t scratchpad_size);
void heevd(sycl::queue& queue, job jobz, uplo upper_lower, std::int64_t n, sycl::buffer<std::complex<float>>& a,
           std::int64_t lda, sycl::buffer<float>& w, sycl::buffer<std::complex<float>>& scratchpad,
           std::int64_t scratchpad_size);
void heevd(sycl::queue& queue, job jobz, uplo upper_lower, std::int64_t n, sycl::buffer<std::complex<double>>& a,
           std::int64_t lda, sycl::buffer<double>& w, sycl::buffer<std::complex<double>>& scratchpad,
           std::int64_t scratchpad_size);

template <typename T, void* = element_check::real<T, element_check::syevd>::null> [[gnu::visibility("default")]]
std::int64_t syevd_scratchpad_size(sycl::queue& queue, job jobz, uplo upper_lower, std::int64_t n, std::int64_t lda);
template <typename T, void* = element_check::complex<T, element_check::syevd>::null> [[gnu::visibility("default")]]
std::int64_t heevd_scratchpad_size(sycl::queue& queue, job jobz, uplo upper_lower, std::int64_t n, std::int64_t lda);

}  // namespace tavrin::qorv::lapack
#pragma GCC visibility pop
