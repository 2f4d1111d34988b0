// getrf, getrf_batch: LU factorization with partial pivoting, A = P * L * U, of one general matrix
// or of a batch, and their scratchpad-size queries. Part of <tavrin/qorv/lapack.hpp>.
//
// Every routine is a set of plain overloads, one per element type T = float, double,
// std::complex<float>, std::complex<double>; every query is a template over T restricted to these
// four types (name T explicitly). Matrices are column-major; sizes, strides and pivots are
// std::int64_t. Positions count the queue as parameter 1; an argument error throws
// lapack::invalid_argument with info() = -position before anything is allocated or submitted.
// USM overloads take device-accessible USM of the queue's context and start after deps; buffer
// overloads take one-dimensional buffers and return nothing (later work on them is ordered by the
// runtime).
//
// ---------------------------------------------------------------------------------------------
// getrf: factors the m x n matrix A in place: L unit lower trapezoidal below the diagonal (its
// unit diagonal not stored), U upper trapezoidal on and above it.
//   queue            1  in      the device that computes.
//   m                2  in      rows of A; m >= 0.
//   n                3  in      columns of A; n >= 0.
//   a                4  in/out  m x n, leading dimension lda; on exit the factors L and U.
//   lda              5  in      lda >= max(1, m).
//   ipiv             6  out     min(m, n) pivots: row i was interchanged with row ipiv[i] (1-based).
//   scratchpad       7  work    scratchpad_size elements of T.
//   scratchpad_size  8  in      at least getrf_scratchpad_size<T>(queue, m, n, lda).
//   deps             9  in      (USM) events to wait for before starting.
// Scratchpad: the device work area, then the 64-bit info value on the next 8-byte boundary; a
//   short scratchpad blames position 7. A buffer scratchpad must hold exactly scratchpad_size
//   elements (an even count for float): it is viewed as 64-bit integers, and the runtime refuses
//   a view of another size with sycl::exception (errc::invalid).
// Errors: m 2, n 3, lda 5, scratchpad 7 (in that order); host_bad_alloc when a pinned host copy
//   cannot be had. The call reads the info value back and throws lapack::computation_error with
//   info() = i when U(i, i) is exactly zero (the factors are complete nonetheless). The USM event
//   has completed when the call returns.
//
// getrf_scratchpad_size<T>(queue, m, n, lda): elements of T that getrf needs on this queue's
//   device, for both memory models (on a CPU device, whose host LAPACK works on the matrix itself,
//   the info value alone). Checks nothing and throws nothing.
//
// ---------------------------------------------------------------------------------------------
// getrf_batch: factors every matrix of a batch as getrf does, without reading anything back.
//
// Grouped form (USM): group g holds group_sizes[g] matrices of m[g] x n[g] with leading dimension
// lda[g]; the matrices are numbered group after group.
//   queue            1  in      the device that computes.
//   m                2  in      group_count row counts; each m[g] >= 0 (host memory).
//   n                3  in      group_count column counts; each n[g] >= 0 (host memory).
//   a                4  in/out  one matrix pointer per matrix; each matrix overwritten by its factors.
//   lda              5  in      group_count leading dimensions; lda[g] >= max(1, m[g]) (host memory).
//   ipiv             6  out     one pivot-array pointer per matrix, min(m[g], n[g]) pivots each.
//   group_count      7  in      group_count >= 0.
//   group_sizes      8  in      group_count sizes; each >= 0 (host memory).
//   scratchpad       9  work    scratchpad_size elements of T.
//   scratchpad_size 10  in      at least getrf_batch_scratchpad_size<T> of the same groups.
//   deps            11  in      events to wait for before starting.
// Every test scans all groups before the next test starts: group_count 7, m 2, n 3, lda 5,
// group_sizes 8, then the scratchpad 9. m, n, lda and group_sizes are read during the call only.
//
// Strided forms (USM and buffer): matrix k (0 <= k < batch_size) starts at element k * stride_a of
// a, its pivots at element k * stride_ipiv of ipiv.
//   queue            1  in      the device that computes.
//   m                2  in      rows of each matrix; m >= 0.
//   n                3  in      columns of each matrix; n >= 0.
//   a                4  in/out  batch_size matrices m x n; each overwritten by its factors.
//   lda              5  in      lda >= max(1, m).
//   stride_a         6  in      stride_a >= max(1, lda * n).
//   ipiv             7  out     batch_size runs of min(m, n) pivots.
//   stride_ipiv      8  in      stride_ipiv >= min(m, n).
//   batch_size       9  in      batch_size >= 0.
//   scratchpad      10  work    scratchpad_size elements of T.
//   scratchpad_size 11  in      at least getrf_batch_scratchpad_size<T> of the same batch.
//   deps            12  in      (USM) events to wait for before starting.
// Scratchpad (both forms): the info run only, one 64-bit value per matrix packed from the first
//   byte (matrix k at byte 8 * k): 0, or the 1-based column of the first exactly zero pivot. k
//   matrices take ceil(8 * k / sizeof(T)) elements, which the queries answer (0 for an empty batch,
//   which then accepts scratchpad_size 0 and a null scratchpad). A buffer scratchpad must hold
//   exactly scratchpad_size elements (float: rounded down to even), else sycl::exception.
// Errors: argument errors as listed, the scratchpad blamed at its own position (9 grouped, 10
//   strided). A singular matrix is not an error: its info value is positive once the returned
//   event has completed. Nothing waits on the host outside verbose mode 2.
//
// getrf_batch_scratchpad_size<T>(queue, m, n, lda, group_count, group_sizes): elements of T of the
//   grouped form: ceil(8 * k / sizeof(T)) for the k matrices of the groups, 0 when group_count <= 0.
// getrf_batch_scratchpad_size<T>(queue, m, n, lda, stride_a, stride_ipiv, batch_size): the same for
//   batch_size matrices (both strided forms). Neither checks its arguments, but the grouped query
//   refuses a null group_sizes (6) while group_count > 0, whose entries it reads.
#pragma once

