// The look-ahead hybrid QR, written once for both memory models. The host factors each panel of
// nb = 384 columns, or of m when the matrix has fewer rows (host geqrf, then Y = V T^H), and applies
// it to its copy of the next panel, while the device writes the factored panel back, makes V explicit
// and applies the panel's reflector to the columns beyond the next panel with two GPU products. Device
// steps are ordered by their event lists (USM queues may be out of order; buffer runs are also ordered
// by the runtime's tracking); the host waits only for the transfer that brings the next panel and for
// the previous upload of Y before it rewrites the memory they touch.
#pragma once

#include <algorithm>
#include <complex>
#include <cstdint>
#include <limits>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/errors.hpp>
#include <qorv/events.hpp>
#include <qorv/checks.hpp>
#include <qorv/geqrf.hpp>
#include <qorv/host_lapack.hpp>
#include <qorv/operand.hpp>
#include <qorv/plans/geqrf.hpp>

#include "../common/qr_device.hpp"
#include "../common/qr_host_panel.hpp"

namespace tavrin::qorv::lapack::ucf {
namespace qr {

constexpr std::int64_t nb = internal::geqrf_panel_width;
constexpr const char* alloc_name = "geqrf";
// Sizes saturate at int_max instead of wrapping (checks.hpp).
constexpr std::int64_t int_max = utility::impossible_size;
using utility::checked_product;
using utility::checked_sum;
inline std::int64_t ceil_div(std::int64_t a, std::int64_t b) { return a / b + (a % b != 0); }

// Elements of T in one 64-byte granule.
template <typename T>
constexpr std::int64_t granule = 64 / static_cast<std::int64_t>(sizeof(T));

// The host geqrf's workspace length for an m x n matrix (its query, truncated toward zero).
template <typename T>
std::int64_t host_geqrf_workspace(std::int64_t m, std::int64_t n, std::int64_t lda) {
  T work{};
  std::int64_t lwork = -1, info = 0;
  internal::host::geqrf(&m, &n, nullptr, &lda, nullptr, internal::host::host_ptr(&work), &lwork, &info);
  if (info < 0) utility::throw_info("host::geqrf", info);
  return internal::host::truncated_length(std::real(work));
}

// Whether the host reaches the operand's memory itself (host or shared USM of the queue's context).
template <typename S>
bool reached_by_host(const sycl::queue& queue, const operand<S>& a) {
  if constexpr (operand<S>::model == memory::usm) {
    return internal::host_reaches(queue, a.base);
  } else {
    return false;
  }
}

// A matrix the panel loop would leave the device nothing to update in (geqrf_plan::road): one host geqrf
// on a packed copy (leading dimension ldm). Device memory travels through the scratchpad's first
// ldm * n elements (dev_a), which is all that this road touches of it; memory the host reaches is
// copied by the calling thread, which waits for the copy anyway, and the scratchpad is not touched.
template <typename T, typename S>
sycl::event host_copy(sycl::queue& queue, std::int64_t m, std::int64_t n, operand<S> a, std::int64_t lda,
                      operand<S> tau, operand<S> dev_a, std::int64_t ldm, std::int64_t tau_len,
                      const std::vector<sycl::event>& deps) {
  const std::int64_t k = std::min(m, n);
  std::int64_t host_lwork = host_geqrf_workspace<T>(m, n, lda);
  sptr::host_block block(queue, sptr::host_bytes<T>({checked_product(ldm, n), tau_len, host_lwork}, alloc_name),
                         alloc_name);
  std::int64_t packed = ldm * n;
  T* host_a = block.at<T>(0);
  T* host_tau = block.at<T>(packed);
  T* host_work = block.at<T>(packed + tau_len);

  const bool direct = reached_by_host(queue, a);
  sycl::event e;
  if (direct) {
    e = to_host_matrix(queue, a, m, n, lda, host_a, ldm, deps);
  } else {
    e = lacpy(queue, "A", m, n, a, lda, dev_a, ldm, deps);
    e = to_host(queue, dev_a, host_a, packed, {e});
  }
  e = block.track(e);
  e.wait();
  const auto bytes = [](std::int64_t count) { return count * static_cast<std::int64_t>(sizeof(T)); };
  sptr::host::geqrf_panel<T>(m, n, sptr::host_span<T, 2>{host_a, 0, m, n, ldm}, ldm,
                             sptr::host_span<T, 1>{host_tau, 0, bytes(k)},
                             sptr::host_span<T, 1>{host_work, 0, bytes(host_lwork)});
  e = block.track(to_device(queue, host_tau, tau, k, {e}));
  if (direct) {
    e = block.track(to_device_matrix(queue, static_cast<const T*>(host_a), ldm, a, m, n, lda));
  } else {
    e = block.track(to_device(queue, host_a, dev_a, packed, {e}));
    e = lacpy(queue, "A", m, n, dev_a, ldm, a, lda, {e});
  }
  e.wait();
  return e;
}

// The panel loop's regions, in elements of T. Its panels are w = min(nb, m, n) columns wide: a matrix of
// fewer rows than nb has at most m reflectors, all of them in one panel of m columns, so that no region
// is sized by nb columns of a dimension the matrix does not have. In the scratchpad, one after another:
// the staged panel and its Y = V T^H (ldm * w each), W = A_trail^H V (the columns past the look-ahead
// panel by the panel's reflectors: padded_ld(n - 2w) * w, none when there are no such columns) and the
// next panel on its way to the host (ldm * min(w, n - w)). Later panels have fewer rows and trailing
// columns, so the first one sizes every region. The host block holds two panel copies, tau, T (whose
// room also serves as the host geqrf's workspace), Y, and the look-ahead update's work: the next
// panel's columns (at most w) by the panel's reflectors (at most w), with the leading dimension of the
// columns.
struct loop_layout {
  std::int64_t w, panel, trail, next, host_work;
  std::int64_t scratchpad() const { return checked_sum(checked_sum(checked_product(2, panel), trail), next); }
};
template <typename T>
loop_layout panel_loop_layout(std::int64_t m, std::int64_t n, std::int64_t ldm) {
  const std::int64_t w = std::min({nb, m, n});
  const std::int64_t next_cols = std::min(w, n - w);
  return {w, checked_product(ldm, w), n > 2 * w ? checked_product(geqrf_padded_ld<T>(n - 2 * w), w) : 0,
          checked_product(ldm, next_cols), checked_product(w, geqrf_padded_ld<T>(next_cols))};
}

// The panel loop with a look-ahead of one panel (geqrf_plan::road: a matrix with columns past its first
// two panels, which the device updates).
template <typename T, typename S>
sycl::event panel_loop(const internal::device_blas_plan& blas, sycl::queue& queue, std::int64_t m, std::int64_t n,
                       operand<S> a, std::int64_t lda, operand<S> tau, operand<S> scratch, std::int64_t ldm,
                       std::int64_t tau_len, const std::vector<sycl::event>& deps) {
  using sptr::host_span;
  const std::int64_t k = std::min(m, n);
  const loop_layout at = panel_loop_layout<T>(m, n, ldm);
  const std::int64_t w = at.w, P = at.panel, H = at.host_work;
  sptr::host_block block(queue, sptr::host_bytes<T>({P, P, tau_len, P, P, H}, alloc_name), alloc_name);
  T* const halves[2] = {block.at<T>(0), block.at<T>(P)};
  T* const host_tau = block.at<T>(2 * P);
  T* const host_t = block.at<T>(2 * P + tau_len);
  T* const host_y = block.at<T>(3 * P + tau_len);
  T* const host_work = block.at<T>(4 * P + tau_len);
  // Y is uploaded whole, the rows past a panel's height and the columns past its reflectors with it: they
  // start as zeros, so that no uninitialized host memory reaches the device and the same inputs always
  // leave the scratchpad the same.
  std::fill(host_y, host_y + P, T(0));
  const operand<S> dev_panel = scratch;
  const operand<S> dev_y = scratch + P;
  const operand<S> dev_w = scratch + 2 * P;
  const operand<S> dev_next = scratch + (2 * P + at.trail);
  const auto bytes = [](std::int64_t count) { return count * static_cast<std::int64_t>(sizeof(T)); };

  sycl::event result = utility::fold(queue, deps);
  sycl::event ev_first, ev_next, ev_panel, ev_y, ev_trailing, ev_last;
  ev_first = lacpy(queue, "A", m, w, a, lda, dev_panel, ldm, {result});
  ev_first = block.track(to_host(queue, dev_panel, halves[0], P, {ev_first}));

  const std::int64_t npanels = std::min(ceil_div(m, w), ceil_div(n, w));
  for (std::int64_t j = 0; j < npanels; ++j) {
    const std::int64_t r0 = j * w, c0 = j * w;
    const std::int64_t rows = m - r0;
    const std::int64_t cols = std::min(w, n - c0);
    const std::int64_t nref = std::min(rows, cols);
    const std::int64_t next_cols = std::max<std::int64_t>(0, std::min(w, n - c0 - w));
    const std::int64_t trail_cols = std::max<std::int64_t>(0, n - c0 - 2 * w);
    // Panel j's host copy starts w rows above its diagonal block from the second panel on: those
    // rows are block row j - 1 of R, finished by the previous look-ahead update.
    const std::int64_t buf_rows = j == 0 ? m : rows + w;
    const std::int64_t buf_ld = j == 0 ? ldm : geqrf_padded_ld<T>(buf_rows);
    const std::int64_t row_off = j == 0 ? 0 : w;
    const std::int64_t next_ld = geqrf_padded_ld<T>(rows);
    T* const panel = halves[j % 2];
    T* const next = halves[(j + 1) % 2];

    ev_first.wait();
    ev_y.wait();  // host_y is rewritten below
    // A panel with neither a look-ahead panel nor trailing columns after it needs its reflectors in no
    // other form: the host factors it and the device writes it back.
    const bool last = next_cols == 0 && trail_cols == 0;
    if (last) {
      sptr::host::geqrf_panel<T>(rows, cols, host_span<T, 2>{panel, row_off, rows, cols, buf_ld}, buf_ld,
                                 host_span<T, 1>{host_tau, r0, bytes(nref)}, host_span<T, 1>{host_t, 0, bytes(P)});
    } else {
      sptr::host::geqrf_wy2<T>(rows, cols, host_span<T, 2>{panel, row_off, rows, cols, buf_ld}, buf_ld,
                               host_span<T, 1>{host_tau, r0, bytes(nref)},
                               host_span<T, 2>{host_t, 0, rows, cols, buf_ld}, buf_ld,
                               host_span<T, 2>{host_y, 0, rows, cols, buf_ld}, buf_ld,
                               host_span<T, 1>{host_t, 0, bytes(P)});
    }

    const operand<S> next_block = a + (r0 + (c0 + w) * lda);
    if (next_cols > 0) {
      ev_next = lacpy(queue, "A", rows, next_cols, next_block, lda, dev_next, next_ld, {ev_trailing});
      ev_next = block.track(to_host(queue, dev_next, next, next_ld * next_cols, {ev_next}));
    }
    ev_panel = block.track(to_device(queue, panel, dev_panel, buf_ld * cols, {ev_trailing, ev_panel}));
    if (!last) ev_y = block.track(to_device(queue, host_y, dev_y, buf_ld * cols, {ev_trailing}));
    ev_panel = lacpy(queue, "A", buf_rows, cols, dev_panel, buf_ld, a + (r0 - row_off + c0 * lda),
                     lda, {ev_panel});
    if (!last)
      ev_panel = laset(queue, qorv::uplo::upper, rows, cols, T(0), T(1), dev_panel + row_off, buf_ld, {ev_panel});
    if (trail_cols > 0) {
      const std::int64_t ldw = geqrf_padded_ld<T>(trail_cols);
      const operand<S> trail = a + (r0 + (c0 + 2 * w) * lda);
      // W := A_trail^H V, then A_trail := A_trail - Y W^H = (I - V T^H V^H) A_trail.
      const sycl::event ev_w =
          gemm<T>(blas, queue, qorv::transpose::conjtrans, qorv::transpose::nontrans, trail_cols, nref, rows, T(1),
                  trail, lda, dev_panel + row_off, buf_ld, T(0), dev_w, ldw, {ev_panel, ev_y, ev_trailing});
      ev_trailing = gemm<T>(blas, queue, qorv::transpose::nontrans, qorv::transpose::conjtrans, rows, trail_cols, nref,
                            T(-1), dev_y, buf_ld, dev_w, ldw, T(1), trail, lda, {ev_w});
    }
    if (next_cols > 0) {
      ev_next.wait();
      sptr::host::larfb_wy<T>(qorv::side::left, qorv::transpose::conjtrans, qorv::direct::forward,
                              qorv::storev::columnwise, rows, next_cols, nref,
                              host_span<const T, 2>{host_t, 0, rows, cols, buf_ld}, buf_ld,
                              host_span<const T, 2>{host_y, 0, rows, cols, buf_ld}, buf_ld,
                              host_span<T, 2>{next, 0, rows, next_cols, next_ld}, next_ld,
                              host_span<T, 1>{host_work, 0, bytes(H)}, geqrf_padded_ld<T>(next_cols));
      // A matrix wider than its rows: the panel after the last factored one is final once updated.
      if (j == npanels - 1) {
        ev_last = block.track(to_device(queue, next, dev_next, next_ld * next_cols, {}));
        ev_last = lacpy(queue, "A", rows, next_cols, dev_next, next_ld, next_block, lda, {ev_last});
      }
    }
  }
  result = block.track(to_device(queue, host_tau, tau, k, {}));
  for (sycl::event* e : {&result, &ev_next, &ev_trailing, &ev_first, &ev_last, &ev_panel, &ev_y}) e->wait();
  return result;
}

}  // namespace qr

template <typename T>
std::int64_t geqrf_padded_ld(std::int64_t x) {
  const std::int64_t q = qr::granule<T>;
  const std::int64_t granules = qr::ceil_div(std::max<std::int64_t>(x, 0), q);
  return utility::checked_product(granules + (granules % 8 == 0 ? 1 : 0), q);
}

template <typename T>
std::int64_t geqrf_hybrid_scratchpad(internal::geqrf_road road, std::int64_t m, std::int64_t n) {
  using internal::geqrf_road;
  const std::int64_t ldm = geqrf_padded_ld<T>(m);
  switch (road) {
    case geqrf_road::host_copy:
      return utility::checked_product(ldm, n);
    case geqrf_road::panel_loop:
      return qr::panel_loop_layout<T>(m, n, ldm).scratchpad();
    case geqrf_road::empty:
    case geqrf_road::host_task:
      return 0;
  }
  return 0;
}

template <typename T, typename S>
sycl::event geqrf_wy_lookahead_hybrid(const internal::device_blas_plan& blas, internal::geqrf_road road,
                                      sycl::queue& queue, std::int64_t m, std::int64_t n, internal::operand<S> a,
                                      std::int64_t lda, internal::operand<S> tau, internal::operand<S> scratchpad,
                                      const std::vector<sycl::event>& deps) {
  using internal::geqrf_road;
  const std::int64_t ldm = geqrf_padded_ld<T>(m);
  const std::int64_t tau_len =
      utility::checked_product(qr::ceil_div(std::min(m, n), qr::granule<T>), qr::granule<T>);
  switch (road) {
    case geqrf_road::host_copy:
      return qr::host_copy<T, S>(queue, m, n, a, lda, tau, scratchpad, ldm, tau_len, deps);
    case geqrf_road::panel_loop:
      return qr::panel_loop<T, S>(blas, queue, m, n, a, lda, tau, scratchpad, ldm, tau_len, deps);
    case geqrf_road::empty:
    case geqrf_road::host_task:
      break;  // no work of the hybrid's: the dispatcher takes neither road here
  }
  return utility::fold(queue, deps);
}

}  // namespace tavrin::qorv::lapack::ucf
