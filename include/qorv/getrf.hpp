// LU factorization of one matrix, with partial pivoting (getrf) and without (getrfnp): the internal
// dispatchers, the blocked hybrid algorithms below them, and the block widths and host-workspace
// layouts that the front ends size their memory by. Internal layer.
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
// compared. Architecture code 6 has an optimized getrf of its own, which this library does not
// carry yet: every code takes the reference road.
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

#include <qorv/checks.hpp>
#include <qorv/export.hpp>
#include <qorv/plan.hpp>
#include <qorv/road_table.hpp>

namespace tavrin::qorv::lapack::internal {

// ---- Sizes shared with the front ends ----------------------------------------------------------

// Up to these n a non-CPU device factors on the host (getrf, getrfnp); above them the blocked
// algorithms run.
constexpr std::int64_t getrf_host_limit = 256;
constexpr std::int64_t getrfnp_host_limit = 512;

// Panel width of the blocked getrf: 128, or 256 from n = 4097 on (only n decides).
constexpr std::int64_t getrf_block_size(std::int64_t n) { return n > 4096 ? 256 : 128; }

// Block width of the blocked getrfnp, chosen from k = min(m, n): 96 below 4096, then 128, 256
// (from 6144), 384 (from 8192), 512 (from 16384) and 640 (from 21504).
constexpr std::int64_t getrfnp_block_size(std::int64_t k) {
  return k < 4096 ? 96 : k < 6144 ? 128 : k < 8192 ? 256 : k < 16384 ? 384 : k < 21504 ? 512 : 640;
}

// Index of the first element of T at or after `elements` whose byte offset is a multiple of 8: where
// a region of 64-bit integers starts behind `elements` elements of T in a workspace of T.
// Both saturate (utility::impossible_size) for counts no memory holds, so that a size query for an
// impossible problem never answers a wrapped size.
template <typename T>
constexpr std::int64_t int64_region(std::int64_t elements) {
  constexpr std::int64_t width = sizeof(T);
  if (elements >= (utility::impossible_size - 8 - width) / width) return utility::impossible_size;
  const std::int64_t bytes = elements * static_cast<std::int64_t>(sizeof(T));
  const std::int64_t aligned = (bytes + 7) / 8 * 8;
  return (aligned + static_cast<std::int64_t>(sizeof(T)) - 1) / static_cast<std::int64_t>(sizeof(T));
}

// Elements of T that `count` 64-bit integers take from the start of such a region.
template <typename T>
constexpr std::int64_t int64_elements(std::int64_t count) {
  if (count >= (utility::impossible_size - 8) / 8) return utility::impossible_size;
  return (8 * count + static_cast<std::int64_t>(sizeof(T)) - 1) / static_cast<std::int64_t>(sizeof(T));
}

// Host workspace of the getrf host-copy road (n <= 256 on a non-CPU device), in elements of T: the
// copy of A with leading dimension lda (lda*n elements), then min(m, n) pivots and the info value
// as 64-bit integers, each region starting on an 8-byte boundary.
template <typename T>
std::int64_t getrf_host_copy_size(std::int64_t m, std::int64_t n, std::int64_t lda) {
  const std::int64_t k = m < n ? m : n;
  const std::int64_t pivots = int64_region<T>(utility::checked_product(lda, n));
  const std::int64_t info = int64_region<T>(utility::checked_sum(pivots, int64_elements<T>(k)));
  return utility::checked_sum(info, int64_elements<T>(1));
}

// Host workspace of the blocked getrf: the first panel (m rows, w = min(nb, min(m, n)) columns,
// leading dimension m), then w pivots and the panel's info value as 64-bit integers.
template <typename T>
std::int64_t getrf_panel_host_size(std::int64_t m, std::int64_t n) {
  const std::int64_t k = m < n ? m : n;
  const std::int64_t nb = getrf_block_size(n);
  const std::int64_t w = k < nb ? k : nb;
  const std::int64_t pivots = int64_region<T>(utility::checked_product(m, w));
  const std::int64_t info = int64_region<T>(utility::checked_sum(pivots, int64_elements<T>(w)));
  return utility::checked_sum(info, int64_elements<T>(1));
}

// Host workspace of the getrfnp host-copy road (n <= 512 on a non-CPU device): the copy of A with
// leading dimension lda, then the info value as one 64-bit integer on an 8-byte boundary.
template <typename T>
std::int64_t getrfnp_host_copy_size(std::int64_t n, std::int64_t lda) {
  return utility::checked_sum(int64_region<T>(utility::checked_product(lda, n)), int64_elements<T>(1));
}

// ---- Plans ---------------------------------------------------------------------------------------

// The road table of getrf on USM above the host-copy threshold: the blocked bodies and whether a body
// stages its panels in the wide layout (two halves of 256 m elements and 2048 bytes on each side).
struct getrf_roads {
  static constexpr const char* routine = "getrf";
  struct sizes {
    std::int64_t m, n, lda;
  };
  template <typename T>
  struct body {
    sycl::event(*usm)(sycl::queue& queue, long m, long n, T* a, long lda, long* ipiv, T* scratchpad,
                      long scratchpad_size, long* info, T* host_work, long host_work_size,
                      const std::vector<sycl::event>& deps);
    bool wide;
  };
};

// getrf of an m x n matrix with leading dimension lda: the road of the dispatcher, the device work
// area in front of the scratchpad's info slot and the host workspace (elements of T) the front
// end supplies. The sizes do not depend on the road: a CPU device is sized like any other.
//   USM: a CPU device takes a host task; n <= 256 the host copy (the whole matrix, its pivots and
//        info); above, the blocked reference with one panel (m x getrf_block_size(n)) of device
//        work and one panel of host workspace, or the body the road table holds for the device's
//        architecture code (code 6: opt::getrf, with look-ahead, and its wide layout of two staging
//        halves on the device and on the host). Only n > 256 asks the architecture.
//   Buffers: a CPU device and n <= 256 take a host task; above, the blocked reference with one
//        panel of device work. No host workspace; the architecture is never asked.
template <typename T>
struct getrf_plan {
  road way = road::host_task;
  std::int64_t work = 0;
  std::int64_t host_len = 0;
  const road_entry<getrf_roads, T>* entry = nullptr;  // the blocked body (USM), from the road table
  int arch = any_arch;                                  // the code the entry was looked up with

