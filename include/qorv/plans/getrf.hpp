// The plans of the LU factorization of one matrix, with partial pivoting (getrf_plan) and without
// (getrfnp_plan), with the block widths and host-workspace layouts that they, the front ends and the
// bodies size their memory by, and getrf's road table. A plan is built once, at the front, and carries
// the plans of the steps its bodies run: the GPU BLAS calls of the blocked roads (blas) and, with
// pivoting, the row interchanges (swaps); the dispatcher and the bodies read them and ask nothing.
#pragma once

#include <cstdint>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/checks.hpp>
#include <qorv/compact_ld.hpp>
#include <qorv/export.hpp>
#include <qorv/plan.hpp>
#include <qorv/plans/device_blas.hpp>
#include <qorv/plans/laswp.hpp>
#include <qorv/road_table.hpp>
#include <qorv/types.hpp>

namespace tavrin::qorv::lapack::internal {

// ---- Sizes shared with the front ends ----------------------------------------------------------

// Up to these n a non-CPU device factors on the host (getrf, getrfnp); above them the blocked
// algorithms run.
constexpr std::int64_t getrf_host_limit = 256;
constexpr std::int64_t getrfnp_host_limit = 512;

// getrf of a narrow matrix (at most this many columns, and at least twice as many rows) factors on the
// host as well: its LU is nearly all panel, which the host factors on every core, where the blocked road
// would run four or fewer panels one after another with little device work beside them; its host copy
// holds no more than four panels would.
constexpr std::int64_t getrf_narrow_limit = 512;

// Whether getrf of an m x n matrix on a device that is not a CPU takes a blocked road (else the host).
constexpr bool getrf_blocked(std::int64_t m, std::int64_t n) {
  return n > getrf_host_limit && !(n <= getrf_narrow_limit && m / 2 >= n);
}

// Panel width of the blocked getrf: 128, or 256 from n = 4097 on. Complex panels below n = 2048 are 96
// wide: the host factors each panel on one thread, and with complex elements that outlasts the device's
// update of the rest in most of the steps at those orders, which a narrower panel shortens.
template <typename T>
constexpr std::int64_t getrf_block_size(std::int64_t n) {
  return n > 4096 ? 256 : is_complex_v<T> && n < 2048 ? 96 : 128;
}

// Width of the blocked getrf's panel from column t of n: getrf_block_size(n) while more than 4096 columns
// are left, then that of n = 4096. Past the first panels of an order above 4096 the host's factorization
// of a panel of 256 outlasts the device's shrinking update of the rest, which then idles. The width never
// grows, so the first panel is the widest.
template <typename T>
constexpr std::int64_t getrf_panel_columns(std::int64_t n, std::int64_t t) {
  return getrf_block_size<T>(n > 4096 && n - t <= 4096 ? 4096 : n);
}

// Block width of the blocked getrfnp, chosen from k = min(m, n): 96 below 4096, then 128, 256
// (from 6144), 384 (from 8192), 512 (from 16384) and 640 (from 21504).
constexpr std::int64_t getrfnp_block_size(std::int64_t k) {
  return k < 4096 ? 96 : k < 6144 ? 128 : k < 8192 ? 256 : k < 16384 ? 384 : k < 21504 ? 512 : 640;
}

// Columns of the widest panel a blocked road of panel width nb takes on a matrix of k = min(m, n)
// reflectors: nb, or k when the matrix has fewer (a wide matrix of few rows), so that no work area is
// sized by nb columns the matrix does not have. A negative k, which the unchecked queries may pass,
// keeps nb.
constexpr std::int64_t widest_panel(std::int64_t nb, std::int64_t k) { return 0 <= k && k < nb ? k : nb; }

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

// Host workspace of the getrf host-copy road (n <= 256 or a narrow matrix on a non-CPU device), in
// elements of T: the compact copy of A (leading dimension compact_ld(m, lda)), then min(m, n) pivots and
// the info value as 64-bit integers, each region starting on an 8-byte boundary.
template <typename T>
std::int64_t getrf_host_copy_size(std::int64_t m, std::int64_t n, std::int64_t lda) {
  const std::int64_t k = m < n ? m : n;
  const std::int64_t pivots = int64_region<T>(utility::checked_product(compact_ld<T>(m, lda), n));
  const std::int64_t info = int64_region<T>(utility::checked_sum(pivots, int64_elements<T>(k)));
  return utility::checked_sum(info, int64_elements<T>(1));
}

// Device work of the blocked getrf reference: its first panel, m rows by the widest panel's columns.
template <typename T>
std::int64_t getrf_panel_work(std::int64_t m, std::int64_t n) {
  return utility::checked_product(m, widest_panel(getrf_block_size<T>(n), m < n ? m : n));
}

namespace usm::opt {
// The panel width of code 6's look-ahead getrf for `left` columns still to be factored over `rows` rows
// of a real or complex matrix: 64 up to 256. It never grows as the factorization goes on (fewer columns
// are left, and a tall remainder stays tall), so the first panel is the widest.
QORV_EXPORT std::int64_t getrf_panel_width(std::int64_t left, std::int64_t rows, bool complex);
}  // namespace usm::opt

// One of the two staging halves of the wide layout (code 6's look-ahead getrf, on the device and on the
// host): its widest panel packed (m rows by the first panel's columns, which the matrix's shape and
// element type decide, and no more than the matrix has), then that panel's pivots as 64-bit integers on
// the next 8-byte boundary.
template <typename T>
std::int64_t getrf_wide_half(std::int64_t m, std::int64_t n) {
  const std::int64_t w = widest_panel(usm::opt::getrf_panel_width(n, m, is_complex_v<T>), m < n ? m : n);
  return utility::checked_sum(int64_region<T>(utility::checked_product(m, w)), int64_elements<T>(w));
}

// Staging halves of the wide layout a matrix takes: two, which its panels alternate in, or one when its
// first panel is the whole factorization (no more rows than that panel has columns), whose second half
// nothing would touch.
template <typename T>
std::int64_t getrf_wide_halves(std::int64_t m, std::int64_t n) {
  const std::int64_t k = m < n ? m : n;
  return widest_panel(usm::opt::getrf_panel_width(n, m, is_complex_v<T>), k) < k ? 2 : 1;
}

// Host workspace of the blocked getrf: the first panel (m rows, w = min(nb, min(m, n)) columns,
// leading dimension m), then w pivots and the panel's info value as 64-bit integers.
template <typename T>
std::int64_t getrf_panel_host_size(std::int64_t m, std::int64_t n) {
  const std::int64_t w = widest_panel(getrf_block_size<T>(n), m < n ? m : n);
  const std::int64_t pivots = int64_region<T>(utility::checked_product(m, w));
  const std::int64_t info = int64_region<T>(utility::checked_sum(pivots, int64_elements<T>(w)));
  return utility::checked_sum(info, int64_elements<T>(1));
}

// Host workspace of the blocked getrf reference on USM: two halves of getrf_panel_host_size, which its panels
// take in turn (the device reads one panel where the host factored it while the next is staged in the other),
// or one where the first panel is the whole factorization.
template <typename T>
std::int64_t getrf_reference_host_size(std::int64_t m, std::int64_t n) {
  const std::int64_t k = m < n ? m : n;
  const std::int64_t halves = widest_panel(getrf_block_size<T>(n), k) < k ? 2 : 1;
  return utility::checked_product(halves, getrf_panel_host_size<T>(m, n));
}

// Host workspace of the getrfnp host-copy road (n <= 512 on a non-CPU device): the compact copy of A
// (leading dimension compact_ld(m, lda)), then the info value as one 64-bit integer on an 8-byte
// boundary.
template <typename T>
std::int64_t getrfnp_host_copy_size(std::int64_t m, std::int64_t n, std::int64_t lda) {
  return utility::checked_sum(int64_region<T>(utility::checked_product(compact_ld<T>(m, lda), n)),
                              int64_elements<T>(1));
}

// ---- Plans ---------------------------------------------------------------------------------------

template <typename T>
struct getrf_plan;

// The road table of getrf on USM where it takes a blocked road (getrf_blocked): the blocked bodies
// (each given the call's plan, whose steps' plans it reads) and whether a body stages its panels in the
// wide layout (two halves on each side, or one for a single panel, each the widest panel and its pivots:
// getrf_wide_half, getrf_wide_halves).
struct getrf_roads {
  static constexpr const char* routine = "getrf";
  struct sizes {
    std::int64_t m, n, lda;
  };
  template <typename T>
  struct body {
    sycl::event (*usm)(const getrf_plan<T>& plan, sycl::queue& queue, long m, long n, T* a, long lda, long* ipiv,
                       T* scratchpad, long scratchpad_size, long* info, T* host_work, long host_work_size,
                       const std::vector<sycl::event>& deps);
    bool wide;
  };
};

// getrf of an m x n matrix with leading dimension lda: the road of the dispatcher, the device work
// area in front of the scratchpad's info slot and the host workspace (elements of T) the front
// end supplies, each what the road uses: a CPU device's host task runs on the caller's memory and
// uses neither (its scratchpad is the info slot alone).
//   USM: a CPU device takes a host task; n <= 256, or a narrow matrix (getrf_blocked), the host copy
//        (the matrix's m x n elements, its pivots and info); else the blocked reference with two panels
//        (m x min(getrf_block_size<T>(n), m, n) each, getrf_reference_host_size) of host workspace and no
//        device work area (each panel goes between the matrix and the host workspace straight; its update
//        of the rest in parts where its columns are many for the device's compute units: wide_part,
//        parts_from), or the body the road
//        table holds for the device's architecture code (code 6: opt::getrf, with look-ahead, and its wide
//        layout of two staging halves, getrf_wide_half, on the device and on the host; one where the first
//        panel is the whole factorization, getrf_wide_halves). Only a blocked road asks the architecture.
//   Buffers: a CPU device, n <= 256 and a narrow matrix take a host task; else the blocked reference
//        with one panel of device work, its update of the rest in parts as on USM where its columns are
//        many more for the compute units. No host workspace; the architecture is never asked.
// The steps of the blocked roads: their GPU BLAS calls (the LU style) and their forward row
// interchanges of any width (laswp_plan for incx 1; on USM only the blocked roads ask its
// architecture).
template <typename T>
struct getrf_plan {
  road way = road::host_task;
  std::int64_t work = 0;
  std::int64_t host_len = 0;
  const road_entry<getrf_roads, T>* entry = nullptr;  // the blocked body (USM), from the road table
  int arch = any_arch;                                // the code the entry was looked up with
  device_blas_plan blas;
  laswp_plan<T> swaps;
  // The reference's wide update in parts: each the columns of one later panel, wide_part of them (0: no parts),
  // while at least parts_from columns are left right of the panel after next.
  std::int64_t wide_part = 0;
  std::int64_t parts_from = 0;

