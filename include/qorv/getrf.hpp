// LU factorization of one matrix, with partial pivoting (getrf) and without (getrfnp): the internal
// dispatchers and the blocked hybrid algorithms below them (their plans, block widths and
// host-workspace layouts: include/qorv/plans/getrf.hpp). Internal layer.
//
// What every routine computes is what LAPACK's xGETRF (xGETRF without row interchanges for getrfnp)
// computes on the m x n column-major matrix A: L (unit lower, diagonal not stored) and U over A, the
// min(m, n) 1-based pivots in ipiv, and in the info slot 0 or the 1-based index of the first exactly
// zero U(i, i); the factorization is completed in that case too. Nothing is validated (the front
// ends check m >= 0, n >= 0, lda >= max(1, m) and size the work areas); SYCL exceptions pass
// through, asynchronous failures of the copies a host step depends on included.
//
// Roads of the dispatchers, in this order: a CPU device runs the host LAPACK in one host task on the
// caller's memory; otherwise getrf takes the blocked algorithm for n > 256 and the host LAPACK on a
// host copy (USM) or in a host task (buffers) for n <= 256; getrfnp the same with 512. Only n is
// compared. On USM the blocked getrf is the body the road table holds for the device's
// architecture code: code 6 has an optimized one with look-ahead (opt/getrf_usm_opt.cpp), every
// other code the reference; buffers and getrfnp always take the reference.
//
// Memory: a, ipiv, info and scratchpad device-accessible USM (or buffers with element offsets);
// host_work host USM of the queue's context (the host-copy roads fill it with device kernels),
// aligned to 8 bytes at least. The USM forms start after
// deps and return an event that completes when a, ipiv and info hold their final values; the caller
// keeps scratchpad and host_work untouched until then. The info slot must not overlap the
// scratchpad's panel area.
//
// Instances: T = float, double, std::complex<float>, std::complex<double>; I = long; R = real_t<T>.
#pragma once

#include <cstdint>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/export.hpp>
#include <qorv/plans/getrf.hpp>

