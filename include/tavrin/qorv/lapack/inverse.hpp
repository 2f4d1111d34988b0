// Inverse of a general matrix from its LU factorization (getri) and solve of a triangular system
// (trtrs), for T = float, double,
// std::complex<float> and std::complex<double>. Part of <tavrin/qorv/lapack.hpp>.
#pragma once

#include <cstdint>
#include <vector>

#include <sycl/sycl.hpp>

#include <tavrin/qorv/types.hpp>

namespace tavrin::qorv::lapack {

// getri: A := inv(A), where on entry a holds the factors P*A = L*U that getrf left (L unit lower
// below the diagonal, U on and above it) and ipiv its n 1-based row interchanges (only read).
//   queue (1); n (2) >= 0; a (3) n x n, column-major; lda (4) >= max(1, n); ipiv (5) n pivots;
//   scratchpad (6) of scratchpad_size (7) elements, at least getri_scratchpad_size(queue, n, lda):
//   the work area, then one 64-bit info slot on an 8-byte boundary.
// USM: a, ipiv and scratchpad device-accessible USM of the queue's context; the work starts after
//   deps (8) and the returned event completes when a holds the inverse. On a non-CPU device with
//   n <= 32 the call inverts on a pinned host copy and returns only once that is done.
// Buffers: the scratchpad buffer must hold exactly scratchpad_size elements (an even count for
//   float), else sycl::exception (errc::invalid) before anything is submitted; results are visible
//   through accessors requested afterwards.
// Failures: lapack::invalid_argument with info() = -position for n, lda, then the scratchpad size
//   (checked in that order, before anything is allocated or submitted); host_bad_alloc when the
//   pinned host copy cannot be had. An exactly singular U is not reported (the info slot holds the
//   index of the first zero U(i, i) and a is left unchanged).
template <typename T>
sycl::event getri(sycl::queue& queue, std::int64_t n, T* a, std::int64_t lda, const std::int64_t* ipiv, T* scratchpad,
                  std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
template <typename T>
void getri(sycl::queue& queue, std::int64_t n, sycl::buffer<T, 1>& a, std::int64_t lda,
           sycl::buffer<std::int64_t, 1>& ipiv, sycl::buffer<T, 1>& scratchpad, std::int64_t scratchpad_size);

// Smallest scratchpad_size getri accepts for this queue's device, n and lda, in elements of T (the
// same for both memory models). Checks nothing; a negative n is sized as n = 0.
template <typename T>
std::int64_t getri_scratchpad_size(sycl::queue& queue, std::int64_t n, std::int64_t lda);

// trtrs: B := op(A)^-1 * B, op(A) = A, A^T or A^H (trans), A n x n upper or lower triangular (uplo)
// with a unit or non-unit diagonal (diag); only that triangle of A is read.
//   queue (1); uplo (2); trans (3); diag (4); n (5) >= 0; nrhs (6) >= 0; a (7); lda (8) >= max(1, n);
//   b (9) n x nrhs; ldb (10) >= max(1, n); scratchpad (11) of scratchpad_size (12) elements, at
//   least trtrs_scratchpad_size (one 64-bit info slot: 2 elements for float, 1 otherwise).
// USM: device-accessible USM of the queue's context; starts after deps (13); the event completes
//   when b holds X. With n <= 32 the call solves on a pinned host copy and returns once done.
// Buffers: the scratchpad buffer must hold exactly scratchpad_size elements (rounded down to an even
//   count for float), else sycl::exception (errc::invalid) before anything is submitted.
// Failures: lapack::invalid_argument with info() = -position, checked in parameter order and the
//   scratchpad last, before anything is allocated or submitted; host_bad_alloc when the pinned copy
//   cannot be had. A zero on a non-unit diagonal is not reported: the scratchpad's first 8 bytes
//   receive info (the first zero's index on the host roads, 0 on the device road for n > 32).
template <typename T>
sycl::event trtrs(sycl::queue& queue, uplo uplo, transpose trans, diag diag, std::int64_t n, std::int64_t nrhs,
                  const T* a, std::int64_t lda, T* b, std::int64_t ldb, T* scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps = {});
template <typename T>
void trtrs(sycl::queue& queue, uplo uplo, transpose trans, diag diag, std::int64_t n, std::int64_t nrhs,
           sycl::buffer<T, 1>& a, std::int64_t lda, sycl::buffer<T, 1>& b, std::int64_t ldb,
           sycl::buffer<T, 1>& scratchpad, std::int64_t scratchpad_size);

// Scratchpad trtrs needs, in elements of T: one 64-bit slot whatever the arguments (none is checked).
template <typename T>
std::int64_t trtrs_scratchpad_size(sycl::queue& queue, uplo uplo, transpose trans, diag diag, std::int64_t n,
                                   std::int64_t nrhs, std::int64_t lda, std::int64_t ldb);

// getri_batch, strided in place: for k < batch_size, the n x n matrix k at a + k*stride_a (LU factors
// from getrf_batch, leading dimension lda) is replaced by its inverse, with its 1-based pivots at
// ipiv + k*stride_ipiv (only read).
//   queue (1); n (2) >= 0; a (3); lda (4) >= max(1, n); stride_a (5) >= max(1, lda*n); ipiv (6);
//   stride_ipiv (7) >= n; batch_size (8) >= 0; scratchpad (9) of scratchpad_size (10) elements, at
//   least max(1, getri_batch_scratchpad_size(...)): batch_size n x n work matrices, then one 64-bit
//   info slot per matrix on an 8-byte boundary.
// USM: starts after deps (11); the event completes when every inverse is in a. Buffers: the
//   scratchpad buffer must hold exactly scratchpad_size elements (an even count for float).
// Failures: lapack::invalid_argument with info() = -position, in parameter order then the
//   scratchpad, before anything is submitted. Singular factors are not reported (info slots only).
template <typename T>
sycl::event getri_batch(sycl::queue& queue, std::int64_t n, T* a, std::int64_t lda, std::int64_t stride_a,
                        const std::int64_t* ipiv, std::int64_t stride_ipiv, std::int64_t batch_size, T* scratchpad,
                        std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
template <typename T>
void getri_batch(sycl::queue& queue, std::int64_t n, sycl::buffer<T, 1>& a, std::int64_t lda, std::int64_t stride_a,
                 sycl::buffer<std::int64_t, 1>& ipiv, std::int64_t stride_ipiv, std::int64_t batch_size,
                 sycl::buffer<T, 1>& scratchpad, std::int64_t scratchpad_size);
// Scratchpad of the strided getri_batch in elements of T; reads only n and batch_size, checks nothing.
template <typename T>
std::int64_t getri_batch_scratchpad_size(sycl::queue& queue, std::int64_t n, std::int64_t lda, std::int64_t stride_a,
                                         std::int64_t stride_ipiv, std::int64_t batch_size);

// getri_batch, strided out of place (reported and logged as getri_oop_batch): for k < batch_size the
// inverse of the factored matrix at a + k*stride_a (only read) goes to the n x n matrix at
// ainv + k*stride_ainv (leading dimension ldainv), with the 1-based pivots at ipiv + k*stride_ipiv.
//   queue (1); n (2) >= 0; a (3); lda (4) >= max(1, n); stride_a (5) >= max(1, lda*n); ipiv (6);
//   stride_ipiv (7) >= n; ainv (8); ldainv (9) >= max(1, n); stride_ainv (10) >= max(1, ldainv*n);
//   batch_size (11) >= 0; scratchpad (12) of scratchpad_size (13) elements, at least the query's
//   value: one 64-bit info slot per matrix.
// USM: starts after deps (14); the event completes when every inverse is in ainv. Buffers: the
//   scratchpad buffer must hold exactly scratchpad_size elements (rounded down to even for float).
// Failures as for the in-place form, positions as above, the scratchpad last.
template <typename T>
sycl::event getri_batch(sycl::queue& queue, std::int64_t n, const T* a, std::int64_t lda, std::int64_t stride_a,
                        const std::int64_t* ipiv, std::int64_t stride_ipiv, T* ainv, std::int64_t ldainv,
                        std::int64_t stride_ainv, std::int64_t batch_size, T* scratchpad, std::int64_t scratchpad_size,
                        const std::vector<sycl::event>& deps = {});
template <typename T>
void getri_batch(sycl::queue& queue, std::int64_t n, sycl::buffer<T, 1>& a, std::int64_t lda, std::int64_t stride_a,
                 sycl::buffer<std::int64_t, 1>& ipiv, std::int64_t stride_ipiv, sycl::buffer<T, 1>& ainv,
                 std::int64_t ldainv, std::int64_t stride_ainv, std::int64_t batch_size,
                 sycl::buffer<T, 1>& scratchpad, std::int64_t scratchpad_size);
// Scratchpad of the out-of-place form in elements of T; reads only batch_size, checks nothing.
template <typename T>
std::int64_t getri_batch_scratchpad_size(sycl::queue& queue, std::int64_t n, std::int64_t lda, std::int64_t stride_a,
                                         std::int64_t stride_ipiv, std::int64_t ldainv, std::int64_t stride_ainv,
                                         std::int64_t batch_size);

// getri_batch, grouped (USM): group g holds group_sizes[g] matrices of order n[g] and leading
// dimension lda[g]; matrix k (over the groups in order) a[k], with its LU factors from the grouped
// getrf_batch and 1-based pivots ipiv[k] (only read), is replaced by its inverse.
//   queue (1); n (2) group_count orders >= 0; a (3) pointers to the matrices; lda (4) each >=
//   max(1, n[g]); ipiv (5); group_count (6) >= 0; group_sizes (7) each >= 0; scratchpad (8) of
//   scratchpad_size (9) elements, at least max(1, getri_batch_scratchpad_size(...)): one n_k x n_k
//   work matrix per matrix, then an array of pointers to them, then one 64-bit info slot per matrix.
// a, ipiv (the pointer arrays and what they point at) and scratchpad are device-accessible USM; n,
//   lda and group_sizes are host memory, kept until the returned event completes. The work starts
//   after deps (10); the event completes when every matrix holds its inverse.
// Failures: lapack::invalid_argument with info() = -position (group_count, then each group's n,
//   lda and group size in group order, then the scratchpad size), before anything is submitted.
//   Singular factors are not reported (info slots only).
template <typename T>
sycl::event getri_batch(sycl::queue& queue, std::int64_t* n, T** a, std::int64_t* lda,
                        const std::int64_t* const* ipiv, std::int64_t group_count, std::int64_t* group_sizes,
                        T* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
// Scratchpad of the grouped getri_batch in elements of T, from n and group_sizes; checks nothing.
template <typename T>
std::int64_t getri_batch_scratchpad_size(sycl::queue& queue, std::int64_t* n, std::int64_t* lda,
                                         std::int64_t group_count, std::int64_t* group_sizes);

}  // namespace tavrin::qorv::lapack
