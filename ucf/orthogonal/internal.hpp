// Q generation, the block reflector factor and Q application below the fronts, each written once for
// both memory models. They check nothing: the fronts (or other internal callers) pass validated
// arguments and workspaces sized by the rules of blocked_scratch_layout / blocked_host / staging_length.
//
// Q application on a device that is not a CPU with k > 512 runs the blocked device algorithm: the
// reflectors are taken nb at a time; each block's panel is copied out of A into the scratchpad,
// where its leading square is made the unit lower triangle the reflectors imply, the copy goes to
// the host for the block's triangular factor (larft_forward_columns), and the block is applied to C with two
// GPU products and one triangular product. A is only ever read, so calls that share it (on other
// queues too) do not disturb one another. The host forms the factor of block j while the device
// applies block j - 1; two panel copies and two factors let both be in flight.
#pragma once

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <new>
#include <type_traits>
#include <vector>

#include <tavrin/qorv/exceptions.hpp>

#include <qorv_sycl_blas.hpp>
#include <sycl/sycl.hpp>

#include <qorv/plan.hpp>
#include <qorv/plans/orthogonal.hpp>
#include <qorv/events.hpp>
#include <qorv/ucf.hpp>

#include "../common/qr_device.hpp"
#include "../common/qr_host_panel.hpp"
#include "host_call.hpp"

