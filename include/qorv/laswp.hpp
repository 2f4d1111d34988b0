// Row interchanges (LAPACK laswp) on one matrix and the batched auxiliary kernels of the batched
// solvers: laset and laswp over grouped and strided batches. Internal layer.
//
// Shared conventions:
// - Matrices are column-major; offsets, strides and leading dimensions count elements, never bytes.
// - Pivots are 64-bit 1-based row numbers: entry k - 1 names the row interchanged with row k, and
//   the entries k1 - 1 .. k2 - 1 are read at unit stride whatever incx is. Only the sign of incx
//   counts: incx > 0 applies rows k1 up to k2, incx <= 0 rows k2 down to k1 (which undoes the
//   forward order).
// - A pivot below 1 or above the column's row count names no row of the column: its interchange is
//   skipped, on every road, so that pivots taken from a caller never reach outside the matrix;
//   valid pivots are unaffected. Nothing reports a skipped pivot (info stays untouched). The
//   single-matrix forms take that count as m (the LU passes lda; getrs passes n, since the rows of
//   B past n are not the caller's matrix and its storage may end after row n of the last column);
//   the exported batched forms take lda, the only row count they are given.
// - Nothing else is validated. A negative size or count becomes a launch range the runtime refuses at
//   submission (sycl::errc::nd_range), as does any extent, or product of extents, above 2^31 - 1;
//   nothing is then submitted by that call (grouped forms: by that group and the later ones).
// - USM forms start after every event of deps and return one event that covers all their work;
//   buffer forms are ordered by their accessors. No routine waits on the host.
// - info / info_off of the batched forms are accepted for the callers' convenience and never read
//   or written.
// - Instances: T = float, double, std::complex<float>, std::complex<double>; I = long; R = real_t<T>.
#pragma once

#include <complex>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/export.hpp>
#include <qorv/operand.hpp>
#include <qorv/road_table.hpp>

