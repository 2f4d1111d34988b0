// getrfnp, getrfnp_batch: LU factorization without pivoting, A = L * U, of one general matrix or of
// a batch, and their scratchpad-size queries. Part of <tavrin/qorv/lapack.hpp>.
//
// Conventions as in <tavrin/qorv/lapack/getrf.hpp>: plain overloads for the four element types,
// queries restricted to them, positions counting the queue as 1, argument errors thrown as
// lapack::invalid_argument with info() = -position before anything is submitted.
//
// ---------------------------------------------------------------------------------------------
// getrfnp: factors the m x n matrix A in place without row interchanges: L unit lower trapezoidal
// below the diagonal (its unit diagonal not stored), U upper trapezoidal on and above it.
//   queue            1  in      the device that computes.
//   m                2  in      rows of A; m >= 0.
//   n                3  in      columns of A; n >= 0.
//   a                4  in/out  m x n, leading dimension lda; on exit L and U.
//   lda              5  in      lda >= max(1, m).
//   scratchpad       6  work    scratchpad_size elements of T.
//   scratchpad_size  7  in      at least getrfnp_scratchpad_size<T>(queue, m, n, lda).
//   deps             8  in      (USM) events to wait for before starting.
// Scratchpad: the work area, then the 64-bit info value on an 8-byte boundary; a short scratchpad
//   blames position 6. A buffer scratchpad must hold exactly scratchpad_size elements (an even
//   count for float), else sycl::exception (errc::invalid).
// Errors: m 2, n 3, lda 5, scratchpad 6; host_bad_alloc when a pinned host copy cannot be had.
//   The info value is read back: an exactly zero U(i, i) throws lapack::computation_error with
//   info() = i (the factors are complete nonetheless). The USM event has completed on return.
//
// getrfnp_scratchpad_size<T>(queue, m, n, lda): elements of T getrfnp needs, for both memory
//   models (on a CPU device the info value alone). Checks nothing and throws nothing.
//
// ---------------------------------------------------------------------------------------------
// getrfnp_batch: factors every matrix of a batch as getrfnp does, without reading anything back.
//
// Grouped form (USM): group g holds group_sizes[g] matrices of m[g] x n[g], leading dimension lda[g].
//   queue            1  in      the device that computes.
//   m                2  in      group_count row counts; each >= 0 (host memory).
//   n                3  in      group_count column counts; each >= 0 (host memory).
//   a                4  in/out  one matrix pointer per matrix, group after group.
//   lda              5  in      group_count leading dimensions; lda[g] >= max(1, m[g]) (host memory).
//   group_count      6  in      group_count >= 0.
//   group_sizes      7  in      group_count sizes; each >= 0 (host memory).
//   scratchpad       8  work    scratchpad_size elements of T.
//   scratchpad_size  9  in      at least getrfnp_batch_scratchpad_size<T> of the same groups.
//   deps            10  in      events to wait for before starting.
// Each test scans every group before the next: group_count 6, m 2, n 3, lda 5, group_sizes 7, then
// the scratchpad 8. m, n, lda and group_sizes are read during the call only.
//
// Strided forms (USM and buffer): matrix k (0 <= k < batch_size) starts at element k * stride_a.
//   queue            1  in      the device that computes.
//   m                2  in      rows; m >= 0.
//   n                3  in      columns; n >= 0.
//   a                4  in/out  batch_size matrices m x n.
//   lda              5  in      lda >= max(1, m).
//   stride_a         6  in      stride_a >= max(1, lda * n).
//   batch_size       7  in      batch_size >= 0.
//   scratchpad       8  work    scratchpad_size elements of T.
//   scratchpad_size  9  in      at least getrfnp_batch_scratchpad_size<T> of the same batch.
//   deps            10  in      (USM) events to wait for before starting.
// Scratchpad: the info run only, one 64-bit value per matrix from the first byte (0, or the 1-based
//   column of the first exactly zero pivot): ceil(8 * k / sizeof(T)) elements for k matrices, what
//   the queries answer (0 for an empty batch, which then accepts scratchpad_size 0). A buffer
//   scratchpad must hold exactly scratchpad_size elements (float: rounded down to even).
// Errors: as listed, the scratchpad blamed at its own position (8). A singular matrix is not an
//   error: its info value is positive after the returned event. Nothing waits outside verbose mode 2.
//
// getrfnp_batch_scratchpad_size<T>(queue, m, n, lda, group_count, group_sizes) and
// getrfnp_batch_scratchpad_size<T>(queue, m, n, lda, stride_a, batch_size): ceil(8 * k / sizeof(T))
//   for the k matrices of the batch (0 without matrices). Neither checks its arguments, but the
//   grouped query refuses a null group_sizes (6) while group_count > 0, whose entries it reads.
#pragma once

#include <complex>
#include <cstdint>
#include <type_traits>
#include <vector>

#include <sycl/sycl.hpp>

#include <tavrin/qorv/types.hpp>

#pragma GCC visibility push(default)