namespace tavrin::qorv::lapack::ucf::orth {

// ---- Q generation: a (m x n, leading dimension lda) := the first n columns of H(1) ... H(k).
template <typename T, typename S>
sycl::event orgqr(const internal::orthogonal_plan& plan, sycl::queue& queue, std::int64_t m, std::int64_t n,
                  std::int64_t k, operand<S> a, std::int64_t lda, operand<readable_of<S>> tau, operand<S> work,
                  std::int64_t lwork, operand<bytes_of<S>> info, T* host_ws, const std::vector<sycl::event>& deps) {
  return host_call<true, T, S, 1, 1>(
      plan, queue, {region<readable_of<S>>{tau, k}}, {matrix_region(a, m, n, lda)}, region<S>{work, lwork}, info,
      host_ws, deps,
      [=](const std::array<host_ref<const T>, 1>& in, const std::array<host_ref<T>, 1>& out, T* w, std::int64_t lw) {
        return orth::orgqr<T>(m, n, k, out[0].data, out[0].ld, in[0].data, w, lw);
      });
}

// ---- Block reflector factor: t (k x k, leading dimension ldt) := the triangular factor of the k
// reflectors in v (n x k columnwise, k x n rowwise; leading dimension ldv) with factors tau.
template <typename T, typename S>
sycl::event larft(const internal::orthogonal_plan& plan, sycl::queue& queue, char direct, char storev, std::int64_t n,
                  std::int64_t k, operand<readable_of<S>> v, std::int64_t ldv, operand<readable_of<S>> tau,
                  operand<S> t, std::int64_t ldt, T* host_ws, const std::vector<sycl::event>& deps) {
  const bool columnwise = std::toupper(static_cast<unsigned char>(storev)) == 'C';
  const char d = static_cast<char>(std::toupper(static_cast<unsigned char>(direct)));
  const char s = columnwise ? 'C' : 'R';
  const region<readable_of<S>> vr = columnwise ? matrix_region(v, n, k, ldv) : matrix_region(v, k, n, ldv);
  return host_call<false, T, S, 2, 1>(
      plan, queue, {vr, region<readable_of<S>>{tau, k}}, {matrix_region(t, k, k, ldt)},
      // No work array: an empty region of t stands for it (a buffer operand needs storage).
      region<S>{t, 0}, nullptr, host_ws, deps,
      [=](const std::array<host_ref<const T>, 2>& in, const std::array<host_ref<T>, 1>& out, T*, std::int64_t) {
        orth::larft<T>(d, s, n, k, in[0].data, in[0].ld, in[1].data, out[0].data, out[0].ld);
        return std::int64_t{0};
      });
}

// ---- Q application.

// B := B op(T) with T upper triangular (non-unit), on the GPU BLAS.
template <typename T, typename S>
sycl::event trmm_right_upper(const internal::device_blas_plan& blas, sycl::queue& queue, bool transposed,
                             std::int64_t m, std::int64_t n, operand<S> t, std::int64_t ldt, operand<S> b,
                             std::int64_t ldb, const std::vector<sycl::event>& deps) {
  return internal::device_blas::trmm<T>(queue, blas, qorv::side::right, qorv::uplo::upper,
                                        transposed ? qorv::transpose::conjtrans : qorv::transpose::nontrans,
                                        qorv::diag::nonunit, m, n, T(1), t, ldt, b, ldb, deps);
}

// One block of ib reflectors applied to C_blk (rows x nw for side left, nw x rows for side right,
// from its first element c): the panel copy v (rows x ib, leading dimension rows, unit lower
// triangle explicit), its factor t (ib x ib) and the workspace w (nw x ib). op(H) = H when
// `backward` (that is what trans and side ask together), H^H otherwise.
template <typename T, typename S>
sycl::event apply_block(const internal::device_blas_plan& blas, sycl::queue& queue, bool left, bool backward,
                        std::int64_t rows, std::int64_t nw, std::int64_t ib, operand<S> v, operand<S> t, operand<S> c,
                        std::int64_t ldc, operand<S> w, const std::vector<sycl::event>& deps) {
  using qorv::transpose;
  const T one(1), zero(0), minus_one(-1);
  const transpose X = transpose::conjtrans, N = transpose::nontrans;
  sycl::event e;
  if (left) {
    e = qr::gemm<T>(blas, queue, X, N, nw, ib, rows, one, c, ldc, v, rows, zero, w, nw, deps);
  } else {
    e = qr::gemm<T>(blas, queue, N, N, nw, ib, rows, one, c, ldc, v, rows, zero, w, nw, deps);
  }
  e = trmm_right_upper<T>(blas, queue, backward, nw, ib, t, ib, w, nw, {e});
  if (left) return qr::gemm<T>(blas, queue, N, X, rows, nw, ib, minus_one, v, rows, w, nw, one, c, ldc, {e});
  return qr::gemm<T>(blas, queue, N, X, nw, rows, ib, minus_one, w, nw, v, rows, one, c, ldc, {e});
}

// The info slot := 0 on the device, after deps.
template <typename S>
sycl::event clear_info(sycl::queue& queue, operand<S> info, const std::vector<sycl::event>& deps) {
  return queue.submit([&](sycl::handler& h) {
    h.depends_on(deps);
    auto s = qr::kernel_ref<sycl::access_mode::write>(h, info, info_bytes);
    h.single_task([=] {
      for (std::int64_t b = 0; b < info_bytes; ++b) s[b] = std::byte{0};
    });
  });
}

// The blocked device algorithm (k > 0). scratch holds blocked_scratch_layout's total, host_ws
// blocked_host; returns the event of the last block product.
template <typename T, typename S>
sycl::event ormqr_blocked(const internal::device_blas_plan& blas, sycl::queue& queue, bool left, bool transposed,
                          std::int64_t m, std::int64_t n, std::int64_t k, operand<readable_of<S>> a, std::int64_t lda,
                          operand<readable_of<S>> tau, operand<S> c, std::int64_t ldc, operand<S> scratch,
                          operand<bytes_of<S>> info, T* host_ws, const std::vector<sycl::event>& deps) {
  const std::int64_t nq = left ? m : n, nw = left ? n : m;
  const std::int64_t cstep = left ? 1 : ldc;
  const std::int64_t nb = block_width(k);
  const bool backward = left != transposed;
  const blocked_layout layout = blocked_scratch_layout(nq, nw, k, backward);
  const operand<S> factors[2] = {scratch, scratch + nb * nb};
  const operand<S> panels[2] = {scratch + layout.panel[0], scratch + layout.panel[1]};
  const operand<S> work = scratch + layout.work;
  T* const host_panel = host_ws;
  T* const host_t = host_ws + (nq + 1) * nb;

  sycl::event transfer = clear_info(queue, info, deps);  // E: the last transfer
  std::vector<sycl::event> product = deps;               // B: the last block product
  struct block {
    std::int64_t i, ib, slot;
    sycl::event ready;  // panel copy made unit and factor uploaded
  };
  const auto apply = [&](const block& b) {
    const std::int64_t rows = nq - b.i;
    std::vector<sycl::event> after = product;
    after.push_back(b.ready);
    product = {apply_block<T>(blas, queue, left, backward, rows, nw, b.ib, panels[b.slot], factors[b.slot],
                              c + b.i * cstep, ldc, work, after)};
  };

  block previous{};
  for (std::int64_t j = 0, p = 0; p < k; ++j, p += nb) {
    const std::int64_t r = k - p;
    const std::int64_t ib = std::min(r, nb);
    const std::int64_t i = backward ? r - ib : p;
    const std::int64_t rows = nq - i;
    const std::int64_t slot = j % 2;
    const operand<S>& panel = panels[slot];

    // The panel copy and its factors, packed for one transfer; it waits for the last reader of
    // this slot (the product two blocks back) and for the last upload of the host factor.
    std::vector<sycl::event> before = product;
    before.push_back(transfer);
    sycl::event e = qr::lacpy(queue, "A", rows, ib, a + (i + i * lda), lda, panel, rows, before);
    e = qr::lacpy(queue, "A", ib, 1, tau + i, ib, panel + rows * ib, ib, {e});
    transfer = qr::to_host(queue, panel, host_panel, rows * ib + ib, {e});
    const sycl::event unit = qr::laset(queue, qorv::uplo::upper, ib, ib, T(0), T(1), panel, rows, {transfer});

    if (j > 0) apply(previous);
    transfer.wait();
    sptr::host::larft_forward_columns<T>(rows, ib, host_panel, rows, host_panel + rows * ib, host_t, ib);
    transfer = qr::to_device(queue, host_t, factors[slot], ib * ib, {});
    previous = {i, ib, slot, utility::fold(queue, {unit, transfer})};
    if (p + ib >= k) apply(previous);
  }
  return product.front();
}

// The dispatcher, on the road of its front's plan: a CPU device runs the host LAPACK in a host task on
// the caller's memory; another device with k <= 512 runs it on host copies; above that the blocked
// device algorithm. lwork is
// the host routine's work length on the first two paths; host_ws holds ormqr_host_length (staged)
// or blocked_host (blocked) elements.
template <typename T, typename S>
sycl::event ormqr(const internal::orthogonal_plan& plan, sycl::queue& queue, qorv::side side, qorv::transpose trans,
                  std::int64_t m, std::int64_t n, std::int64_t k, operand<readable_of<S>> a, std::int64_t lda,
                  operand<readable_of<S>> tau, operand<S> c, std::int64_t ldc, operand<S> work, std::int64_t lwork,
                  operand<bytes_of<S>> info, T* host_ws, const std::vector<sycl::event>& deps) {
  const bool left = side == qorv::side::left;
  const bool transposed = trans != qorv::transpose::nontrans;
  const std::int64_t nq = left ? m : n;
  if (plan.applies_blocked(k)) {
    return ormqr_blocked<T, S>(plan.blas, queue, left, transposed, m, n, k, a, lda, tau, c, ldc, work, info, host_ws,
                               deps);
  }
  const char s = letter(side), t = letter<T>(trans);
  // The host routine may rewrite the reflectors' diagonal for a while: they go to it as a copy.
  return host_call<true, T, S, 2, 1, 1>(
      plan, queue, {matrix_region(a, nq, k, lda), region<readable_of<S>>{tau, k}}, {matrix_region(c, m, n, ldc)},
      region<S>{work, lwork}, info, host_ws, deps,
      [=](const std::array<host_ref<const T>, 2>& in, const std::array<host_ref<T>, 1>& out, T* w, std::int64_t lw) {
        return orth::ormqr<T>(s, t, m, n, k, const_cast<T*>(in[0].data), in[0].ld, in[1].data, out[0].data,
                              out[0].ld, w, lw);
      },
      is_complex_v<T> ? "unmqr" : "ormqr");
}

// The character-typed entry of Q application: side 'L' or 'R', trans 'N', 'T' or 'C', read without
// regard to case ('T' and 'C' both mean the (conjugate) transpose).
template <typename T, typename S>
sycl::event ormqr(const internal::orthogonal_plan& plan, sycl::queue& queue, char side, char trans, std::int64_t m,
                  std::int64_t n, std::int64_t k, operand<readable_of<S>> a, std::int64_t lda,
                  operand<readable_of<S>> tau, operand<S> c, std::int64_t ldc, operand<S> work, std::int64_t lwork,
                  operand<bytes_of<S>> info, T* host_ws, const std::vector<sycl::event>& deps) {
  const bool left = std::toupper(static_cast<unsigned char>(side)) == 'L';
  const bool plain = std::toupper(static_cast<unsigned char>(trans)) == 'N';
  return ormqr<T, S>(plan, queue, left ? qorv::side::left : qorv::side::right,
                     plain ? qorv::transpose::nontrans : qorv::transpose::conjtrans, m, n, k, a, lda, tau, c, ldc, work,
                     lwork, info, host_ws, deps);
}

}  // namespace tavrin::qorv::lapack::ucf::orth
