// syev (float, double), heev (std::complex<float>, std::complex<double>): all eigenvalues, and on
// request the eigenvectors, of one real symmetric or complex Hermitian matrix by QR iteration, and
// their scratchpad-size queries. Part of <tavrin/qorv/lapack.hpp>.
//
// Every routine is a set of plain overloads, one per element type; every query is a template over
// T (name T explicitly). Matrices are column-major; sizes are std::int64_t; R is the real type of
// T. Positions count the queue as parameter 1; an argument error throws lapack::invalid_argument
// whose info() is minus its position, before anything is allocated or submitted.
//
// What is computed: all n eigenvalues of A in ascending order into w; with jobz vectors the
// orthonormal eigenvectors over a (column j belongs to w[j]), otherwise the referenced triangle of a
// is destroyed. Only the triangle named by uplo is read.
//
// Memory models. The USM overloads take device-accessible pointers of the queue's context, start
// after every event of deps and return an event; the buffer overloads take one-dimensional buffers
// and return nothing. syev and heev return at once on a CPU device, and on any other device once the
// results are back in the caller's memory. On a CPU device the host LAPACK runs in a host task on
// the caller's memory; on any other device a USM call computes on a pinned host copy that it
// allocates, and a buffer call in a host task on host accessors.
//
// ---------------------------------------------------------------------------------------------
// syev, heev: one matrix.
//   queue            1  in      the device that computes.
//   jobz             2  in      compz::novectors or compz::vectors; initvectors is refused.
//   upper_lower      3  in      upper or lower.
//   n                4  in      order of A; n >= 0.
//   a                5  in/out  lda x n, at least lda*n elements; on exit the eigenvectors (jobz
//                               vectors) or destroyed.
//   lda              6  in      lda >= max(1, n).
//   w                7  out     n reals, the eigenvalues ascending.
//   scratchpad       8  work    scratchpad_size elements of T.
//   scratchpad_size  9  in      at least syev_scratchpad_size<T> (heev_...).
//   deps            10  in      (USM) events to wait for before starting.
// Scratchpad: the host routine's work array (and real work for the complex types), then one 64-bit
//   info slot on an 8-byte boundary. A buffer scratchpad must hold exactly scratchpad_size elements
//   (an even count for float): a shorter one is blamed on position 8, a longer or odd one gives
//   sycl::exception (errc::invalid); either before anything is submitted.
//   A USM call off a CPU device solves on a pinned host copy that holds those arrays: its scratchpad
//   is the info slot alone, from element 0.
// Errors: jobz 2, uplo 3, n 4, lda 6, then the operands (a null pointer or a buffer too short for
//   what the routine touches, named in the message), then the scratchpad size; nothing has been
//   allocated or submitted. host_bad_alloc when the pinned host copy cannot be had. When the
//   computation does not converge (LAPACK info = i > 0) the routine throws
//   lapack::computation_error with info() = i: at once where the call waits (USM on a device that
//   is not a CPU), and otherwise from a host task, so that it reaches the queue's asynchronous
//   handler. The results then hold what LAPACK leaves.
//
// syev_scratchpad_size<T> (float, double), heev_scratchpad_size<T> (complex types)(queue, jobz,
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

// syev and heev: all eigenvalues, and on request the eigenvectors, by QR iteration; on USM pointers.
sycl::event syev(sycl::queue& queue, compz jobz, uplo upper_lower, std::int64_t n, float* a, std::int64_t lda, float* w,
                 float* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
sycl::event syev(sycl::queue& queue, compz jobz, uplo upper_lower, std::int64_t n, double* a, std::int64_t lda,
                 double* w, double* scratchpad, std::int64_t scratchpad_size,
                 const std::vector<sycl::event>& deps = {});
sycl::event heev(sycl::queue& queue, compz jobz, uplo upper_lower, std::int64_t n, std::complex<float>* a,
                 std::int64_t lda, float* w, std::complex<float>* scratchpad, std::int64_t scratchpad_size,
                 const std::vector<sycl::event>& deps = {});
sycl::event heev(sycl::queue& queue, compz jobz, uplo upper_lower, std::int64_t n, std::complex<double>* a,
                 std::int64_t lda, double* w, std::complex<double>* scratchpad, std::int64_t scratchpad_size,
                 const std::vector<sycl::event>& deps = {});

// syev and heev: as above, on buffers.
void syev(sycl::queue& queue, compz jobz, uplo upper_lower, std::int64_t n, sycl::buffer<float>& a, std::int64_t lda,
          sycl::buffer<float>& w, sycl::buffer<float>& scratchpad, std::int64_t scratchpad_size);
void syev(sycl::queue& queue, compz jobz, uplo upper_lower, std::int64_t n, sycl::buffer<double>& a, std::int64_t lda,
          sycl::buffer<double>& w, sycl::buffer<double>& scratchpad, std::int64_t scratchpad_size);
void heev(sycl::queue& queue, compz jobz, uplo upper_lower, std::int64_t n, sycl::buffer<std::complex<float>>& a,
          std::int64_t lda, sycl::buffer<float>& w, sycl::buffer<std::complex<float>>& scratchpad,
          std::int64_t scratchpad_size);
void heev(sycl::queue& queue, compz jobz, uplo upper_lower, std::int64_t n, sycl::buffer<std::complex<double>>& a,
          std::int64_t lda, sycl::buffer<double>& w, sycl::buffer<std::complex<double>>& scratchpad,
          std::int64_t scratchpad_size);

template <typename T, void* = element_check::real<T, element_check::syev>::null> [[gnu::visibility("default")]]
std::int64_t syev_scratchpad_size(sycl::queue& queue, compz jobz, uplo upper_lower, std::int64_t n, std::int64_t lda);
template <typename T, void* = element_check::complex<T, element_check::syev>::null> [[gnu::visibility("default")]]
std::int64_t heev_scratchpad_size(sycl::queue& queue, compz jobz, uplo upper_lower, std::int64_t n, std::int64_t lda);

}  // namespace tavrin::qorv::lapack
#pragma GCC visibility pop
