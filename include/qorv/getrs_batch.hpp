// Batched solves from LU factors, internal layer: op(A_k) X_k = B_k for every system of a strided
// batch, in place in B_k, from the factors of a batched getrf (getrs_batch_sycl: L_k, U_k and the
// pivots, P_k A_k = L_k U_k) or of a batched getrfnp (getrsnp_batch_sycl: A_k = L_k U_k).
//
// - trans: 'N'/'n' A_k, 'T'/'t' A_k^T, any other character ('C'/'c') A_k^H.
// - A_k (n x n, lda) at a_off + k*stride_a of a, B_k (n x nrhs, ldb) at b_off + k*stride_b of b,
//   pivots (1-based, relative to A_k) at ipiv_off + k*stride_ipiv of ipiv; offsets, strides and
//   leading dimensions count elements of their own array. a and ipiv are only read.
// - info: one 64-bit slot per system at info_off + k, always written: the host LAPACK's status on a
//   CPU device (0 for valid arguments), 0 on any other device. Neither road tests U for exact zeros.
// - Road: a CPU device runs the host LAPACK's strided batch solve in one host task; any other device
//   the batched row interchanges and two batched triangular solves of the sibling GPU BLAS. No size
//   threshold.
// - USM forms start after deps and return an event that covers every solution and info slot; buffer
//   forms are ordered by the runtime's tracking of their buffers (deps is not waited for). Nothing
//   is checked (the front ends have) and nothing waits on the host, except that a batch whose extent
//   (A, B or the pivots) cannot exist in one address space is refused with device_bad_alloc before
//   anything is submitted.
#pragma once

#include <complex>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/export.hpp>
#include <qorv/types.hpp>

namespace tavrin::qorv::lapack::internal {

// The layers (definitions: internal/batch_inverse/getrs_batch.hpp).

#define QORV_GETRS_BATCH_DECLARE(T, R, p)                                                                              \
  QORV_EXPORT                                                                                                          \
  sycl::event getrs_batch_sycl(sycl::queue& queue, char trans, long n, long nrhs, const T* a, long lda, long stride_a, \
                               const long* ipiv, long stride_ipiv, T* b, long ldb, long stride_b, long batch_size,     \
                               long* info, const std::vector<sycl::event>& deps, long a_off, long ipiv_off,            \
                               long b_off, long info_off);                                                             \
  QORV_EXPORT                                                                                                          \
  sycl::event getrs_batch_sycl(sycl::queue& queue, char trans, long n, long nrhs, const sycl::buffer<T, 1>& a,         \
                               long lda, long stride_a, const sycl::buffer<long, 1>& ipiv, long stride_ipiv,           \
                               sycl::buffer<T, 1>& b, long ldb, long stride_b, long batch_size,                        \
                               sycl::buffer<long, 1>& info, const std::vector<sycl::event>& deps, long a_off,          \
                               long ipiv_off, long b_off, long info_off);                                              \
  QORV_EXPORT                                                                                                          \
  sycl::event getrsnp_batch_sycl(sycl::queue& queue, char trans, long n, long nrhs, const T* a, long lda,              \
                                 long stride_a, T* b, long ldb, long stride_b, long batch_size, long* info,            \
                                 const std::vector<sycl::event>& deps, long a_off, long b_off, long info_off);         \
  QORV_EXPORT                                                                                                          \
  sycl::event getrsnp_batch_sycl(sycl::queue& queue, char trans, long n, long nrhs, const sycl::buffer<T, 1>& a,       \
                                 long lda, long stride_a, sycl::buffer<T, 1>& b, long ldb, long stride_b,              \
                                 long batch_size, sycl::buffer<long, 1>& info, const std::vector<sycl::event>& deps,   \
                                 long a_off, long b_off, long info_off);
QORV_INSTANTIATE(QORV_GETRS_BATCH_DECLARE)
#undef QORV_GETRS_BATCH_DECLARE

}  // namespace tavrin::qorv::lapack::internal
