// potrf, potrf_batch: Cholesky factorization of one symmetric (float, double) or Hermitian
// (std::complex<float>, std::complex<double>) positive definite matrix or of a batch, and their
// scratchpad-size queries. Part of <tavrin/qorv/lapack.hpp>.
//
// Every routine is a set of plain overloads, one per element type; every query is a template over
// T restricted to the four types (name T explicitly). Matrices are column-major; sizes are
// std::int64_t. Positions count the queue as parameter 1; an argument error throws
// lapack::invalid_argument whose info() is minus its position and whose text names the parameter,
// before anything is submitted. The USM overloads take device-accessible pointers (device or shared
// USM of the queue's context) and start after deps; the buffer overloads take one-dimensional
// buffers and return nothing.
//
// What is computed. uplo upper: A = U^H * U, the upper triangle read and overwritten by U; uplo
// lower: A = L * L^H, the lower triangle read and overwritten by L. The other strict triangle is
// never touched. For complex types the imaginary parts of the diagonal are ignored on input and
// written as 0. On a CPU device the host LAPACK factors the matrix in place after deps; on a GPU the
// library's blocked algorithm does.
//
// ---------------------------------------------------------------------------------------------
// potrf: one matrix.
//   queue            1  in      the device that computes.
//   uplo             2  in      upper or lower.
//   n                3  in      order of A; n >= 0.
//   a                4  in/out  n x n, leading dimension lda; not null; on exit the factor.
//   lda              5  in      lda >= max(1, n).
//   scratchpad       6  work    scratchpad_size elements of T; not null while scratchpad_size != 0.
//   scratchpad_size  7  in      at least potrf_scratchpad_size<T> (1).
//   deps             8  in      (USM) events to wait for before starting.
// Scratchpad: one element is enough for every n; the call keeps a 32-bit info value in its first
//   four bytes and touches nothing else of it.
// Errors: uplo 2, n 3, a 4, lda 5, scratchpad 6, scratchpad_size 7; the first failing check in that
//   order wins. When the leading minor of order i is not positive (a pivot that is zero, negative or
//   NaN) potrf throws lapack::computation_error with info() = i and the text "Leading principal
//   minor of order i is not positive, and the factorization could not be completed."; columns
//   before i hold the factor, the rest of the triangle is unspecified. Both forms return only when
//   the factorization has finished and its info value has been read back: the USM event is then
//   complete (for n = 0 it completes after deps).
//
// potrf_scratchpad_size<T>(queue, uplo, n, lda): 1. Checks uplo 2, n 3 (negative), lda 4
//   (below max(1, n)) under the name "potrf_scratchpad_size".
//
// ---------------------------------------------------------------------------------------------
// potrf_batch: every matrix factored in place as potrf does, one after another on the calling
// thread; the call has finished every matrix when it returns (a GPU matrix costs one blocking read
// of its info word).
//
// Grouped form (USM): group g holds group_sizes[g] matrices of order n[g], leading dimension lda[g]
// and triangle uplo[g]; a[k] is matrix k, the matrices numbered group after group. The uplo, n, lda
// and group_sizes arrays hold group_count entries; when they are USM allocations they and the
// pointer array are read only after deps have completed (plain host memory is read at once).
//   queue            1  in      the device that computes.
//   uplo             2  in      group_count triangles; not null.
//   n                3  in      group_count orders; not null; each >= 0.
//   a                4  in/out  one matrix pointer per matrix (device, shared or host USM); not null.
//   lda              5  in      group_count leading dimensions; not null; lda[g] >= max(1, n[g]).
//   group_count      6  in      group_count >= 0.
//   group_sizes      7  in      group_count sizes; not null; each >= 0; their total's pointer
//                               array within 64 bits of bytes.
//   scratchpad       8  work    scratchpad_size elements of T; not null while scratchpad_size != 0.
//   scratchpad_size  9  in      at least potrf_batch_scratchpad_size<T> (1, or 0 without groups).
//   deps            10  in      events to wait for before starting.
// Returns an event that has completed (with no groups: the join of deps).
//
// Strided forms (USM and buffer): matrix k (0 <= k < batchsize) starts at element k * stride_a.
//   queue            1  in      the device that computes.
//   uplo             2  in      upper or lower.
//   n                3  in      order of each matrix; n >= 0.
//   a                4  in/out  batchsize matrices; a buffer must hold (batchsize - 1) * stride_a +
//                               (n - 1) * lda + n elements.
//   lda              5  in      lda >= max(1, n).
//   stride_a         6  in      stride_a >= n * lda (matrices never overlap).
//   batchsize        7  in      batchsize >= 0.
//   scratchpad       8  work    scratchpad_size elements of T; a buffer must hold them.
//   scratchpad_size  9  in      at least potrf_batch_scratchpad_size<T> (1).
//   deps            10  in      (USM) events; waited for before the first matrix.
// Scratchpad (both forms): the one info word, shared by all matrices of the call, so two calls
//   running at the same time must not share a scratchpad; a larger scratchpad is fine.
// Errors: argument errors as listed, before any matrix is touched; an invalid uplo is reported by
//   the single-matrix size query, as parameter 2 of "potrf_scratchpad_size". A matrix that fails
//   does not stop the batch: a leading minor that is not positive (NaN included) gives a
//   lapack::computation_error of "potrf" whose info() is the order of that minor, a null matrix
//   pointer of the grouped form a lapack::invalid_argument of "potrf" (position 4), a negative info
//   of the host LAPACK a lapack::invalid_argument of "host::potrf". After the last matrix they are
//   thrown together as one lapack::batch_error of "potrf_batch": info() is the number of failed
//   matrices, ids() their 0-based indices in increasing order (counted across all groups), exs()
//   their exceptions in the same order. A failed matrix keeps whatever the factorization left in
//   it; all others are factored. Errors of other kinds (the SYCL runtime, memory exhaustion) end
//   the batch at once.
//
// potrf_batch_scratchpad_size<T>(queue, uplo, n, lda, group_count, group_sizes): 1 when
//   group_count >= 1, 0 otherwise. The arrays are read on the host. Checks uplo 2, n 3, lda 4,
//   group_count 5, group_sizes 6 (the total as the routine does; a bad uplo entry: parameter 2 of
//   "potrf_scratchpad_size").
//   Touches no device, never waits.
// potrf_batch_scratchpad_size<T>(queue, uplo, n, lda, stride_a, batchsize): 1, whatever the batch
//   size. Checks n 3, lda 4, stride_a 5, batchsize 6 (a bad uplo: parameter 2 of
//   "potrf_scratchpad_size").
#pragma once