namespace tavrin::qorv::lapack {

// getrfnp: A = L * U of one m x n matrix, without pivoting; on USM pointers.
sycl::event getrfnp(sycl::queue& queue, std::int64_t m, std::int64_t n, float* a, std::int64_t lda, float* scratchpad,
                    std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
sycl::event getrfnp(sycl::queue& queue, std::int64_t m, std::int64_t n, double* a, std::int64_t lda, double* scratchpad,
                    std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
sycl::event getrfnp(sycl::queue& queue, std::int64_t m, std::int64_t n, std::complex<float>* a, std::int64_t lda,
                    std::complex<float>* scratchpad, std::int64_t scratchpad_size,
                    const std::vector<sycl::event>& deps = {});
sycl::event getrfnp(sycl::queue& queue, std::int64_t m, std::int64_t n, std::complex<double>* a, std::int64_t lda,
                    std::complex<double>* scratchpad, std::int64_t scratchpad_size,
                    const std::vector<sycl::event>& deps = {});

// getrfnp: as above, on buffers.
void getrfnp(sycl::queue& queue, std::int64_t m, std::int64_t n, sycl::buffer<float>& a, std::int64_t lda,
             sycl::buffer<float>& scratchpad, std::int64_t scratchpad_size);
void getrfnp(sycl::queue& queue, std::int64_t m, std::int64_t n, sycl::buffer<double>& a, std::int64_t lda,
             sycl::buffer<double>& scratchpad, std::int64_t scratchpad_size);
void getrfnp(sycl::queue& queue, std::int64_t m, std::int64_t n, sycl::buffer<std::complex<float>>& a, std::int64_t lda,
             sycl::buffer<std::complex<float>>& scratchpad, std::int64_t scratchpad_size);
void getrfnp(sycl::queue& queue, std::int64_t m, std::int64_t n, sycl::buffer<std::complex<double>>& a,
             std::int64_t lda, sycl::buffer<std::complex<double>>& scratchpad, std::int64_t scratchpad_size);

// getrfnp_batch, grouped: getrfnp on each matrix of every group; on USM pointers.
sycl::event getrfnp_batch(sycl::queue& queue, const std::int64_t* m, const std::int64_t* n, float** a,
                          const std::int64_t* lda, std::int64_t group_count, const std::int64_t* group_sizes,
                          float* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
sycl::event getrfnp_batch(sycl::queue& queue, const std::int64_t* m, const std::int64_t* n, double** a,
                          const std::int64_t* lda, std::int64_t group_count, const std::int64_t* group_sizes,
                          double* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
sycl::event getrfnp_batch(sycl::queue& queue, const std::int64_t* m, const std::int64_t* n, std::complex<float>** a,
                          const std::int64_t* lda, std::int64_t group_count, const std::int64_t* group_sizes,
                          std::complex<float>* scratchpad, std::int64_t scratchpad_size,
                          const std::vector<sycl::event>& deps = {});
sycl::event getrfnp_batch(sycl::queue& queue, const std::int64_t* m, const std::int64_t* n, std::complex<double>** a,
                          const std::int64_t* lda, std::int64_t group_count, const std::int64_t* group_sizes,
                          std::complex<double>* scratchpad, std::int64_t scratchpad_size,
                          const std::vector<sycl::event>& deps = {});

// getrfnp_batch, strided: getrfnp on each matrix at the strides; on USM pointers.
sycl::event getrfnp_batch(sycl::queue& queue, std::int64_t m, std::int64_t n, float* a, std::int64_t lda,
                          std::int64_t stride_a, std::int64_t batch_size, float* scratchpad,
                          std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
sycl::event getrfnp_batch(sycl::queue& queue, std::int64_t m, std::int64_t n, double* a, std::int64_t lda,
                          std::int64_t stride_a, std::int64_t batch_size, double* scratchpad,
                          std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
sycl::event getrfnp_batch(sycl::queue& queue, std::int64_t m, std::int64_t n, std::complex<float>* a, std::int64_t lda,
                          std::int64_t stride_a, std::int64_t batch_size, std::complex<float>* scratchpad,
                          std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
sycl::event getrfnp_batch(sycl::queue& queue, std::int64_t m, std::int64_t n, std::complex<double>* a, std::int64_t lda,
                          std::int64_t stride_a, std::int64_t batch_size, std::complex<double>* scratchpad,
                          std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});

// getrfnp_batch, strided: as above, on buffers.
void getrfnp_batch(sycl::queue& queue, std::int64_t m, std::int64_t n, sycl::buffer<float, 1>& a, std::int64_t lda,
                   std::int64_t stride_a, std::int64_t batch_size, sycl::buffer<float, 1>& scratchpad,
                   std::int64_t scratchpad_size);
void getrfnp_batch(sycl::queue& queue, std::int64_t m, std::int64_t n, sycl::buffer<double, 1>& a, std::int64_t lda,
                   std::int64_t stride_a, std::int64_t batch_size, sycl::buffer<double, 1>& scratchpad,
                   std::int64_t scratchpad_size);
void getrfnp_batch(sycl::queue& queue, std::int64_t m, std::int64_t n, sycl::buffer<std::complex<float>, 1>& a,
                   std::int64_t lda, std::int64_t stride_a, std::int64_t batch_size,
                   sycl::buffer<std::complex<float>, 1>& scratchpad, std::int64_t scratchpad_size);
void getrfnp_batch(sycl::queue& queue, std::int64_t m, std::int64_t n, sycl::buffer<std::complex<double>, 1>& a,
                   std::int64_t lda, std::int64_t stride_a, std::int64_t batch_size,
                   sycl::buffer<std::complex<double>, 1>& scratchpad, std::int64_t scratchpad_size);

template <typename T, void* = element_check::any<T>::null> [[gnu::visibility("default")]]
std::int64_t getrfnp_scratchpad_size(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t lda);

template <typename T, typename = typename element_check::any<T>::type> [[gnu::visibility("default")]]
std::int64_t getrfnp_batch_scratchpad_size(sycl::queue& queue, const std::int64_t* m, const std::int64_t* n,
                                           const std::int64_t* lda, std::int64_t group_count,
                                           const std::int64_t* group_sizes);
template <typename T, typename = typename element_check::any<T>::type> [[gnu::visibility("default")]]
std::int64_t getrfnp_batch_scratchpad_size(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t lda,
                                           std::int64_t stride_a, std::int64_t batch_size);

}  // namespace tavrin::qorv::lapack
#pragma GCC visibility pop
