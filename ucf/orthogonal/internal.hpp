// Q generation, the block reflector factor and Q application below the fronts, each written once for
// both memory models. They check nothing: the fronts (or other internal callers) pass validated
// arguments and workspaces sized by the rules of blocked_scratch / blocked_host / staging_length.
//
// Q application on a device that is not a CPU with k > 512 runs the blocked device algorithm: the
// reflectors are taken nb at a time; each block's panel is copied out of A into the scratchpad,
// where its leading square is made the unit lower triangle the reflectors imply, the copy goes to
// the host for the block's triangular factor (host larft), and the block is applied to C with two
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
#include <qorv/events.hpp>
#include <qorv/ucf.hpp>

#include "../geqrf/device.hpp"
#include "host_call.hpp"

namespace tavrin::qorv::lapack::ucf::orth {

// ---- Q generation: a (m x n, leading dimension lda) := the first n columns of H(1) ... H(k).
template <typename T, api M>
sycl::event orgqr(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t k, const mem<T, M, 1>& a,
                  std::int64_t lda, const mem<const T, M, 1>& tau, const mem<T, M, 1>& work, std::int64_t lwork,
                  const info_slot<M>& info, T* host_ws, const std::vector<sycl::event>& deps) {
  return host_call<true, T, M, 1, 1>(
      queue, {region<const T, M>{tau, k}}, {matrix_region(a, m, n, lda)}, region<T, M>{work, lwork}, info,
      host_ws, deps, [=](const std::array<const T*, 1>& in, const std::array<T*, 1>& out, T* w, std::int64_t lw) {
        return orth::orgqr<T>(m, n, k, out[0], lda, in[0], w, lw);
      });
}
template <typename T>
std::int64_t orgqr_host_length(std::int64_t m, std::int64_t n, std::int64_t k, std::int64_t lda,
                               std::int64_t lwork) {
  return staging_length<T, 1, 1>({k}, {footprint(m, n, lda)}, lwork);
}

// ---- Block reflector factor: t (k x k, leading dimension ldt) := the triangular factor of the k
// reflectors in v (n x k columnwise, k x n rowwise; leading dimension ldv) with factors tau.
template <typename T, api M>
sycl::event larft(sycl::queue& queue, char direct, char storev, std::int64_t n, std::int64_t k,
                  const mem<const T, M, 1>& v, std::int64_t ldv, const mem<const T, M, 1>& tau, const mem<T, M, 1>& t,
                  std::int64_t ldt, T* host_ws, const std::vector<sycl::event>& deps) {
  const bool columnwise = std::toupper(static_cast<unsigned char>(storev)) == 'C';
  const char d = static_cast<char>(std::toupper(static_cast<unsigned char>(direct)));
  const char s = columnwise ? 'C' : 'R';
  const std::int64_t v_count = columnwise ? footprint(n, k, ldv) : footprint(k, n, ldv);
  return host_call<false, T, M, 2, 1>(
      queue, {region<const T, M>{v, v_count}, region<const T, M>{tau, k}}, {matrix_region(t, k, k, ldt)},
      // No work array: an empty region of t stands for it (a buffer view needs storage).
      region<T, M>{t, 0}, info_slot<M>{}, host_ws, deps,
      [=](const std::array<const T*, 2>& in, const std::array<T*, 1>& out, T*, std::int64_t) {
        orth::larft<T>(d, s, n, k, in[0], ldv, in[1], out[0], ldt);
        return std::int64_t{0};
      });
}
template <typename T>
std::int64_t larft_host_length(char storev, std::int64_t n, std::int64_t k, std::int64_t ldv, std::int64_t ldt) {
  const bool columnwise = std::toupper(static_cast<unsigned char>(storev)) == 'C';
  return staging_length<T, 2, 1>({columnwise ? footprint(n, k, ldv) : footprint(k, n, ldv), k},
                                 {footprint(k, k, ldt)}, 0);
}

// ---- Q application.

// Blocks of the device algorithm.
inline std::int64_t block_width(std::int64_t k) { return k < 16385 ? 128 : 256; }
constexpr std::int64_t device_threshold = 512;

// Device scratch of the blocked path, in elements of T: two triangular factors (nb x nb), two
// panel copies with their scalar factors ((nq + 1) x nb each) and the product workspace W (nw x nb).
inline std::int64_t blocked_scratch(std::int64_t nq, std::int64_t nw, std::int64_t k) {
  const std::int64_t nb = block_width(k);
  const std::int64_t panels = checked_product(2, checked_product(checked_sum(nq, 1), nb));
  return checked_sum(checked_sum(2 * nb * nb, panels), checked_product(std::max<std::int64_t>(nw, 0), nb));
}
// Host memory of the blocked path: one panel with its factors and one triangular factor.
inline std::int64_t blocked_host(std::int64_t nq, std::int64_t k) {
  const std::int64_t nb = block_width(k);
  return checked_sum(checked_product(checked_sum(nq, 1), nb), nb * nb);
}
template <typename T>
std::int64_t ormqr_host_length(std::int64_t nq, std::int64_t m, std::int64_t n, std::int64_t k, std::int64_t lda,
                               std::int64_t ldc, std::int64_t lwork) {
  return staging_length<T, 2, 1>({footprint(nq, k, lda), k}, {footprint(m, n, ldc)}, lwork);
}

// B := B op(T) with T upper triangular (non-unit), on the GPU BLAS.
template <typename T, api M>
sycl::event trmm_right_upper(sycl::queue& queue, bool transposed, std::int64_t m, std::int64_t n,
                             const mem<T, M, 2>& t, std::int64_t ldt, const mem<T, M, 2>& b, std::int64_t ldb,
                             const std::vector<sycl::event>& deps) {
  return internal::device_blas::trmm<T>(queue, internal::device_blas::lu_style, qorv::side::right, qorv::uplo::upper,
                                        transposed ? qorv::transpose::conjtrans : qorv::transpose::nontrans,
                                        qorv::diag::nonunit, m, n, T(1), operand_of(t), ldt, operand_of(b), ldb,
                                        deps);
}

// The vector view of a matrix view's storage from its first element (no size: callers give counts).
template <typename T, api M>
mem<T, M, 1> vector_of(const mem<T, M, 2>& x) {
  mem<T, M, 1> v;
  share_memory(v, x);
  v.offset = x.offset;
  return v;
}

// A matrix view `off` elements into a vector view's region.
template <typename T, api M>
mem<T, M, 2> at(const mem<T, M, 1>& v, std::int64_t off) {
  return matrix_view(v, v.offset + off, 0, 0, 0);
}

// One block of ib reflectors applied to C_blk (rows x nw for side left, nw x rows for side right,
// from its first element c): the panel copy v (rows x ib, leading dimension rows, unit lower
// triangle explicit), its factor t (ib x ib) and the workspace w (nw x ib). op(H) = H when
// `backward` (that is what trans and side ask together), H^H otherwise.
template <typename T, api M>
sycl::event apply_block(sycl::queue& queue, bool left, bool backward, std::int64_t rows, std::int64_t nw,
                        std::int64_t ib, const mem<T, M, 2>& v, const mem<T, M, 2>& t, const mem<T, M, 2>& c,
                        std::int64_t ldc, const mem<T, M, 2>& w, const std::vector<sycl::event>& deps) {
  using qorv::transpose;
  const T one(1), zero(0), minus_one(-1);
  const transpose X = transpose::conjtrans, N = transpose::nontrans;
  sycl::event e;
  if (left) {
    e = qr::gemm<T>(queue, X, N, nw, ib, rows, one, c, ldc, v, rows, zero, w, nw, deps);
  } else {
    e = qr::gemm<T>(queue, N, N, nw, ib, rows, one, c, ldc, v, rows, zero, w, nw, deps);
  }
  e = trmm_right_upper<T>(queue, backward, nw, ib, t, ib, w, nw, {e});
  if (left) return qr::gemm<T>(queue, N, X, rows, nw, ib, minus_one, v, rows, w, nw, one, c, ldc, {e});
  return qr::gemm<T>(queue, N, X, nw, rows, ib, minus_one, w, nw, v, rows, one, c, ldc, {e});
}

// The info slot := 0 on the device, after deps.
template <api M>
sycl::event clear_info(sycl::queue& queue, const info_slot<M>& info, const std::vector<sycl::event>& deps) {
  return queue.submit([&](sycl::handler& h) {
    h.depends_on(deps);
    auto s = qr::kernel_ref<sycl::access_mode::write>(h, info, 8);
    h.single_task([=] {
      for (int b = 0; b < 8; ++b) s[b] = std::byte{0};
    });
  });
}

// The blocked device algorithm (k > 0). scratch holds blocked_scratch elements, host_ws
// blocked_host; returns the event of the last block product.
template <typename T, api M>
sycl::event ormqr_blocked(sycl::queue& queue, bool left, bool transposed, std::int64_t m, std::int64_t n,
                          std::int64_t k, const mem<const T, M, 2>& a, std::int64_t lda, const mem<const T, M, 1>& tau,
                          const mem<T, M, 2>& c, std::int64_t ldc, const mem<T, M, 1>& scratch,
                          const info_slot<M>& info, T* host_ws, const std::vector<sycl::event>& deps) {
  const std::int64_t nq = left ? m : n, nw = left ? n : m;
  const std::int64_t cstep = left ? 1 : ldc;
  const std::int64_t nb = block_width(k);
  const bool backward = left != transposed;
  const std::int64_t panel_len = (nq + 1) * nb;
  const mem<T, M, 1> factors[2] = {scratch, qr::shifted(scratch, nb * nb)};
  const mem<T, M, 1> panels[2] = {qr::shifted(scratch, 2 * nb * nb), qr::shifted(scratch, 2 * nb * nb + panel_len)};
  const mem<T, M, 2> w = at(scratch, 2 * nb * nb + 2 * panel_len);
  T* const host_panel = host_ws;
  T* const host_t = host_ws + panel_len;

  sycl::event transfer = clear_info<M>(queue, info, deps);  // E: the last transfer
  std::vector<sycl::event> product = deps;                   // B: the last block product
  struct block {
    std::int64_t i, ib, slot;
    sycl::event ready;  // panel copy made unit and factor uploaded
  };
  const auto apply = [&](const block& b) {
    const std::int64_t rows = nq - b.i;
    const mem<T, M, 2> c_blk = qr::shifted(c, b.i * cstep);
    std::vector<sycl::event> after = product;
    after.push_back(b.ready);
    product = {apply_block<T, M>(queue, left, backward, rows, nw, b.ib, at(panels[b.slot], 0),
                                 at(factors[b.slot], 0), c_blk, ldc, w, after)};
  };

  block previous{};
  for (std::int64_t j = 0, p = 0; p < k; ++j, p += nb) {
    const std::int64_t r = k - p;
    const std::int64_t ib = std::min(r, nb);
    const std::int64_t i = backward ? r - ib : p;
    const std::int64_t rows = nq - i;
    const std::int64_t slot = j % 2;
    const mem<T, M, 1>& panel = panels[slot];

    // The panel copy and its factors, packed for one transfer; it waits for the last reader of
    // this slot (the product two blocks back) and for the last upload of the host factor.
    std::vector<sycl::event> before = product;
    before.push_back(transfer);
    mem<const T, M, 2> v = a;
    v.offset += i + i * lda;
    sycl::event e = qr::lacpy<T, M, 2, 1>(queue, "A", rows, ib, v, lda, panel, rows, before);
    e = qr::lacpy<T, M, 1, 1>(queue, "A", ib, 1, qr::shifted(tau, i), ib, qr::shifted(panel, rows * ib), ib, {e});
    transfer = qr::to_host<T>(queue, panel, host_panel, rows * ib + ib, {e});
    const sycl::event unit = qr::laset<T, M>(queue, qorv::uplo::upper, ib, ib, T(0), T(1), at(panel, 0), rows,
                                             {transfer});

    if (j > 0) apply(previous);
    transfer.wait();
    orth::larft<T>('F', 'C', rows, ib, host_panel, rows, host_panel + rows * ib, host_t, ib);
    transfer = qr::to_device<T>(queue, host_t, factors[slot], ib * ib, {});
    previous = {i, ib, slot, utility::fold(queue, {unit, transfer})};
    if (p + ib >= k) apply(previous);
  }
  return product.front();
}

// The dispatcher: a CPU device runs the host LAPACK in a host task on the caller's memory; another
// device with k <= 512 runs it on host copies; above that the blocked device algorithm. lwork is
// the host routine's work length on the first two paths; host_ws holds ormqr_host_length (staged)
// or blocked_host (blocked) elements.
template <typename T, api M>
sycl::event ormqr(sycl::queue& queue, qorv::side side, qorv::transpose trans, std::int64_t m, std::int64_t n,
                  std::int64_t k, const mem<const T, M, 2>& a, std::int64_t lda, const mem<const T, M, 1>& tau,
                  const mem<T, M, 2>& c, std::int64_t ldc, const mem<T, M, 1>& work, std::int64_t lwork,
                  const info_slot<M>& info, T* host_ws, const std::vector<sycl::event>& deps) {
  const bool left = side == qorv::side::left;
  const bool transposed = trans != qorv::transpose::nontrans;
  const std::int64_t nq = left ? m : n;
  if (internal::cpu_kind_plan(queue, internal::road::reference).way == internal::road::reference &&
      k > device_threshold) {
    return ormqr_blocked<T, M>(queue, left, transposed, m, n, k, a, lda, tau, c, ldc, work, info, host_ws, deps);
  }
  const char s = letter(side), t = letter<T>(trans);
  const std::int64_t a_len = footprint(nq, k, lda);
  return host_call<true, T, M, 2, 1>(
      queue, {region<const T, M>{vector_of(a), a_len}, region<const T, M>{tau, k}},
      {matrix_region(vector_of(c), m, n, ldc)}, region<T, M>{work, lwork}, info, host_ws, deps,
      [=](const std::array<const T*, 2>& in, const std::array<T*, 1>& out, T* w, std::int64_t lw) {
        // The host routine may rewrite the reflectors' diagonal for a while: it gets its own copy,
        // so that the caller's a stays read-only even on a CPU device.
        std::vector<T> v;
        try {
          v.resize(static_cast<std::size_t>(std::max<std::int64_t>(1, a_len)));
        } catch (const std::bad_alloc&) {
          throw qorv::host_bad_alloc("lapack", is_complex_v<T> ? "unmqr" : "ormqr");
        }
        if (a_len > 0) std::copy(in[0], in[0] + a_len, v.data());
        return orth::ormqr<T>(s, t, m, n, k, v.data(), lda, in[1], out[0], ldc, w, lw);
      });
}

// The character-typed entry of Q application: side 'L' or 'R', trans 'N', 'T' or 'C', read without
// regard to case ('T' and 'C' both mean the (conjugate) transpose).
template <typename T, api M>
sycl::event ormqr(sycl::queue& queue, char side, char trans, std::int64_t m, std::int64_t n, std::int64_t k,
                  const mem<const T, M, 2>& a, std::int64_t lda, const mem<const T, M, 1>& tau, const mem<T, M, 2>& c,
                  std::int64_t ldc, const mem<T, M, 1>& work, std::int64_t lwork, const info_slot<M>& info, T* host_ws,
                  const std::vector<sycl::event>& deps) {
  const bool left = std::toupper(static_cast<unsigned char>(side)) == 'L';
  const bool plain = std::toupper(static_cast<unsigned char>(trans)) == 'N';
  return ormqr<T, M>(queue, left ? qorv::side::left : qorv::side::right,
                     plain ? qorv::transpose::nontrans : qorv::transpose::conjtrans, m, n, k, a, lda, tau, c, ldc,
                     work, lwork, info, host_ws, deps);
}

}  // namespace tavrin::qorv::lapack::ucf::orth