namespace tavrin::qorv::lapack::internal {

// ---- Pivoted LU ---------------------------------------------------------------------------------

namespace usm {
// Dispatcher, on the plan its front built for (m, n, lda) on USM: the one switch on the plan's road.
// scratchpad: at least plan.work elements (none on the reference road); host_work: the layout of
// getrf_host_copy_size (n <= 256) or the plan's panel layout (blocked). Neither is used on a CPU
// device (null is accepted there).
template <typename T, typename I, typename R>
sycl::event getrf(const getrf_plan<T>& plan, sycl::queue& queue, I m, I n, T* a, I lda, I* ipiv, T* scratchpad,
                  I scratchpad_size, I* info, T* host_work, I host_work_size, const std::vector<sycl::event>& deps);
// The same for a caller without a plan (the tests and bench/lu/dgetrf_bench.cpp): a front of its own,
// which builds the plan once and enters the planned form.
template <typename T, typename I, typename R>
sycl::event getrf(sycl::queue& queue, I m, I n, T* a, I lda, I* ipiv, T* scratchpad, I scratchpad_size, I* info,
                  T* host_work, I host_work_size, const std::vector<sycl::event>& deps);
namespace ref {
// Blocked hybrid LU: each panel is factored by the host LAPACK on the calling thread (which waits
// for it to arrive, staged in its half of host_work, getrf_reference_host_size; the scratchpad is not
// used), the interchanges right of the panel, the block row of U and the trailing update run on the
// device (the plan's swaps and blas; the next panel's columns read the panel from host_work), and the
// interchanges left of each panel at the end, one pass per column.
template <typename T, typename I, typename R>
sycl::event getrf(const getrf_plan<T>& plan, sycl::queue& queue, I m, I n, T* a, I lda, I* ipiv, T* scratchpad,
                  I scratchpad_size, I* info, T* host_work, I host_work_size, const std::vector<sycl::event>& deps);
}  // namespace ref
namespace opt {
// Blocked hybrid LU with one panel of look-ahead (architecture code 6): panel k is factored on the
// host while the device updates the columns right of it with panel k-1. scratchpad and host_work
// each hold two staging halves of getrf_wide_half elements (getrf_plan's wide layout).
template <typename T, typename I, typename R>
sycl::event getrf(const getrf_plan<T>& plan, sycl::queue& queue, I m, I n, T* a, I lda, I* ipiv, T* scratchpad,
                  I scratchpad_size, I* info, T* host_work, I host_work_size, const std::vector<sycl::event>& deps);
// Its panel width: getrf_panel_width (qorv/plans/getrf.hpp).
}  // namespace opt

// ---- Unpivoted LU ---------------------------------------------------------------------------------

// Dispatcher, on the plan its front built. Blocked road: host_workspace holds w*w elements, w =
// min(getrfnp_block_size(k), k) with k = min(m, n), and the scratchpad none; host-copy road:
// host_workspace as getrfnp_host_copy_size.
template <typename T, typename I, typename R>
sycl::event getrfnp(const getrfnp_plan<T>& plan, sycl::queue& queue, I m, I n, T* a, I lda, T* scratchpad,
                    I scratchpad_size, I* info, T* host_workspace, I host_workspace_size,
                    const std::vector<sycl::event>& deps);
// The same for a caller without a plan: builds it once and enters the planned form.
template <typename T, typename I, typename R>
sycl::event getrfnp(sycl::queue& queue, I m, I n, T* a, I lda, T* scratchpad, I scratchpad_size, I* info,
                    T* host_workspace, I host_workspace_size, const std::vector<sycl::event>& deps);
namespace ref {
// Blocked hybrid LU without pivoting: each diagonal block is factored by the host LAPACK on the
// calling thread, the block column, block row and trailing update run on the device (the plan's blas).
template <typename T, typename I, typename R>
sycl::event getrfnp(const getrfnp_plan<T>& plan, sycl::queue& queue, I m, I n, T* a, I lda, T* scratchpad,
                    I scratchpad_size, I* info, T* host_workspace, I host_workspace_size,
                    const std::vector<sycl::event>& deps);
}  // namespace ref
}  // namespace usm

namespace buf {
// Dispatcher, on the plan its front built for (m, n, lda) on buffers. The blocked road stages each
// panel at element scratchpad_off of scratchpad (at least getrf_panel_work elements from there);
// info may be a view of the scratchpad's memory as long as the slot lies behind that area. The caller
// reads info through a host accessor, which the runtime orders after the work. host_work is optional
// (see ref::getrf).
template <typename T, typename I, typename R>
void getrf(const getrf_plan<T>& plan, sycl::queue& queue, I m, I n, sycl::buffer<T, 1>& a, I a_off, I lda,
           sycl::buffer<I, 1>& ipiv, I ipiv_off, sycl::buffer<T, 1>& scratchpad, I scratchpad_off, I scratchpad_size,
           sycl::buffer<I, 1>& info, I info_off, T* host_work, I host_work_size);
// The same for a caller without a plan: builds it once and enters the planned form.
template <typename T, typename I, typename R>
void getrf(sycl::queue& queue, I m, I n, sycl::buffer<T, 1>& a, I a_off, I lda, sycl::buffer<I, 1>& ipiv, I ipiv_off,
           sycl::buffer<T, 1>& scratchpad, I scratchpad_off, I scratchpad_size, sycl::buffer<I, 1>& info, I info_off,
           T* host_work, I host_work_size);
// The host-task factorization: the host LAPACK factors the buffers' matrix in place in one host task
// (read-write host accessors on a, ipiv and info; no wait). It writes a, ipiv and info: the name is
// the interface's, not a promise of read-only access. host_work is not used.
template <typename T, typename I, typename R>
void getrf_ro(sycl::queue& queue, I m, I n, sycl::buffer<T, 1>& a, I a_off, I lda, sycl::buffer<I, 1>& ipiv, I ipiv_off,
              sycl::buffer<I, 1>& info, I info_off, T* host_work, I host_work_size);
namespace ref {
// Blocked hybrid LU: panels factored by the host-task factorization in the scratchpad; the calling
// thread reads each panel's info through a host accessor until the first zero pivot (and, when
// host_work_size > 0, leaves the value read last in the first 8 bytes of host_work).
template <typename T, typename I, typename R>
void getrf(const getrf_plan<T>& plan, sycl::queue& queue, I m, I n, sycl::buffer<T, 1>& a, I a_off, I lda,
           sycl::buffer<I, 1>& ipiv, I ipiv_off, sycl::buffer<T, 1>& scratchpad, I scratchpad_off, I scratchpad_size,
           sycl::buffer<I, 1>& info, I info_off, T* host_work, I host_work_size);
}  // namespace ref

// Dispatcher of the unpivoted LU, on the plan its front built. The blocked road stages each diagonal
// block at element scratchpad_off (w*w elements, w = min(getrfnp_block_size(k), k), k = min(m, n));
// host_workspace is not used.
template <typename T, typename I, typename R>
void getrfnp(const getrfnp_plan<T>& plan, sycl::queue& queue, I m, I n, sycl::buffer<T, 1>& a, I a_off, I lda,
             sycl::buffer<T, 1>& scratchpad, I scratchpad_off, I scratchpad_size, sycl::buffer<I, 1>& info,
             I info_off, T* host_workspace, I host_workspace_size);
// The same for a caller without a plan: builds it once and enters the planned form.
template <typename T, typename I, typename R>
void getrfnp(sycl::queue& queue, I m, I n, sycl::buffer<T, 1>& a, I a_off, I lda, sycl::buffer<T, 1>& scratchpad,
             I scratchpad_off, I scratchpad_size, sycl::buffer<I, 1>& info, I info_off, T* host_workspace,
             I host_workspace_size);
// The host-task factorization without pivoting on the buffers' memory in one host task (no wait);
// like getrf_ro it writes a and info.
template <typename T, typename I, typename R>
void getrfnp_ro(sycl::queue& queue, I m, I n, sycl::buffer<T, 1>& a, I a_off, I lda, sycl::buffer<I, 1>& info,
                I info_off, T* host_workspace, I host_workspace_size);
namespace ref {
template <typename T, typename I, typename R>
void getrfnp(const getrfnp_plan<T>& plan, sycl::queue& queue, I m, I n, sycl::buffer<T, 1>& a, I a_off, I lda,
             sycl::buffer<T, 1>& scratchpad, I scratchpad_off, I scratchpad_size, sycl::buffer<I, 1>& info, I info_off,
             T* host_workspace, I host_workspace_size);
}  // namespace ref
}  // namespace buf

}  // namespace tavrin::qorv::lapack::internal
