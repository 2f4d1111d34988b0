// Batched inverses from LU factors, internal layer: A_k^-1 for every matrix of a strided or grouped
// batch that a batched getrf left factored (L unit lower below the diagonal, U on and above it,
// A_k = P_k*L_k*U_k), in place (getri_batch_sycl) or into separate outputs (getri_oop_batch_sycl).
//
// Shared conventions:
// - Column-major matrices; every integer is 64-bit; offsets, strides and leading dimensions count
//   elements of their own array (T for matrices and work, 64-bit integers for pivots and info).
// - Pivots are 1-based row numbers as getrf leaves them, only read. The factors are only read by
//   the out-of-place forms; the in-place forms write each inverse over its factors.
// - Info: one slot per matrix, always written: 0, or i > 0 when U(i,i) is exactly zero (the
//   inverse of that matrix is then unspecified, the others are computed normally). The CPU device
//   reports the host LAPACK's statuses, other devices scan the diagonal of U on the device.
// - In-place forms build the inverses in a workspace and copy them back: strided, n*n*batch_size
//   elements from work_off, packed with leading dimension n and stride n*n (work_size is not
//   read); grouped, one work pointer per matrix to at least n*n elements.
// - Road: a CPU device runs the host LAPACK's out-of-place batch inverse in one host task; any other
//   device fills the outputs with the identity, applies the row interchanges and makes two batched
//   triangular solves of the sibling GPU BLAS. No size threshold.
// - USM forms start after deps and return an event that covers every output and info slot; buffer
//   forms are ordered by the runtime's tracking of their buffers (deps is not waited for) and
//   return the event of their last submission.
// - Grouped forms: per-group arrays (n, lda, ldainv, group_sizes) are host memory read while the
//   call is made and, on a CPU device, by the host task, so they stay valid until the returned
//   event completes; the pointer arrays, matrices, pivots, work and info are device-accessible USM.
//   The per-group parameter arrays the routine builds itself are kept alive by the call until all
//   the work that reads them is done.
// - Nothing is checked here (the front ends have) and nothing waits on the host, except that the
//   strided forms throw device_bad_alloc, before anything is submitted, for a batch whose extent
//   (factors, outputs, pivots or work) cannot exist in one address space.
#pragma once

#include <complex>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/export.hpp>
#include <qorv/plans/batch_inverse.hpp>
#include <qorv/types.hpp>

namespace tavrin::qorv::lapack::internal {

// The layers (definitions: internal/batch_inverse/getri_batch.hpp). The work size of the in-place
// forms is not read.

#define QORV_GETRI_BATCH_DECLARE(T, R, p)                                                                             \
  QORV_EXPORT                                                                                                         \
  sycl::event getri_batch_sycl(sycl::queue& queue, long n, T* a, long lda, long stride_a, const long* ipiv,           \
                               long stride_ipiv, T* work, long work_size, long batch_size, long* info,                \
                               const std::vector<sycl::event>& deps, long a_off, long ipiv_off, long work_off,        \
                               long info_off);                                                                        \
  QORV_EXPORT                                                                                                         \
  sycl::event getri_batch_sycl(sycl::queue& queue, long n, sycl::buffer<T, 1>& a, long lda, long stride_a,            \
                               const sycl::buffer<long, 1>& ipiv, long stride_ipiv, sycl::buffer<T, 1>& work,         \
                               long work_size, long batch_size, sycl::buffer<long, 1>& info,                          \
                               const std::vector<sycl::event>& deps, long a_off, long ipiv_off, long work_off,        \
                               long info_off);                                                                        \
  QORV_EXPORT                                                                                                         \
  sycl::event getri_batch_sycl(sycl::queue& queue, const long* n, T** a, const long* lda, const long* const* ipiv,    \
                               T** work, long work_size, long group_count, const long* group_sizes, long* info,       \
                               const std::vector<sycl::event>& deps);                                                 \
  QORV_EXPORT                                                                                                         \
  sycl::event getri_oop_batch_sycl(sycl::queue& queue, long n, const T* a, long lda, long stride_a, const long* ipiv, \
                                   long stride_ipiv, T* ainv, long ldainv, long stride_ainv, long batch_size,         \
                                   long* info, const std::vector<sycl::event>& deps, long a_off, long ipiv_off,       \
                                   long ainv_off, long info_off);                                                     \
  QORV_EXPORT                                                                                                         \
  sycl::event getri_oop_batch_sycl(sycl::queue& queue, long n, const sycl::buffer<T, 1>& a, long lda, long stride_a,  \
                                   const sycl::buffer<long, 1>& ipiv, long stride_ipiv, sycl::buffer<T, 1>& ainv,     \
                                   long ldainv, long stride_ainv, long batch_size, sycl::buffer<long, 1>& info,       \
                                   const std::vector<sycl::event>& deps, long a_off, long ipiv_off, long ainv_off,    \
                                   long info_off);                                                                    \
  QORV_EXPORT                                                                                                         \
  sycl::event getri_oop_batch_sycl(sycl::queue& queue, const long* n, const T* const* a, const long* lda,             \
                                   const long* const* ipiv, T** ainv, const long* ldainv, long group_count,           \
                                   const long* group_sizes, long* info, const std::vector<sycl::event>& deps);
QORV_INSTANTIATE(QORV_GETRI_BATCH_DECLARE)
#undef QORV_GETRI_BATCH_DECLARE

namespace batch_inverse {

// The grouped in-place inverse on a plan its caller has built: the grouped getri_batch front, which
// fills the work pointers by the same plan (getri_batch_sycl builds its own). Instances for the four
// element types.
template <typename T>
sycl::event getri_group(const batch_inverse_group_plan& plan, sycl::queue& queue, const long* n, T** a, const long* lda,
                        const long* const* ipiv, T** work, long group_count, const long* group_sizes, long* info,
                        const std::vector<sycl::event>& deps);

// The out-of-place inverses on USM (strided from the start of each array, and grouped) on a plan
// their caller has built: the OpenMP entries, which read the same plan's road for what they do after
// the inverse (getri_oop_batch_sycl builds its own). Instances for the four element types.
template <typename T>
sycl::event getri_oop_strided_usm(const batch_inverse_plan& plan, sycl::queue& queue, long n, const T* a, long lda,
                                  long stride_a, const long* ipiv, long stride_ipiv, T* ainv, long ldainv,
                                  long stride_ainv, long batch_size, long* info, const std::vector<sycl::event>& deps);
template <typename T>
sycl::event getri_oop_group(const batch_inverse_group_plan& plan, sycl::queue& queue, const long* n, const T* const* a,
                            const long* lda, const long* const* ipiv, T** ainv, const long* ldainv, long group_count,
                            const long* group_sizes, long* info, const std::vector<sycl::event>& deps);

}  // namespace batch_inverse

}  // namespace tavrin::qorv::lapack::internal