  getrf_plan(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t lda, memory model) {
    const bool cpu = queue.get_device().is_cpu();
    const bool blocked = n > getrf_host_limit;
    if (model == memory::buf) {
      work = blocked ? utility::checked_product(m, getrf_block_size(n)) : 0;
      way = cpu || !blocked ? road::host_task : road::reference;
      return;
    }
    if (blocked) {
      arch = cpu ? any_arch : device_arch(queue);
      entry = find_road<getrf_roads, T>(arch, {m, n, lda});
    }
    const bool wide = entry != nullptr && entry->body.wide;
    work = !blocked ? 0
           : wide   ? utility::checked_sum(utility::checked_product(512, m), int64_elements<T>(512))
                    : utility::checked_product(m, getrf_block_size(n));
    // The wide layout's host block is a superset of the panel's.
    const std::int64_t panel = getrf_panel_host_size<T>(m, n);
    host_len = !blocked ? getrf_host_copy_size<T>(m, n, lda) : (wide && work > panel ? work : panel);
    way = cpu ? road::host_task : !blocked ? road::host_copy : entry != nullptr ? entry->way : road::reference;
  }
  // Elements of T the scratchpad must hold: the work area, then the 64-bit info slot.
  std::int64_t scratchpad_size() const { return utility::checked_sum(work, int64_elements<T>(1)); }
};

// getrfnp: the same rules with the threshold 512 and one nb x nb diagonal block of device work and
// of host workspace (nb = getrfnp_block_size(min(m, n))), the info slot on the next 8-byte
// boundary behind the work area; the host copy holds the matrix and its info value. Never asks the
// architecture.
template <typename T>
struct getrfnp_plan {
  road way = road::host_task;
  std::int64_t work = 0;
  std::int64_t slot = 0;  // elements of T in front of the info slot
  std::int64_t host_len = 0;

