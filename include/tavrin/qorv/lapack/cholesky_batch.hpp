// Batched Cholesky factorization (potrf_batch) of the public interface, for T = float, double,
// std::complex<float> and std::complex<double>; all counts, orders and strides are 64-bit.
// Part of <tavrin/qorv/lapack.hpp>.
//
// Each matrix A_k, Hermitian (symmetric for real T) positive definite, is factored in place in the
// triangle that uplo selects: upper, A_k = U^H * U with U in the upper triangle; lower,
// A_k = L * L^H with L in the lower triangle. The other strict triangle is not referenced.
//
// The matrices are factored one after another on the calling thread: on a GPU device with the
// library's own Cholesky kernels and the GPU BLAS, on any other device with the host LAPACK. The
// call has finished every matrix when it returns (a GPU matrix costs one blocking read of its
// 4-byte info word).
//
// Scratchpad: holds that one info word, shared by all matrices of the call, so two calls running
// at the same time must not share a scratchpad. potrf_batch_scratchpad_size<T> sizes it (one
// element of T; 0 for a grouped batch without groups); a larger scratchpad is fine.
//
// Failures: argument errors throw lapack::invalid_argument naming the parameter by position (the
// queue is 1), before any matrix is touched; an invalid uplo is reported by the single-matrix
// size query, as parameter 2 of "potrf_scratchpad_size". A matrix that fails does not stop the
// batch: a leading minor that is not positive (NaN included) gives a lapack::computation_error of
// "potrf" whose info() is the order of that minor, a null matrix pointer of the grouped form a
// lapack::invalid_argument of "potrf" (position 4), a negative info of the host LAPACK a
// lapack::invalid_argument of "host::potrf". After the last matrix they are thrown together as one
// lapack::batch_error of "potrf_batch": info() is the number of failed matrices, ids() their
// 0-based indices in increasing order (counted across all groups), exs() their exceptions in the
// same order. A failed matrix keeps whatever the factorization left in it; all others are factored.
// Errors of other kinds (the SYCL runtime, memory exhaustion) end the batch at once.
#pragma once

#include <cstdint>
#include <type_traits>
#include <vector>

#include <sycl/sycl.hpp>

#include <tavrin/qorv/lapack/lu_batch.hpp>
#include <tavrin/qorv/types.hpp>

namespace tavrin::qorv::lapack {

// Grouped form, USM. Group g holds group_sizes[g] matrices of order n[g] (>= 0) with leading
// dimension lda[g] (>= max(1, n[g])) and triangle uplo[g]; a[k] is the pointer of matrix k, the
// matrices numbered group after group. The pointer array may be device, shared or host USM, each
// matrix must be accessible on the queue's device (the host for a CPU device). The uplo, n, lda and
// group_sizes arrays hold group_count entries each; they and the pointer array are read only after
// deps have completed when they are USM allocations (plain host memory is read at once).
// Positions: queue 1, uplo 2, n 3, a 4, lda 5, group_count 6, group_sizes 7, scratchpad 8,
// scratchpad_size 9. The matrices are read after deps. Returns an event that has completed
// (with no groups: the join of deps).
template <typename T>
sycl::event potrf_batch(sycl::queue& queue, const uplo* uplo, const std::int64_t* n, T** a, const std::int64_t* lda,
                        std::int64_t group_count, const std::int64_t* group_sizes, T* scratchpad,
                        std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});

// Strided form, USM: matrix k (0 <= k < batchsize) starts at element k * stride_a of a, order n
// (>= 0), leading dimension lda >= max(1, n), stride_a >= n * lda (matrices never overlap).
// Positions: queue 1, uplo 2, n 3, a 4, lda 5, stride_a 6, batchsize 7, scratchpad 8,
// scratchpad_size 9. deps are waited for before the first matrix; the returned event joins the
// per-matrix work, which has completed.
template <typename T>
sycl::event potrf_batch(sycl::queue& queue, uplo uplo, std::int64_t n, T* a, std::int64_t lda, std::int64_t stride_a,
                        std::int64_t batchsize, T* scratchpad, std::int64_t scratchpad_size,
                        const std::vector<sycl::event>& deps = {});

// Strided form, buffers: the layout and positions of the USM form. a must hold
// (batchsize - 1) * stride_a + (n - 1) * lda + n elements and the scratchpad scratchpad_size
// elements, otherwise invalid_argument for position 4 or 8 before any matrix is touched. Every
// matrix has been factored when the call returns; the buffers' other users are ordered by the
// runtime.
template <typename T>
void potrf_batch(sycl::queue& queue, uplo uplo, std::int64_t n, sycl::buffer<T, 1>& a, std::int64_t lda,
                 std::int64_t stride_a, std::int64_t batchsize, sycl::buffer<T, 1>& scratchpad,
                 std::int64_t scratchpad_size);

// Scratchpad of the grouped form, in elements of T: 1 when group_count >= 1, 0 otherwise. The
// arrays are read on the host. Positions: uplo 2, n 3, lda 4, group_count 5, group_sizes 6 (a bad
// uplo entry: parameter 2 of "potrf_scratchpad_size"). Touches no device, never waits.
template <typename T, typename = std::enable_if_t<is_lapack_element_v<T>>>
std::int64_t potrf_batch_scratchpad_size(sycl::queue& queue, const uplo* uplo, const std::int64_t* n,
                                         const std::int64_t* lda, std::int64_t group_count,
                                         const std::int64_t* group_sizes);

// Scratchpad of the strided forms (USM and buffers alike), in elements of T: 1, whatever the batch
// size. Positions: n 3, lda 4, stride_a 5, batchsize 6 (a bad uplo: parameter 2 of
// "potrf_scratchpad_size").
template <typename T, typename = std::enable_if_t<is_lapack_element_v<T>>>
std::int64_t potrf_batch_scratchpad_size(sycl::queue& queue, uplo uplo, std::int64_t n, std::int64_t lda,
                                         std::int64_t stride_a, std::int64_t batchsize);

}  // namespace tavrin::qorv::lapack