namespace tavrin::qorv::lapack::internal {

// The layers (definitions and explicit instantiations: internal/lu/laswp.hpp).

// The road table of the USM row interchanges: the reference kernel for every device, and what an
// architecture code has of its own (code 6: the explicit-SIMD kernel, for incx 1).
struct laswp_roads {
  static constexpr const char* routine = "laswp";
  struct sizes {
    std::int64_t n, incx;
  };
  template <typename T>
  struct body {
    sycl::event(*usm)(sycl::queue& queue, long n, T* a, long lda, long m, long k1, long k2, const long* ipiv,
                      long incx, const std::vector<sycl::event>& deps);
  };
};

template <typename T>
struct laswp_plan;

namespace usm {
// Dispatcher, on the plan its caller's front built (laswp_plan, include/qorv/plans/laswp.hpp): the
// body the road table holds for the device's architecture code and incx (code 6 with incx 1: the
// explicit-SIMD kernel, opt::laswp), else the reference kernel. n columns from a; ipiv
// device-accessible. A CPU device is a road the plan does not give it (its callers run host paths
// there).
template <typename T, typename I, typename R>
sycl::event laswp(const laswp_plan<T>& plan, sycl::queue& queue, I n, T* a, I lda, I m, I k1, I k2, const I* ipiv,
                  I incx, const std::vector<sycl::event>& deps);
// The same for a caller without a plan (tests): builds it once and enters the planned form.
template <typename T, typename I, typename R>
sycl::event laswp(sycl::queue& queue, I n, T* a, I lda, I m, I k1, I k2, const I* ipiv, I incx,
                  const std::vector<sycl::event>& deps);
namespace ref {
// Reference kernels on any device: one work-item per column applies the interchanges in order.
template <typename T, typename I, typename R>
sycl::event laswp(sycl::queue& queue, I n, T* a, I lda, I m, I k1, I k2, const I* ipiv, I incx,
                  const std::vector<sycl::event>& deps);
}  // namespace ref
namespace opt {
// The explicit-SIMD kernel "laswp_dvec": one work-item per column in work-groups of 16, the column's
// interchanges in pivot order (any pivots, a pivot above its own row included). incx <= 0 goes to the
// reference kernel.
template <typename T, typename I, typename R>
sycl::event laswp(sycl::queue& queue, I n, T* a, I lda, I m, I k1, I k2, const I* ipiv, I incx,
                  const std::vector<sycl::event>& deps);
}  // namespace opt
}  // namespace usm

namespace buf {
// Dispatcher, on its caller's plan: the reference kernel (a CPU device is a road the plan does not
// give it). Row k of column c is element a_off + c*lda + k - 1 of a; the pivot of row k is element
// ipiv_off + k - 1 of ipiv (pivot values count from the matrix origin a_off). The runtime orders the
// interchanges after the earlier users of the columns' first m rows and of those pivots; they also
// start after deps, which lets a caller order them after work on other elements.
template <typename T, typename I, typename R>
void laswp(const laswp_plan<T>& plan, sycl::queue& queue, I n, sycl::buffer<T, 1>& a, I a_off, I lda, I m, I k1,
           I k2, const sycl::buffer<I, 1>& ipiv, I ipiv_off, I incx, const std::vector<sycl::event>& deps);
// The same for a caller without a plan.
template <typename T, typename I, typename R>
void laswp(sycl::queue& queue, I n, sycl::buffer<T, 1>& a, I a_off, I lda, I m, I k1, I k2,
           const sycl::buffer<I, 1>& ipiv, I ipiv_off, I incx, const std::vector<sycl::event>& deps);
namespace ref {
template <typename T, typename I, typename R>
void laswp(sycl::queue& queue, I n, sycl::buffer<T, 1>& a, I a_off, I lda, I m, I k1, I k2,
           const sycl::buffer<I, 1>& ipiv, I ipiv_off, I incx, const std::vector<sycl::event>& deps);
}  // namespace ref
}  // namespace buf

// The batched forms, one plain overload per element type, each written out (their bodies:
// internal/lu/laset_batch_{group,strided}.hpp and internal/lu/laswp_batch_{group,strided}.hpp,
// instantiated in internal/lu/instances/):
// - grouped laset: in every matrix of group g the leading m[g] x n[g] block gets beta[g] on the
//   diagonal and alpha[g] elsewhere, whatever uplo says; rows m[g] .. lda[g] - 1 are not touched.
//   The group arrays are read on the host during the call; the pointer array a (group after group)
//   and the matrices are read and written on the device. One kernel per group, each after deps;
//   the returned event joins them.
// - strided laset: the same for matrix b at a_off + b*stride_a, one kernel for the whole batch.
//   Both strided forms throw device_bad_alloc, before submitting, for a batch whose extent cannot
//   exist in one address space (their kernels form every element offset in 64 bits).
// - grouped laswp: rows k1[g]..k2[g] of the n[g] columns of every matrix of group g, each with its
//   own pivot vector (the pointer array ipiv, in the order of a), forward for incx[g] > 0 and
//   backward otherwise. Group arrays on the host; pointer arrays, matrices and pivots on the
//   device. A negative group_count throws std::bad_alloc before anything is submitted.
// - strided laswp: matrix b at a_off + b*stride_a, its pivots at ipiv_off + b*stride_ipiv. The
//   buffer form is ordered by read-write accessors on a and ipiv (deps is not used) and returns the
//   event of its submission.
// float
QORV_EXPORT sycl::event laset_batch_sycl(sycl::queue& queue, const char* uplo, const long* m, const long* n, const float* alpha,
                             const float* beta, float* const* a, const long* lda, long group_count,
                             const long* group_sizes, long* info, const std::vector<sycl::event>& deps);
QORV_EXPORT sycl::event laset_batch_sycl(sycl::queue& queue, char uplo, long m, long n, float alpha, float beta, float* a, long lda,
                             long stride_a, long batch_size, long* info, const std::vector<sycl::event>& deps,
                             long a_off, long info_off);
QORV_EXPORT sycl::event laset_batch_sycl(sycl::queue& queue, char uplo, long m, long n, float alpha, float beta,
                             sycl::buffer<float, 1>& a, long lda, long stride_a, long batch_size,
                             sycl::buffer<long, 1>& info, const std::vector<sycl::event>& deps, long a_off,
                             long info_off);
QORV_EXPORT sycl::event laswp_batch_sycl(sycl::queue& queue, const long* n, float* const* a, const long* lda, const long* k1,
                             const long* k2, const long* const* ipiv, const long* incx, long group_count,
                             const long* group_sizes, long* info, const std::vector<sycl::event>& deps);
QORV_EXPORT sycl::event laswp_batch_sycl(sycl::queue& queue, long n, float* a, long lda, long stride_a, long k1, long k2,
                             const long* ipiv, long stride_ipiv, long incx, long batch_size, long* info,
                             const std::vector<sycl::event>& deps, long a_off, long ipiv_off, long info_off);
QORV_EXPORT sycl::event laswp_batch_sycl(sycl::queue& queue, long n, sycl::buffer<float, 1>& a, long lda, long stride_a, long k1,
                             long k2, const sycl::buffer<long, 1>& ipiv, long stride_ipiv, long incx, long batch_size,
                             sycl::buffer<long, 1>& info, const std::vector<sycl::event>& deps, long a_off,
                             long ipiv_off, long info_off);
// double
QORV_EXPORT sycl::event laset_batch_sycl(sycl::queue& queue, const char* uplo, const long* m, const long* n, const double* alpha,
                             const double* beta, double* const* a, const long* lda, long group_count,
                             const long* group_sizes, long* info, const std::vector<sycl::event>& deps);
QORV_EXPORT sycl::event laset_batch_sycl(sycl::queue& queue, char uplo, long m, long n, double alpha, double beta, double* a,
                             long lda, long stride_a, long batch_size, long* info, const std::vector<sycl::event>& deps,
                             long a_off, long info_off);
QORV_EXPORT sycl::event laset_batch_sycl(sycl::queue& queue, char uplo, long m, long n, double alpha, double beta,
                             sycl::buffer<double, 1>& a, long lda, long stride_a, long batch_size,
                             sycl::buffer<long, 1>& info, const std::vector<sycl::event>& deps, long a_off,
                             long info_off);
QORV_EXPORT sycl::event laswp_batch_sycl(sycl::queue& queue, const long* n, double* const* a, const long* lda, const long* k1,
                             const long* k2, const long* const* ipiv, const long* incx, long group_count,
                             const long* group_sizes, long* info, const std::vector<sycl::event>& deps);
QORV_EXPORT sycl::event laswp_batch_sycl(sycl::queue& queue, long n, double* a, long lda, long stride_a, long k1, long k2,
                             const long* ipiv, long stride_ipiv, long incx, long batch_size, long* info,
                             const std::vector<sycl::event>& deps, long a_off, long ipiv_off, long info_off);
QORV_EXPORT sycl::event laswp_batch_sycl(sycl::queue& queue, long n, sycl::buffer<double, 1>& a, long lda, long stride_a, long k1,
                             long k2, const sycl::buffer<long, 1>& ipiv, long stride_ipiv, long incx, long batch_size,
                             sycl::buffer<long, 1>& info, const std::vector<sycl::event>& deps, long a_off,
                             long ipiv_off, long info_off);
// std::complex<float>
QORV_EXPORT sycl::event laset_batch_sycl(sycl::queue& queue, const char* uplo, const long* m, const long* n,
                             const std::complex<float>* alpha, const std::complex<float>* beta,
                             std::complex<float>* const* a, const long* lda, long group_count, const long* group_sizes,
                             long* info, const std::vector<sycl::event>& deps);
QORV_EXPORT sycl::event laset_batch_sycl(sycl::queue& queue, char uplo, long m, long n, std::complex<float> alpha,
                             std::complex<float> beta, std::complex<float>* a, long lda, long stride_a, long batch_size,
                             long* info, const std::vector<sycl::event>& deps, long a_off, long info_off);
QORV_EXPORT sycl::event laset_batch_sycl(sycl::queue& queue, char uplo, long m, long n, std::complex<float> alpha,
                             std::complex<float> beta, sycl::buffer<std::complex<float>, 1>& a, long lda, long stride_a,
                             long batch_size, sycl::buffer<long, 1>& info, const std::vector<sycl::event>& deps,
                             long a_off, long info_off);
QORV_EXPORT sycl::event laswp_batch_sycl(sycl::queue& queue, const long* n, std::complex<float>* const* a, const long* lda,
                             const long* k1, const long* k2, const long* const* ipiv, const long* incx,
                             long group_count, const long* group_sizes, long* info,
                             const std::vector<sycl::event>& deps);
QORV_EXPORT sycl::event laswp_batch_sycl(sycl::queue& queue, long n, std::complex<float>* a, long lda, long stride_a, long k1,
                             long k2, const long* ipiv, long stride_ipiv, long incx, long batch_size, long* info,
                             const std::vector<sycl::event>& deps, long a_off, long ipiv_off, long info_off);
QORV_EXPORT sycl::event laswp_batch_sycl(sycl::queue& queue, long n, sycl::buffer<std::complex<float>, 1>& a, long lda,
                             long stride_a, long k1, long k2, const sycl::buffer<long, 1>& ipiv, long stride_ipiv,
                             long incx, long batch_size, sycl::buffer<long, 1>& info,
                             const std::vector<sycl::event>& deps, long a_off, long ipiv_off, long info_off);
// std::complex<double>
QORV_EXPORT sycl::event laset_batch_sycl(sycl::queue& queue, const char* uplo, const long* m, const long* n,
                             const std::complex<double>* alpha, const std::complex<double>* beta,
                             std::complex<double>* const* a, const long* lda, long group_count, const long* group_sizes,
                             long* info, const std::vector<sycl::event>& deps);
QORV_EXPORT sycl::event laset_batch_sycl(sycl::queue& queue, char uplo, long m, long n, std::complex<double> alpha,
                             std::complex<double> beta, std::complex<double>* a, long lda, long stride_a,
                             long batch_size, long* info, const std::vector<sycl::event>& deps, long a_off,
                             long info_off);
QORV_EXPORT sycl::event laset_batch_sycl(sycl::queue& queue, char uplo, long m, long n, std::complex<double> alpha,
                             std::complex<double> beta, sycl::buffer<std::complex<double>, 1>& a, long lda,
                             long stride_a, long batch_size, sycl::buffer<long, 1>& info,
                             const std::vector<sycl::event>& deps, long a_off, long info_off);
QORV_EXPORT sycl::event laswp_batch_sycl(sycl::queue& queue, const long* n, std::complex<double>* const* a, const long* lda,
                             const long* k1, const long* k2, const long* const* ipiv, const long* incx,
                             long group_count, const long* group_sizes, long* info,
                             const std::vector<sycl::event>& deps);
QORV_EXPORT sycl::event laswp_batch_sycl(sycl::queue& queue, long n, std::complex<double>* a, long lda, long stride_a, long k1,
                             long k2, const long* ipiv, long stride_ipiv, long incx, long batch_size, long* info,
                             const std::vector<sycl::event>& deps, long a_off, long ipiv_off, long info_off);
QORV_EXPORT sycl::event laswp_batch_sycl(sycl::queue& queue, long n, sycl::buffer<std::complex<double>, 1>& a, long lda,
                             long stride_a, long k1, long k2, const sycl::buffer<long, 1>& ipiv, long stride_ipiv,
                             long incx, long batch_size, sycl::buffer<long, 1>& info,
                             const std::vector<sycl::event>& deps, long a_off, long ipiv_off, long info_off);

// The strided laswp's kernel (internal/lu/laswp_batch_strided.hpp), with the rows a pivot may name
// given apart from lda: a pivot outside 1..m is skipped. laswp_batch_sycl passes lda; the strided
// getrs_batch and getri_batch pass their order, since the storage of B or of an inverse may end after
// row n of its last column. Instances for the operands of the exported forms (T* with const long*,
// buffers of T and long).
namespace ref {
template <typename T, typename SA, typename SP>
sycl::event laswp_batch(sycl::queue& queue, long n, operand<SA> a, long lda, long m, long stride_a, long k1, long k2,
                        operand<SP> ipiv, long stride_ipiv, long incx, long batch_size,
                        const std::vector<sycl::event>& deps);
// The grouped laswp's kernels (internal/lu/laswp_batch_group.hpp) the same way: a pivot of group g
// outside 1..m[g] is skipped. laswp_batch_sycl passes lda; the grouped getri_batch out of place
// passes the orders, since an inverse's storage may end after row n of its last column. Instances for
// the four element types.
template <typename T>
sycl::event laswp_batch_sycl(sycl::queue& queue, const long* n, T* const* a, const long* lda, const long* m,
                             const long* k1, const long* k2, const long* const* ipiv, const long* incx,
                             long group_count, const long* group_sizes, const std::vector<sycl::event>& deps);
}  // namespace ref

// The grouped laset on the plan its caller holds (the grouped batched inverse, whose front's plan
// carries it; include/qorv/plans/laset.hpp). Instances for the four element types
// (internal/lu/instances/laset_batch_group_int.cpp).
struct laset_batch_plan;
namespace lu {
template <typename T>
sycl::event laset_batch_sycl_impl(const laset_batch_plan& plan, sycl::queue& queue, const char* uplo, const long* m,
                                  const long* n, const T* alpha, const T* beta, T* const* a, const long* lda,
                                  long group_count, const long* group_sizes, long* info,
                                  const std::vector<sycl::event>& deps);
}  // namespace lu

}  // namespace tavrin::qorv::lapack::internal