#include <complex>
#include <cstdint>
#include <type_traits>
#include <vector>

#include <sycl/sycl.hpp>

#include <tavrin/qorv/types.hpp>

#pragma GCC visibility push(default)

namespace tavrin::qorv::lapack {

// getrf: P * A = L * U of one m x n matrix, with partial pivoting; on USM pointers.
sycl::event getrf(sycl::queue& queue, std::int64_t m, std::int64_t n, float* a, std::int64_t lda, std::int64_t* ipiv,
                  float* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
sycl::event getrf(sycl::queue& queue, std::int64_t m, std::int64_t n, double* a, std::int64_t lda, std::int64_t* ipiv,
                  double* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
sycl::event getrf(sycl::queue& queue, std::int64_t m, std::int64_t n, std::complex<float>* a, std::int64_t lda,
                  std::int64_t* ipiv, std::complex<float>* scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps = {});
sycl::event getrf(sycl::queue& queue, std::int64_t m, std::int64_t n, std::complex<double>* a, std::int64_t lda,
                  std::int64_t* ipiv, std::complex<double>* scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps = {});

// getrf: as above, on buffers.
void getrf(sycl::queue& queue, std::int64_t m, std::int64_t n, sycl::buffer<float>& a, std::int64_t lda,
           sycl::buffer<std::int64_t>& ipiv, sycl::buffer<float>& scratchpad, std::int64_t scratchpad_size);
void getrf(sycl::queue& queue, std::int64_t m, std::int64_t n, sycl::buffer<double>& a, std::int64_t lda,
           sycl::buffer<std::int64_t>& ipiv, sycl::buffer<double>& scratchpad, std::int64_t scratchpad_size);
void getrf(sycl::queue& queue, std::int64_t m, std::int64_t n, sycl::buffer<std::complex<float>>& a, std::int64_t lda,
           sycl::buffer<std::int64_t>& ipiv, sycl::buffer<std::complex<float>>& scratchpad,
           std::int64_t scratchpad_size);
void getrf(sycl::queue& queue, std::int64_t m, std::int64_t n, sycl::buffer<std::complex<double>>& a, std::int64_t lda,
           sycl::buffer<std::int64_t>& ipiv, sycl::buffer<std::complex<double>>& scratchpad,
           std::int64_t scratchpad_size);

// getrf_batch, grouped: getrf on each matrix of every group; on USM pointers.
sycl::event getrf_batch(sycl::queue& queue, const std::int64_t* m, const std::int64_t* n, float** a,
                        const std::int64_t* lda, std::int64_t** ipiv, std::int64_t group_count,
                        const std::int64_t* group_sizes, float* scratchpad, std::int64_t scratchpad_size,
                        const std::vector<sycl::event>& deps = {});
sycl::event getrf_batch(sycl::queue& queue, const std::int64_t* m, const std::int64_t* n, double** a,
                        const std::int64_t* lda, std::int64_t** ipiv, std::int64_t group_count,
                        const std::int64_t* group_sizes, double* scratchpad, std::int64_t scratchpad_size,
                        const std::vector<sycl::event>& deps = {});
sycl::event getrf_batch(sycl::queue& queue, const std::int64_t* m, const std::int64_t* n, std::complex<float>** a,
                        const std::int64_t* lda, std::int64_t** ipiv, std::int64_t group_count,
                        const std::int64_t* group_sizes, std::complex<float>* scratchpad, std::int64_t scratchpad_size,
                        const std::vector<sycl::event>& deps = {});
sycl::event getrf_batch(sycl::queue& queue, const std::int64_t* m, const std::int64_t* n, std::complex<double>** a,
                        const std::int64_t* lda, std::int64_t** ipiv, std::int64_t group_count,
                        const std::int64_t* group_sizes, std::complex<double>* scratchpad, std::int64_t scratchpad_size,
                        const std::vector<sycl::event>& deps = {});

// getrf_batch, strided: getrf on each matrix at the strides; on USM pointers.
sycl::event getrf_batch(sycl::queue& queue, std::int64_t m, std::int64_t n, float* a, std::int64_t lda,
                        std::int64_t stride_a, std::int64_t* ipiv, std::int64_t stride_ipiv, std::int64_t batch_size,
                        float* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
sycl::event getrf_batch(sycl::queue& queue, std::int64_t m, std::int64_t n, double* a, std::int64_t lda,
                        std::int64_t stride_a, std::int64_t* ipiv, std::int64_t stride_ipiv, std::int64_t batch_size,
                        double* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
sycl::event getrf_batch(sycl::queue& queue, std::int64_t m, std::int64_t n, std::complex<float>* a, std::int64_t lda,
                        std::int64_t stride_a, std::int64_t* ipiv, std::int64_t stride_ipiv, std::int64_t batch_size,
                        std::complex<float>* scratchpad, std::int64_t scratchpad_size,
                        const std::vector<sycl::event>& deps = {});
sycl::event getrf_batch(sycl::queue& queue, std::int64_t m, std::int64_t n, std::complex<double>* a, std::int64_t lda,
                        std::int64_t stride_a, std::int64_t* ipiv, std::int64_t stride_ipiv, std::int64_t batch_size,
                        std::complex<double>* scratchpad, std::int64_t scratchpad_size,
                        const std::vector<sycl::event>& deps = {});

// getrf_batch, strided: as above, on buffers.
void getrf_batch(sycl::queue& queue, std::int64_t m, std::int64_t n, sycl::buffer<float, 1>& a, std::int64_t lda,
                 std::int64_t stride_a, sycl::buffer<std::int64_t, 1>& ipiv, std::int64_t stride_ipiv,
                 std::int64_t batch_size, sycl::buffer<float, 1>& scratchpad, std::int64_t scratchpad_size);
void getrf_batch(sycl::queue& queue, std::int64_t m, std::int64_t n, sycl::buffer<double, 1>& a, std::int64_t lda,
                 std::int64_t stride_a, sycl::buffer<std::int64_t, 1>& ipiv, std::int64_t stride_ipiv,
                 std::int64_t batch_size, sycl::buffer<double, 1>& scratchpad, std::int64_t scratchpad_size);
void getrf_batch(sycl::queue& queue, std::int64_t m, std::int64_t n, sycl::buffer<std::complex<float>, 1>& a,
                 std::int64_t lda, std::int64_t stride_a, sycl::buffer<std::int64_t, 1>& ipiv, std::int64_t stride_ipiv,
                 std::int64_t batch_size, sycl::buffer<std::complex<float>, 1>& scratchpad,
                 std::int64_t scratchpad_size);
void getrf_batch(sycl::queue& queue, std::int64_t m, std::int64_t n, sycl::buffer<std::complex<double>, 1>& a,
                 std::int64_t lda, std::int64_t stride_a, sycl::buffer<std::int64_t, 1>& ipiv, std::int64_t stride_ipiv,
                 std::int64_t batch_size, sycl::buffer<std::complex<double>, 1>& scratchpad,
                 std::int64_t scratchpad_size);

template <typename T, typename = typename element_check::any<T>::type> [[gnu::visibility("default")]]
std::int64_t getrf_scratchpad_size(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t lda);

template <typename T, typename = typename element_check::any<T>::type> [[gnu::visibility("default")]]
std::int64_t getrf_batch_scratchpad_size(sycl::queue& queue, const std::int64_t* m, const std::int64_t* n,
                                         const std::int64_t* lda, std::int64_t group_count,
                                         const std::int64_t* group_sizes);
template <typename T, typename = typename element_check::any<T>::type> [[gnu::visibility("default")]]
std::int64_t getrf_batch_scratchpad_size(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t lda,
                                         std::int64_t stride_a, std::int64_t stride_ipiv, std::int64_t batch_size);

}  // namespace tavrin::qorv::lapack
#pragma GCC visibility pop