#include <complex>
#include <cstdint>
#include <type_traits>
#include <vector>

#include <sycl/sycl.hpp>

#include <tavrin/qorv/types.hpp>

#pragma GCC visibility push(default)

namespace tavrin::qorv::lapack {

// potrf: A = U^H * U or L * L^H of one positive definite matrix; on USM pointers.
sycl::event potrf(sycl::queue& queue, uplo upper_lower, std::int64_t n, float* a, std::int64_t lda, float* scratchpad,
                  std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
sycl::event potrf(sycl::queue& queue, uplo upper_lower, std::int64_t n, double* a, std::int64_t lda, double* scratchpad,
                  std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
sycl::event potrf(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::complex<float>* a, std::int64_t lda,
                  std::complex<float>* scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps = {});
sycl::event potrf(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::complex<double>* a, std::int64_t lda,
                  std::complex<double>* scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps = {});

// potrf: as above, on buffers.
void potrf(sycl::queue& queue, uplo upper_lower, std::int64_t n, sycl::buffer<float>& a, std::int64_t lda,
           sycl::buffer<float>& scratchpad, std::int64_t scratchpad_size);
void potrf(sycl::queue& queue, uplo upper_lower, std::int64_t n, sycl::buffer<double>& a, std::int64_t lda,
           sycl::buffer<double>& scratchpad, std::int64_t scratchpad_size);
void potrf(sycl::queue& queue, uplo upper_lower, std::int64_t n, sycl::buffer<std::complex<float>>& a, std::int64_t lda,
           sycl::buffer<std::complex<float>>& scratchpad, std::int64_t scratchpad_size);
void potrf(sycl::queue& queue, uplo upper_lower, std::int64_t n, sycl::buffer<std::complex<double>>& a,
           std::int64_t lda, sycl::buffer<std::complex<double>>& scratchpad, std::int64_t scratchpad_size);

// potrf_batch, grouped: potrf on each matrix of every group; on USM pointers.
sycl::event potrf_batch(sycl::queue& queue, const uplo* uplo, const std::int64_t* n, float** a, const std::int64_t* lda,
                        std::int64_t group_count, const std::int64_t* group_sizes, float* scratchpad,
                        std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
sycl::event potrf_batch(sycl::queue& queue, const uplo* uplo, const std::int64_t* n, double** a,
                        const std::int64_t* lda, std::int64_t group_count, const std::int64_t* group_sizes,
                        double* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
sycl::event potrf_batch(sycl::queue& queue, const uplo* uplo, const std::int64_t* n, std::complex<float>** a,
                        const std::int64_t* lda, std::int64_t group_count, const std::int64_t* group_sizes,
                        std::complex<float>* scratchpad, std::int64_t scratchpad_size,
                        const std::vector<sycl::event>& deps = {});
sycl::event potrf_batch(sycl::queue& queue, const uplo* uplo, const std::int64_t* n, std::complex<double>** a,
                        const std::int64_t* lda, std::int64_t group_count, const std::int64_t* group_sizes,
                        std::complex<double>* scratchpad, std::int64_t scratchpad_size,
                        const std::vector<sycl::event>& deps = {});

// potrf_batch, strided: potrf on each matrix at the strides; on USM pointers.
sycl::event potrf_batch(sycl::queue& queue, uplo uplo, std::int64_t n, float* a, std::int64_t lda,
                        std::int64_t stride_a, std::int64_t batchsize, float* scratchpad, std::int64_t scratchpad_size,
                        const std::vector<sycl::event>& deps = {});
sycl::event potrf_batch(sycl::queue& queue, uplo uplo, std::int64_t n, double* a, std::int64_t lda,
                        std::int64_t stride_a, std::int64_t batchsize, double* scratchpad, std::int64_t scratchpad_size,
                        const std::vector<sycl::event>& deps = {});
sycl::event potrf_batch(sycl::queue& queue, uplo uplo, std::int64_t n, std::complex<float>* a, std::int64_t lda,
                        std::int64_t stride_a, std::int64_t batchsize, std::complex<float>* scratchpad,
                        std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
sycl::event potrf_batch(sycl::queue& queue, uplo uplo, std::int64_t n, std::complex<double>* a, std::int64_t lda,
                        std::int64_t stride_a, std::int64_t batchsize, std::complex<double>* scratchpad,
                        std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});

// potrf_batch, strided: as above, on buffers.
void potrf_batch(sycl::queue& queue, uplo uplo, std::int64_t n, sycl::buffer<float, 1>& a, std::int64_t lda,
                 std::int64_t stride_a, std::int64_t batchsize, sycl::buffer<float, 1>& scratchpad,
                 std::int64_t scratchpad_size);
void potrf_batch(sycl::queue& queue, uplo uplo, std::int64_t n, sycl::buffer<double, 1>& a, std::int64_t lda,
                 std::int64_t stride_a, std::int64_t batchsize, sycl::buffer<double, 1>& scratchpad,
                 std::int64_t scratchpad_size);
void potrf_batch(sycl::queue& queue, uplo uplo, std::int64_t n, sycl::buffer<std::complex<float>, 1>& a,
                 std::int64_t lda, std::int64_t stride_a, std::int64_t batchsize,
                 sycl::buffer<std::complex<float>, 1>& scratchpad, std::int64_t scratchpad_size);
void potrf_batch(sycl::queue& queue, uplo uplo, std::int64_t n, sycl::buffer<std::complex<double>, 1>& a,
                 std::int64_t lda, std::int64_t stride_a, std::int64_t batchsize,
                 sycl::buffer<std::complex<double>, 1>& scratchpad, std::int64_t scratchpad_size);

template <typename T, typename = typename element_check::any<T>::type> [[gnu::visibility("default")]]
std::int64_t potrf_scratchpad_size(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::int64_t lda);

template <typename T, typename = typename element_check::any<T>::type> [[gnu::visibility("default")]]
std::int64_t potrf_batch_scratchpad_size(sycl::queue& queue, const uplo* uplo, const std::int64_t* n,
                                         const std::int64_t* lda, std::int64_t group_count,
                                         const std::int64_t* group_sizes);
template <typename T, typename = typename element_check::any<T>::type> [[gnu::visibility("default")]]
std::int64_t potrf_batch_scratchpad_size(sycl::queue& queue, uplo uplo, std::int64_t n, std::int64_t lda,
                                         std::int64_t stride_a, std::int64_t batchsize);

}  // namespace tavrin::qorv::lapack
#pragma GCC visibility pop
