// The LU factorization of one matrix written once for both forms, with partial pivoting (getrf) and
// without (getrfnp), and over both memory models: the host factorization, the host-task and
// host-copy roads of the dispatchers and the blocked hybrid algorithm. The getrf and getrfnp
// layers (internal/lu/getrf.hpp, getrfnp.hpp) are thin definitions over these: each dispatcher
// switches once on its plan's road and hands the plan to the body it calls.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <qorv/device_blas.hpp>
#include <qorv/events.hpp>
#include <qorv/getrf.hpp>
#include <qorv/host_lapack.hpp>
#include <qorv/info_slot.hpp>
#include <qorv/kernels.hpp>
#include <qorv/laswp.hpp>
#include <qorv/operand_kernels.hpp>
#include <qorv/types.hpp>
#include <sycl/sycl.hpp>
#include <vector>

#include <qorv/host_task.hpp>
#include "update.hpp"

namespace tavrin::qorv::lapack::internal::lu {

// Where the 64-bit results of a host factorization land behind a host copy of `elements` elements
// of T: first the k pivots (none without pivoting), then the info value, each on an 8-byte boundary.
template <typename T, typename I>
struct host_results {
  I* pivots;
  I* info;
  host_results(T* work, std::int64_t elements, std::int64_t k)
      : pivots(reinterpret_cast<I*>(work + int64_region<T>(elements))),
        info(reinterpret_cast<I*>(work + int64_region<T>(int64_region<T>(elements) + int64_elements<T>(k)))) {}
};

// The host LAPACK's factorization of the m x n matrix at a: xGETRF with its pivots in ipiv, or the
// unpivoted one (ipiv unused).
template <bool pivoting, typename T, typename I>
void factor_on_host(I m, I n, T* a, I lda, I* ipiv, I* info) {
  if constexpr (pivoting)
    host::getrf(&m, &n, host::host_ptr(a), &lda, ipiv, info);
  else
    host::getrfnp(&m, &n, host::host_ptr(a), &lda, info);
}

// That factorization in one host task on buffer memory (elements from a_off, ipiv_off, info_off);
// ipiv is null without pivoting. Does not wait.
template <bool pivoting, typename T, typename I>
void factor_in_host_task(sycl::queue& queue, I m, I n, sycl::buffer<T, 1>& a, I a_off, I lda, sycl::buffer<I, 1>* ipiv,
                         I ipiv_off, sycl::buffer<I, 1>& info, I info_off) {
  if constexpr (pivoting) {
    run_host_task(
        queue, [=](T* pa, I* pipiv, I* pinfo) { factor_on_host<true>(m, n, pa, lda, pipiv, pinfo); }, host_at(a, a_off),
        host_at(*ipiv, ipiv_off), host_at(info, info_off));
  } else {
    run_host_task(
        queue, [=](T* pa, I* pinfo) { factor_on_host<false, T, I>(m, n, pa, lda, nullptr, pinfo); }, host_at(a, a_off),
        host_at(info, info_off));
  }
}

// The host roads of the USM dispatchers of either form, which switch once on their plan's road and
// call these: the host task (a CPU device) factors the caller's memory in one host task; the host
// copy (small matrices) runs the host LAPACK on a compact copy (leading dimension compact_ld(m, lda)),
// so that a block of a larger matrix costs what the block costs. Only the m rows of each column
// belong to the call; rows m .. lda-1 are neither read nor written back. The host factors the copy
// only once it has arrived without an asynchronous error. ipiv is null without pivoting.
template <bool pivoting, typename T, typename I>
sycl::event host_task_usm(sycl::queue& queue, I m, I n, T* a, I lda, I* ipiv, I* info,
                          const std::vector<sycl::event>& deps) {
  return host_task_after(queue, deps, [=] { factor_on_host<pivoting>(m, n, a, lda, ipiv, info); });
}
template <bool pivoting, typename T, typename I>
sycl::event host_copy_usm(sycl::queue& queue, I m, I n, T* a, I lda, I* ipiv, I* info, T* host_work,
                          const std::vector<sycl::event>& deps) {
  const I k = pivoting ? std::min(m, n) : I(0);
  const I ld = compact_ld<T>(m, lda);
  const host_results<T, I> results(host_work, ld * n, k);
  usm::copy(queue, m, n, static_cast<const T*>(a), lda, host_work, ld, deps).wait_and_throw();
  factor_on_host<pivoting>(m, n, host_work, ld, results.pivots, results.info);
  const sycl::event ea = usm::copy(queue, m, n, static_cast<const T*>(host_work), ld, a, lda, {});
  const sycl::event ei = queue.memcpy(info, results.info, sizeof(I));
  if constexpr (pivoting) {
    const sycl::event ep = usm::copy(queue, static_cast<const I*>(results.pivots), ipiv, k, {});
    return usm::coalesce(queue, {ea, ep, ei});
  }
  return usm::coalesce(queue, {ea, ei});
}

// Columns right of the next panel up to which the blocked road updates the panel after next apart from the rest
// (see blocked). There the host's factorization of a panel outlasts the device's update of the rest, and
// each step's narrow update waited for all of it, the calling thread with it; apart, the next panel reaches
// the host sooner. With more columns left the device's updates follow each other with no gap, and the
// split's extra launches only cost.
constexpr std::int64_t wide_split_columns = 2048;

// The blocked hybrid LU of either form on either memory model, written once. Each panel (with
// pivoting: the m - t rows from the diagonal, leading dimension r; without: the jb x jb diagonal
// block) is staged (on USM in host_work, on buffers in the scratchpad), factored by the host LAPACK
// and copied back; the rest runs on the device: with pivoting the interchanges right of the panel,
// without it the block column L21 := A21 * inv(U11); then the block row of U and the trailing
// update. With pivoting the columns left of each panel take its interchanges at the end, those of
// every later panel in one pass per column. Only the host step differs between the models: on USM
// the calling thread factors a host copy once the copy and the work it follows have completed
// without an asynchronous error (a failed copy must not be factored and written over the caller's
// matrix); on buffers a host task factors the scratchpad in place, writes the panel's pivots behind
// it there (a device copy takes them to ipiv) and its info into the slot. Until the first zero
// pivot the calling thread reads every panel's info; after it the remaining panels are only
// enqueued, and the first failure is written last. With pivoting it reads each panel's info back
// through the slot once the panel's steps are enqueued: on buffers just before the next host task
// (which writes the slot again), so that those steps start as the task ends, not once the calling
// thread has woken (and into the first 8 bytes of host_work when host_work_size > 0). ipiv is an
// operand with pivoting and ignored without. The device steps take
// the plans of the front's plan: its GPU BLAS calls (plan.blas) and, with pivoting, its row
// interchanges (plan.swaps), which name the matrix's m rows.
//
// The update looks one panel ahead, so that the device does not idle while the host factors a
// panel: after panel t only the next panel's columns are updated first (the narrow update), the
// next panel is staged, and the update of the columns right of it (the wide update) is enqueued
// without waiting; the host factors the next panel while the device runs the wide update. On USM
// the calling thread does so, and with pivoting the narrow update reads the panel and its pivots from
// host_work, where the host left them, while the panel's copy back runs beside it; the panels take
// host_work's two halves in turn, so that the next one is staged while the device reads the last. Each
// narrow update follows the wide update before it (that wrote its columns; once few columns are left,
// only that update's part of its columns, wide_split_columns), and each wide update the narrow one of
// its panel, which keeps the wide updates in order; the
// interchanges of L's columns (which rewrite the L21 that the wide updates read) follow the last
// step and the last wide updates. On an in-order queue the staging is enqueued before the wide
// update, so it does not wait for it either. On buffers the runtime orders the steps by the parts of
// the buffers they touch, each step binding its own elements: the host task of the next panel
// touches the scratchpad alone, so it runs beside the wide update, and the narrow update follows the
// wide update's part of its columns alone; the wide update's interchanges, which touch none of the
// narrow update's elements, follow it by its event as on USM (ahead of it they took the workers the
// next panel waited for).
template <bool pivoting, typename T, typename I, typename R, typename Plan, typename SA, typename P, typename SS,
          typename SI>
sycl::event blocked(const Plan& plan, sycl::queue& queue, I m, I n, operand<SA> a, I lda, [[maybe_unused]] P ipiv,
                    operand<SS> scratchpad, operand<SI> info, T* host_work, [[maybe_unused]] I host_work_size,
                    const std::vector<sycl::event>& deps) {
  namespace blas3 = device_blas;
  constexpr bool usm = operand<SA>::model == memory::usm;
  // On USM e is the chain the calling thread waits on: every panel's staging, factorization and
  // narrow update, each after the wide update before it; wide is the last wide update.
  sycl::event e = step::set(queue, I(0), info, deps);
  const I k = std::min(m, n);
  if (k < 1) return e;
  I first_failure = 0;
  // With pivoting on USM, while no zero pivot has been found, each panel's info is read back through the slot
  // (read) into the info word behind the panel in host_work (read_back), not into this frame: a submission that
  // throws before the read is waited for would leave the copy writing into a frame that is gone.
  [[maybe_unused]] I* read_back = nullptr;
  [[maybe_unused]] sycl::event read;
  // The panel from column t: its columns, and its rows (from the diagonal with pivoting).
  const auto width = [&](I t) {
    return std::min(I(pivoting ? getrf_panel_columns<T>(n, t) : getrfnp_block_size(k)), k - t);
  };
  const auto rows = [&](I t) { return pivoting ? m - t : width(t); };
  // On USM with pivoting host_work holds two halves (getrf_reference_host_size), which the panels take in
  // turn: the device's steps read a panel in its half while the next one is staged in the other. Without
  // pivoting the one block.
  [[maybe_unused]] T* const halves[2] = {host_work, host_work + (usm && pivoting ? getrf_panel_host_size<T>(m, n) : 0)};
  [[maybe_unused]] int half = 0;
  [[maybe_unused]] sycl::event previous_copies;
  // Copies the panel from column t after `after`: on USM straight into its half of host_work (one copy each
  // way instead of two through the scratchpad, which tall panels waited for), on buffers into the scratchpad.
  const auto stage = [&](I t, const sycl::event& after, [[maybe_unused]] T* to) {
    const I jb = width(t), r = rows(t);
    if constexpr (usm)
      return usm::copy(queue, r, jb, static_cast<const T*>(a.base + a.offset + (t + t * lda)), lda, to, r, {after});
    else
      return step::copy(queue, r, jb, a + (t + t * lda), lda, scratchpad, r, {after});
  };
  // On buffers, where a later panel's pivots lie while the wide update before it reads ipiv: behind the
  // panel in the scratchpad, on the next 8-byte boundary, as elements of T from the scratchpad's start
  // and as 64-bit words of `words`, the scratchpad seen as such. The first panel's rows fill the work
  // area, but no update runs beside it: its pivots go to ipiv. A later one has t rows fewer, room for
  // its pivots in the area the first panel needs.
  [[maybe_unused]] const auto pivots_at = [&](I t) {
    return int64_region<T>(I(scratchpad.offset) + rows(t) * width(t));
  };
  [[maybe_unused]] const auto words = [&] {
    if constexpr (!usm && pivoting)
      return int64_words(scratchpad.base);
    else
      return 0;
  }();
  // On buffers, a host task factors the staged panel from column t in place, with its info in the slot.
  [[maybe_unused]] const auto factor_staged = [&](I t) {
    if constexpr (!usm) {
      const I jb = width(t), r = rows(t);
      const auto panel = host_at(scratchpad.base, I(scratchpad.offset));
      const auto slot = host_at(info.base, I(info.offset));
      if constexpr (!pivoting) {
        run_host_task(
            queue, [=](T* p, I* s) { factor_on_host<false, T, I>(r, jb, p, r, nullptr, s); }, panel, slot);
      } else if (t == 0) {
        run_host_task(
            queue, [=](T* p, I* s, I* pivots) { factor_on_host<true>(r, jb, p, r, pivots, s); }, panel, slot,
            host_at(ipiv.base, I(ipiv.offset)));
      } else {
        const I behind = pivots_at(t) - I(scratchpad.offset);
        run_host_task(
            queue, [=](T* p, I* s) { factor_on_host<true>(r, jb, p, r, reinterpret_cast<I*>(p + behind), s); },
            panel, slot);
      }
    }
  };
  [[maybe_unused]] sycl::event staged;
  if constexpr (usm) {
    staged = stage(I(0), e, halves[0]);
  } else {
    stage(I(0), e, nullptr);
    factor_staged(I(0));
  }
  // The last step's updates of the columns right of its narrow update, each from..to: what a later step's
  // update of those columns follows (USM; on buffers the runtime orders them by the elements they touch).
  struct columns_update {
    I from, to;
    sycl::event done;
  };
  std::vector<columns_update> updates;
  [[maybe_unused]] const auto after_updates = [&](I from, I to, const sycl::event& x) {
    std::vector<sycl::event> before{x};
    for (const columns_update& u : updates)
      if (u.from < to && from < u.to) before.push_back(u.done);
    return usm::coalesce(queue, before);
  };
  // The plan's parts of the wide update (with pivoting): their columns (0: none) and the fewest columns right
  // of the panel after next that go in parts.
  I part = 0, parts_from = 0;
  if constexpr (pivoting) part = I(plan.wide_part), parts_from = I(plan.parts_from);
  for (I t = 0; t < k; t += width(t)) {
    const I jb = width(t), r = rows(t), c = t + jb;
    // The narrow update ends at column c2: the next panel's last column, or n after the last panel.
    const I c2 = c < k ? c + width(c) : n;
    const operand<SA> diagonal = a + (t + t * lda);
    // This panel's copies from its half (with pivoting on USM): the copy back, the pivots' and the info's.
    [[maybe_unused]] sycl::event copied;
    if constexpr (usm && pivoting) {
      // The panel's pivots and info land behind it in its half. The copy back and the pivots' copy are for
      // the wide update and the later steps: the narrow update reads the panel, and its pivots as they count
      // from its first row, where the host left them, so that it waits for neither (beside the update of the
      // rest the copy back waited for the workers).
      T* const block = halves[half];
      const host_results<T, I> panel(block, r * jb, jb);
      staged.wait_and_throw();
      factor_on_host<true>(r, jb, block, r, panel.pivots, panel.info);
      I* slot = info.base + info.offset;
      const sycl::event back = usm::copy(queue, r, jb, static_cast<const T*>(block), r, diagonal.base + diagonal.offset,
                                         lda, {staged});
      const sycl::event p =
          usm::copy(queue, static_cast<const I*>(panel.pivots), ipiv.base + ipiv.offset + t, jb, {staged});
      const sycl::event q = queue.memcpy(slot, panel.info, sizeof(I), {staged});
      // Made global, the pivots also apply to the columns left of the panel, which take them all at the end.
      copied = usm::coalesce(queue, {back, p, q});
      if (t > 0) copied = step::incr(queue, jb, t, ipiv + t, {copied});
      read_back = panel.info;
      if (first_failure == 0) read = queue.memcpy(read_back, slot, sizeof(I), {copied});
      // The narrow update, after the previous step's updates of its columns.
      e = after_updates(c, c2, staged);
      if (c < n) {
        e = step::laswp<T, I, R>(plan.swaps, queue, c2 - c, a + (t + c * lda), lda, r, I(1), jb,
                                 operand(static_cast<const I*>(panel.pivots)), I(1), {e});
        e = trailing_update<T, I, R>(plan.blas, queue, m, t, jb, c, c2, operand(block), r, a, lda, e);
      }
    } else if constexpr (usm) {
      // host_work holds the block alone, and the info stays on the calling thread.
      I block_info = 0;
      staged.wait_and_throw();
      factor_on_host<false, T, I>(r, jb, host_work, r, nullptr, &block_info);
      // host_work is free again once the copy back has completed (the next staging follows e).
      e = usm::copy(queue, r, jb, static_cast<const T*>(host_work), r, diagonal.base + diagonal.offset, lda, {staged});
      if (first_failure == 0 && block_info != 0) first_failure = t + block_info;
    } else {
      step::copy(queue, r, jb, scratchpad, r, diagonal, lda, {});
      if constexpr (pivoting)
        if (t > 0)
          step::copy(queue, jb, I(1), operand(words, pivots_at(t) * I(sizeof(T)) / I(sizeof(I))), jb, ipiv + t, jb,
                     {});
    }

    // The narrow update (but with pivoting on USM, above), after the previous step's updates of its columns.
    if constexpr (!(usm && pivoting)) {
      if constexpr (usm) e = after_updates(c, c2, e);
      if constexpr (pivoting) {
        // The panel's pivots count from its first row; made global they also apply to the columns
        // left of the panel, which take them all at the end.
        if (t > 0) e = step::incr(queue, jb, t, ipiv + t, {e});
        if (c < n)
          e = step::laswp<T, I, R>(plan.swaps, queue, c2 - c, a + c * lda, lda, m, t + 1, c, ipiv, I(1), {e});
      } else if (c < m) {
        e = blas3::trsm(queue, plan.blas, side::right, uplo::upper, transpose::nontrans, diag::nonunit, m - c, jb,
                        T(1), diagonal, lda, a + (c + t * lda), lda, std::vector<sycl::event>{e});
      }
      if (c < n) e = trailing_update<T, I, R>(plan.blas, queue, m, t, jb, c, c2, a, lda, e);
    }

    // The wide update, after the narrow one and the next panel's staging. Once at most wide_split_columns
    // columns are left right of the next panel, in two parts: the columns of the panel after next
    // (up to c3), whose narrow update in the next step then waits for them alone instead of the whole
    // trailing matrix, and the rest. With the plan's parts, while enough columns are left and they are no
    // more than twice the rows below the panel (else the parts' products are too short), the rest goes in
    // parts of one later panel's columns each, its interchanges, solve and product: a part's solve and
    // interchanges run beside another's product, and the next narrow update follows its own part alone.
    // Each update follows the last step's updates of its columns.
    // With pivoting on USM the wide update and the later steps follow this panel's copies too, and the
    // staging in the other half follows the last step's copies from it.
    if constexpr (usm && pivoting) e = usm::coalesce(queue, {e, copied});
    sycl::event w = e;
    if (c < k) {
      if constexpr (usm) {
        staged = stage(c, pivoting ? usm::coalesce(queue, {e, previous_copies}) : e, halves[half ^ 1]);
        w = usm::coalesce(queue, {e, staged});
      } else {
        stage(c, e, nullptr);
      }
    }
    const bool near_next = c2 < k && n - c2 <= wide_split_columns;
    const I c3 = near_next ? c2 + width(c2) : c2;
    std::vector<columns_update> next;
    const auto wide_part = [&](I from, I to) {
      sycl::event v = w;
      if constexpr (usm) v = after_updates(from, to, w);
      if constexpr (pivoting)
        v = step::laswp<T, I, R>(plan.swaps, queue, to - from, a + from * lda, lda, m, t + 1, c, ipiv, I(1), {v});
      next.push_back({from, to, trailing_update<T, I, R>(plan.blas, queue, m, t, jb, from, to, a, lda, v)});
    };
    if (c2 < c3) wide_part(c2, c3);
    const bool parts = part > 0 && n - c3 >= parts_from && n - c3 <= 2 * (m - c);
    for (I from = c3; from < n;) {
      const I to = parts ? std::min(n, (from / part + 1) * part) : n;
      wide_part(from, to);
      from = to;
    }
    updates = std::move(next);
    if constexpr (usm && pivoting) {
      // The info read back once this step is enqueued.
      if (first_failure == 0) {
        read.wait_and_throw();
        if (*read_back != 0) first_failure = t + *read_back;
      }
      previous_copies = copied;
      half ^= 1;
    }
    if constexpr (!usm) {
      // This panel's host task ran beside the wide update before it; reading its info waits for it.
      if (first_failure == 0) {
        I v = 0;
        buf::get(queue, &v, info.base, info.offset);
        if (pivoting && host_work_size > 0) std::memcpy(static_cast<void*>(host_work), &v, sizeof(I));
        if (v != 0) first_failure = t + v;
      }
    }
    if (c < k) factor_staged(c);
  }
  // The last step's chain and the last wide updates follow everything else of the call.
  if constexpr (usm) e = after_updates(I(0), n, e);
  // The interchanges of the later panels on each panel's columns of L, in one pass over each column
  // once no step reads those columns any more: interchanged panel by panel, every panel's pivots
  // took a pass over all the columns left of it, from memory once the matrix outgrows the cache
  // (the interchanges were an eighth of the samples at order 3000); in one pass the column stays in
  // the cache through all its interchanges, which come in the same order as panel by panel.
  if constexpr (pivoting) {
    std::vector<sycl::event> columns;
    for (I t = 0, w = width(t); t + w < k; t += w, w = width(t))
      columns.push_back(
          step::laswp<T, I, R>(plan.swaps, queue, w, a + t * lda, lda, m, t + w + 1, k, ipiv, I(1), {e}));
    if constexpr (usm)
      if (!columns.empty()) e = usm::coalesce(queue, columns);
  }
  // Later panels may have overwritten the slot with their own values; the first zero pivot is the
  // result.
  if (first_failure != 0) e = step::set(queue, first_failure, info, {e});
  return e;
}

}  // namespace tavrin::qorv::lapack::internal::lu