  getrfnp_plan(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t lda, memory model) {
    const bool cpu = queue.get_device().is_cpu();
    const bool blocked = n > getrfnp_host_limit;
    if (blocked) {
      const std::int64_t nb = getrfnp_block_size(m < n ? m : n);
      work = nb * nb;
    }
    slot = int64_region<T>(work);
    if (model == memory::buf) {
      way = cpu || !blocked ? road::host_task : road::reference;
      return;
    }
    host_len = blocked ? utility::checked_sum(slot, int64_elements<T>(1)) : getrfnp_host_copy_size<T>(n, lda);
    way = cpu ? road::host_task : blocked ? road::reference : road::host_copy;
  }
  std::int64_t scratchpad_size() const { return utility::checked_sum(slot, int64_elements<T>(1)); }
};

// ---- Pivoted LU ---------------------------------------------------------------------------------

namespace usm {
// Dispatcher. scratchpad: at least m*getrf_block_size(n) elements on the blocked road; host_work: the
// layout of getrf_host_copy_size (n <= 256) or getrf_panel_host_size (blocked). Neither is used on a
// CPU device (null is accepted there).
template <typename T, typename I, typename R>
sycl::event getrf(sycl::queue& queue, I m, I n, T* a, I lda, I* ipiv, T* scratchpad, I scratchpad_size, I* info,
                  T* host_work, I host_work_size, const std::vector<sycl::event>& deps);
// The same on the plan its caller built for (m, n, lda) on USM: the front's one plan, read rather than built again.
template <typename T, typename I, typename R>
sycl::event getrf(const getrf_plan<T>& plan, sycl::queue& queue, I m, I n, T* a, I lda, I* ipiv, T* scratchpad,
                  I scratchpad_size, I* info, T* host_work, I host_work_size, const std::vector<sycl::event>& deps);
namespace ref {
// Blocked hybrid LU: each panel is factored by the host LAPACK on the calling thread (which waits
// for it to arrive), the interchanges outside the panel, the block row of U and the trailing update
// run on the device. The first 8 bytes of host_work receive the panel info read back while no zero
// pivot has been found (when host_work_size > 0).
template <typename T, typename I, typename R>
sycl::event getrf(sycl::queue& queue, I m, I n, T* a, I lda, I* ipiv, T* scratchpad, I scratchpad_size, I* info,
                  T* host_work, I host_work_size, const std::vector<sycl::event>& deps);
}  // namespace ref
namespace opt {
// Blocked hybrid LU with one panel of look-ahead (architecture code 6): panel k is factored on the
// host while the device updates the columns right of it with panel k-1. scratchpad and host_work
// each hold two staging halves of 256 m + 2048 / sizeof(T) elements (getrf_plan's wide layout).
template <typename T, typename I, typename R>
sycl::event getrf(sycl::queue& queue, I m, I n, T* a, I lda, I* ipiv, T* scratchpad, I scratchpad_size, I* info,
                  T* host_work, I host_work_size, const std::vector<sycl::event>& deps);
// Its panel width for `left` columns still to be factored: 64 up to 256.
QORV_EXPORT std::int64_t getrf_panel_width(std::int64_t left);
}  // namespace opt

// ---- Unpivoted LU ---------------------------------------------------------------------------------

// Dispatcher. Blocked road: scratchpad and host_workspace each hold nb*nb elements, nb =
// getrfnp_block_size(min(m, n)); host-copy road: host_workspace as getrfnp_host_copy_size.
template <typename T, typename I, typename R>
sycl::event getrfnp(sycl::queue& queue, I m, I n, T* a, I lda, T* scratchpad, I scratchpad_size, I* info,
                    T* host_workspace, I host_workspace_size, const std::vector<sycl::event>& deps);
// The same on the plan its caller built for (m, n, lda) on USM.
template <typename T, typename I, typename R>
sycl::event getrfnp(const getrfnp_plan<T>& plan, sycl::queue& queue, I m, I n, T* a, I lda, T* scratchpad,
                    I scratchpad_size, I* info, T* host_workspace, I host_workspace_size,
                    const std::vector<sycl::event>& deps);
namespace ref {
// Blocked hybrid LU without pivoting: each diagonal block is factored by the host LAPACK on the
// calling thread, the block column, block row and trailing update run on the device.
template <typename T, typename I, typename R>
sycl::event getrfnp(sycl::queue& queue, I m, I n, T* a, I lda, T* scratchpad, I scratchpad_size, I* info,
                    T* host_workspace, I host_workspace_size, const std::vector<sycl::event>& deps);
}  // namespace ref
}  // namespace usm

namespace buf {
// Dispatcher. The blocked road stages each panel at element scratchpad_off of scratchpad (at least
// m*getrf_block_size(n) elements from there); info may be a view of the scratchpad's memory as long
// as the slot lies behind that area. The caller reads info through a host accessor, which the
// runtime orders after the work. host_work is optional (see ref::getrf).
template <typename T, typename I, typename R>
void getrf(sycl::queue& queue, I m, I n, sycl::buffer<T, 1>& a, I a_off, I lda, sycl::buffer<I, 1>& ipiv, I ipiv_off,
           sycl::buffer<T, 1>& scratchpad, I scratchpad_off, I scratchpad_size, sycl::buffer<I, 1>& info, I info_off,
           T* host_work, I host_work_size);
// The same on the plan its caller built for (m, n, lda) on buffers.
template <typename T, typename I, typename R>
void getrf(const getrf_plan<T>& plan, sycl::queue& queue, I m, I n, sycl::buffer<T, 1>& a, I a_off, I lda,
           sycl::buffer<I, 1>& ipiv, I ipiv_off, sycl::buffer<T, 1>& scratchpad, I scratchpad_off, I scratchpad_size,
           sycl::buffer<I, 1>& info, I info_off, T* host_work, I host_work_size);
// The host LAPACK on the buffers' memory in one host task (no wait); host_work is not used.
template <typename T, typename I, typename R>
void getrf_ro(sycl::queue& queue, I m, I n, sycl::buffer<T, 1>& a, I a_off, I lda, sycl::buffer<I, 1>& ipiv, I ipiv_off,
              sycl::buffer<I, 1>& info, I info_off, T* host_work, I host_work_size);
namespace ref {
// Blocked hybrid LU: panels factored by getrf_ro in the scratchpad; the calling thread reads each
// panel's info through a host accessor until the first zero pivot (and, when host_work_size > 0,
// leaves the value read last in the first 8 bytes of host_work).
template <typename T, typename I, typename R>
void getrf(sycl::queue& queue, I m, I n, sycl::buffer<T, 1>& a, I a_off, I lda, sycl::buffer<I, 1>& ipiv, I ipiv_off,
           sycl::buffer<T, 1>& scratchpad, I scratchpad_off, I scratchpad_size, sycl::buffer<I, 1>& info, I info_off,
           T* host_work, I host_work_size);
}  // namespace ref

// Dispatcher of the unpivoted LU. The blocked road stages each diagonal block at element
// scratchpad_off (nb*nb elements, nb = getrfnp_block_size(min(m, n))); host_workspace is not used.
template <typename T, typename I, typename R>
void getrfnp(sycl::queue& queue, I m, I n, sycl::buffer<T, 1>& a, I a_off, I lda, sycl::buffer<T, 1>& scratchpad,
             I scratchpad_off, I scratchpad_size, sycl::buffer<I, 1>& info, I info_off, T* host_workspace,
             I host_workspace_size);
// The same on the plan its caller built for (m, n, lda) on buffers.
template <typename T, typename I, typename R>
void getrfnp(const getrfnp_plan<T>& plan, sycl::queue& queue, I m, I n, sycl::buffer<T, 1>& a, I a_off, I lda,
             sycl::buffer<T, 1>& scratchpad, I scratchpad_off, I scratchpad_size, sycl::buffer<I, 1>& info,
             I info_off, T* host_workspace, I host_workspace_size);
// The host LAPACK without pivoting on the buffers' memory in one host task (no wait).
template <typename T, typename I, typename R>
void getrfnp_ro(sycl::queue& queue, I m, I n, sycl::buffer<T, 1>& a, I a_off, I lda, sycl::buffer<I, 1>& info,
                I info_off, T* host_workspace, I host_workspace_size);
namespace ref {
template <typename T, typename I, typename R>
void getrfnp(sycl::queue& queue, I m, I n, sycl::buffer<T, 1>& a, I a_off, I lda, sycl::buffer<T, 1>& scratchpad,
             I scratchpad_off, I scratchpad_size, sycl::buffer<I, 1>& info, I info_off, T* host_workspace,
             I host_workspace_size);
}  // namespace ref
}  // namespace buf

}  // namespace tavrin::qorv::lapack::internal