  getrf_plan(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t lda, memory model)
      : getrf_plan(queue, queue.get_device().is_cpu(), m, n, lda, model) {}
  // Elements of T in front of the info slot: the work area, up to the next 8-byte boundary (an odd count of
  // floats would otherwise put the slot over the work area's last element in a buffer's 64-bit view).
  std::int64_t slot() const { return int64_region<T>(work); }
  // Elements of T the scratchpad must hold: the work area, then the 64-bit info slot.
  std::int64_t scratchpad_size() const { return utility::checked_sum(slot(), int64_elements<T>(1)); }

 private:
  // The device asked once: its kind here, its code (a blocked USM call on a device that is not a CPU)
  // in arch, and both handed to the steps' plans; the reference road also asks its compute units.
  getrf_plan(sycl::queue& queue, bool cpu, std::int64_t m, std::int64_t n, std::int64_t lda, memory model)
      : arch(model == memory::usm && getrf_blocked(m, n) && !cpu ? device_arch(queue) : any_arch),
        blas(cpu, device_blas::lu_style),
        swaps(cpu, arch, n, 1, model, getrf_blocked(m, n)) {
    const bool blocked = getrf_blocked(m, n);
    if (model == memory::buf) {
      way = cpu || !blocked ? road::host_task : road::reference;
      work = runs_on_device(way) ? getrf_panel_work<T>(m, n) : 0;
      // On buffers parts pay only from 192 columns a compute unit: from 64, as on USM, larger devices ran slower.
      if (way == road::reference) take_parts(queue, n, 192);
      return;
    }
    if (cpu) return;  // the host task
    if (blocked) entry = find_road<getrf_roads, T>(arch, {m, n, lda});
    const bool wide = entry != nullptr && entry->body.wide;
    work = blocked && wide ? utility::checked_product(getrf_wide_halves<T>(m, n), getrf_wide_half<T>(m, n)) : 0;
    way = !blocked ? road::host_copy : entry != nullptr ? entry->way : road::reference;
    // The wide layout's host block is a superset of the panel's.
    const std::int64_t panel = getrf_panel_host_size<T>(m, n);
    host_len = !blocked                 ? getrf_host_copy_size<T>(m, n, lda)
               : wide && work > panel   ? work
               : way == road::reference ? getrf_reference_host_size<T>(m, n)
                                        : panel;
    // A part's product keeps a few compute units busy where the whole update's would keep many: on USM parts
    // pay from 64 columns a compute unit.
    if (way == road::reference) take_parts(queue, n, 64);
  }
  void take_parts(sycl::queue& queue, std::int64_t n, std::int64_t per_unit) {
    wide_part = getrf_block_size<T>(n < 4096 ? n : 4096);
    parts_from = per_unit * std::int64_t(queue.get_device().get_info<sycl::info::device::max_compute_units>());
  }
};

// getrfnp: the same rules with the threshold 512 and one w x w diagonal block (w = min(getrfnp_block_size(k), k),
// k = min(m, n)) of host workspace, and on buffers of device work too, the info slot on the next 8-byte boundary
// behind the work area; the host copy holds the matrix and its info value; a CPU device's host task neither.
// Never asks the architecture. The blocked road's GPU BLAS calls take blas.
template <typename T>
struct getrfnp_plan {
  road way = road::host_task;
  std::int64_t work = 0;
  std::int64_t slot = 0;  // elements of T in front of the info slot
  std::int64_t host_len = 0;
  device_blas_plan blas;

  getrfnp_plan(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t lda, memory model)
      : blas(queue, device_blas::lu_style) {
    const bool cpu = queue.get_device().is_cpu();
    const bool blocked = n > getrfnp_host_limit;
    if (cpu) return;  // the host task, on either memory model
    std::int64_t block = 0;
    if (blocked) {
      const std::int64_t k = m < n ? m : n;
      const std::int64_t w = widest_panel(getrfnp_block_size(k), k);
      block = w * w;
    }
    if (model == memory::buf) {
      work = block;
      slot = int64_region<T>(work);
      way = blocked ? road::reference : road::host_task;
      return;
    }
    host_len = blocked ? utility::checked_sum(int64_region<T>(block), int64_elements<T>(1))
                       : getrfnp_host_copy_size<T>(m, n, lda);
    way = blocked ? road::reference : road::host_copy;
  }
  std::int64_t scratchpad_size() const { return utility::checked_sum(slot, int64_elements<T>(1)); }
};

}  // namespace tavrin::qorv::lapack::internal
