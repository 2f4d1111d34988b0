// Bodies of the reduction to standard form, the generalized drivers and the Cholesky forwarders of
// qorv/generalized.hpp, written once over the element type; the blocked reduction and the drivers
// once over the memory model too (a small operations object per model). The per-type files
// instantiate one routine and memory model each.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include <qorv/blas_wrappers.hpp>
#include <qorv/plans/device_blas.hpp>
#include <qorv/eigen.hpp>
#include <qorv/eigen_host.hpp>
#include <qorv/eigen_host_copy.hpp>
#include <qorv/generalized.hpp>
#include <qorv/host_task.hpp>
#include <qorv/plans/eigen.hpp>
#include <qorv/potrf.hpp>

namespace tavrin::qorv::lapack::internal {

template <typename T>
std::int64_t reduction_host_copy_size(std::int64_t n, std::int64_t lda, std::int64_t ldb) {
  piece_layout<T> l;
  l.template add<T>(n * (compact_ld<T>(n, lda) + compact_ld<T>(n, ldb)));
  l.template add<std::int64_t>(1);
  return l.size();
}

namespace generalized {

// The complex Hermitian products and solves need the conjugation that a plain transpose would
// drop. For real types the two operations are the same, and 'T' is used.
template <typename T>
constexpr char conj_trans() {
  return is_complex_v<T> ? 'C' : 'T';
}
// The mask clears the ASCII case bit, so 'u' (0x75) becomes 'U' (0x55). A character other than
// these two counts as lower; nothing is rejected here.
inline bool upper(char uplo) { return (uplo & 0xDF) == 'U'; }
// The same folding of case: 'v' and 'V' ask for eigenvectors, and another character means
// eigenvalues alone.
inline bool vectors(char jobz) { return (jobz & 0xDF) == 'V'; }

// Host workspace of one diagonal-block step of order m: A's block, B's block, info.
template <typename T>
std::int64_t block_info_at(std::int64_t m) {
  // The result is an offset in elements of T, past the 2 * m * m elements of the two blocks: for m
  // = 4 the blocks fill elements 0 to 31 and info follows. small() places info at this offset and
  // reduction_query() sizes the workspace from it, so both have to go on using this one function.
  piece_layout<T> l;
  l.template add<T>(2 * m * m);
  return l.template add<std::int64_t>(1);
}

// Which = 0 asks for the scratchpad and another value for the host workspace, both in elements of
// T. If the block width were 32, n = 100 would give m = 32 and a scratchpad of 2048, and n = 20
// would give m = 20 and 800. A negative n makes m 0, and the scratchpad with it.
template <int Which, typename T, typename I>
I reduction_query(bool usm_model, I n, I lda, I ldb) {
  // The diagonal blocks are at most nb wide and never wider than the matrix.
  const I m = std::min<I>(reduction_block<T>(), std::max<I>(n, 0));
  // Room for two compact m x m blocks, A's followed by B's, which is how small() splits the
  // scratchpad in both memory models.
  if constexpr (Which == 0) return 2 * m * m;
  // With buffers the diagonal step runs as a host task right on the scratchpad, so there is no
  // separate host copy to size.
  if (!usm_model) return 0;
  // The host workspace of the road n takes: the blocked road's m x m blocks, the n <= 1 road's
  // compact copies of A and B.
  if (n > 1) return block_info_at<T>(m) + (sizeof(T) == 4 ? 2 : 1);
  // The 2 added above for a 4-byte T is the 64-bit info slot measured in floats; for a wider T one
  // element covers it. This last road holds both matrices whole instead of one block of each.
  return reduction_host_copy_size<T>(n, lda, ldb);
}

// Element (i, j) of A or B inside the blocked reduction.
template <typename I>
struct at_ij {
  // Zero-based row and column, counted from the first element of the matrix. The operations
  // objects turn them into a pointer or a buffer offset with lda or ldb, so the algorithm below
  // doesn't handle leading dimensions or offsets itself.
  I i, j;
};

// The blocked reduction over one memory model: the operations object supplies the diagonal-block
// step and the level-3 products on sub-matrices named by at_ij (triangular operand B, updated
// operand A; the symmetric operand of mm and the first operand of r2k are A, the second B).
template <typename T, typename I, typename Ops>
void blocked_reduction(Ops& ops, I itype, char uplo, I n) {
  using P = at_ij<I>;
  // reduction_query() sizes the scratchpad with the same width, so a block handed to small() is at
  // most nb wide and fits there. Changing the width in one place alone would overrun the
  // workspace.
  constexpr I nb = reduction_block<T>();
  const char tr = conj_trans<T>();
  // The correction of the off-diagonal panel by the diagonal block is applied in two halves, one
  // before and one after the rank-2k update. For itype 1 and upper, the trailing block needs
  // -A12^H B12 - B12^H A12 + B12^H A11 B12. A panel that already carries -A11 B12 / 2 yields this
  // from a single r2k, as each of its two products brings half of the last term.
  const T half(0.5), one(1);
  const bool up = upper(uplo);
  // Type 1 forms inv(U^H) A inv(U) or inv(L) A inv(L^H) and works forward. The diagonal block is
  // finished first, because the panel products read it in reduced form, and the part behind it is
  // updated before the next step reaches it.
  if (itype == 1) {
    for (I k = 0; k < n; k += nb) {
      // For n = 100 and a block width of 32, the steps are k = 0, 32, 64, 96 with kb = 32, 32, 32,
      // 4 and m2 = 68, 36, 4, 0.
      const I kb = std::min(n - k, nb), m2 = n - k - kb;
      ops.small(itype, k, kb);
      // The last block has nothing to its right or below it, so the panel and the trailing part
      // would be empty.
      if (m2 <= 0) continue;
      if (up) {
        // The panel to the right of the block becomes inv(U11^H) A12, takes half of the
        // correction, updates the trailing triangle, takes the other half and is last multiplied
        // by inv(U22). The r2k has to see the panel half corrected, neither before the first mm
        // nor after the second, and it has to run before the last solve, because its formula holds
        // for a panel without inv(U22).
        ops.trsm('L', tr, kb, m2, P{k, k}, P{k, k + kb});
        ops.mm('L', kb, m2, -half, P{k, k}, P{k, k + kb}, P{k, k + kb});
        ops.r2k(tr, m2, kb, -one, P{k, k + kb}, P{k, k + kb}, P{k + kb, k + kb});
        ops.mm('L', kb, m2, -half, P{k, k}, P{k, k + kb}, P{k, k + kb});
        // The triangle here is the whole trailing part of B, not just the next diagonal block, so
        // the panel is final after this call and later steps don't come back to it.
        ops.trsm('R', 'N', kb, m2, P{k + kb, k + kb}, P{k, k + kb});
      } else {
        // The mirror image for the lower triangle: the panel lies below the block and the sides
        // change places. It becomes A21 inv(L11^H), goes through the same half, rank-2k, half
        // sequence, and ends with inv(L22) applied from the left.
        ops.trsm('R', tr, m2, kb, P{k, k}, P{k + kb, k});
        ops.mm('R', m2, kb, -half, P{k, k}, P{k + kb, k}, P{k + kb, k});
        ops.r2k('N', m2, kb, -one, P{k + kb, k}, P{k + kb, k}, P{k + kb, k + kb});
        ops.mm('R', m2, kb, -half, P{k, k}, P{k + kb, k}, P{k + kb, k});
        ops.trsm('L', 'N', m2, kb, P{k + kb, k + kb}, P{k + kb, k});
      }
    }
    return;
  }
  // Types 2 and 3 both form U A U^H or L^H A L; they part ways later, in the back-transformation.
  // The reduced part is the leading k x k block, which grows: a step brings in the next block
  // column or row and adds its share to what has been reduced so far. The first block has no such
  // neighbour and is reduced by itself.
  ops.small(itype, I(0), std::min(nb, n));
  // Starts at the second block, so with n <= nb the loop doesn't run and the call above has done
  // the whole matrix.
  for (I k = nb; k < n; k += nb) {
    const I kb = std::min(n - k, nb);
    if (up) {
      // In order: A12 := U11 A12, half of B12 A22 added, A11 += A12 B12^H + B12 A12^H, the other
      // half added, A12 := A12 U22^H. The signs are positive, where type 1 subtracts, since this
      // road multiplies by the factor instead of by its inverse.
      ops.trmm('L', 'N', k, kb, P{0, 0}, P{0, k});
      ops.mm('R', k, kb, half, P{k, k}, P{0, k}, P{0, k});
      ops.r2k('N', k, kb, one, P{0, k}, P{0, k}, P{0, 0});
      ops.mm('R', k, kb, half, P{k, k}, P{0, k}, P{0, k});
      ops.trmm('R', tr, k, kb, P{k, k}, P{0, k});
    } else {
      // The same five steps on the block row to the left of the diagonal block: A21 := A21 L11,
      // half of A22 B21, the rank-2k update of the leading part, the other half, and L22^H from
      // the left.
      ops.trmm('R', 'N', kb, k, P{0, 0}, P{k, 0});
      ops.mm('L', kb, k, half, P{k, k}, P{k, 0}, P{k, 0});
      ops.r2k(tr, k, kb, one, P{k, 0}, P{k, 0}, P{0, 0});
      ops.mm('L', kb, k, half, P{k, k}, P{k, 0}, P{k, 0});
      ops.trmm('L', tr, kb, k, P{k, k}, P{k, 0});
    }
    // The diagonal block comes last here, the opposite of type 1: both mm calls above need it as
    // it was before its own reduction.
    ops.small(itype, k, kb);
  }
}

// USM: every operation chained on the one before.
template <typename T, typename I>
struct usm_reduction_ops {
  using R = real_t<T>;
  // reduce_blocked() fills this struct by position in a braced list, so the order of the members
  // is part of the contract. Moving one means changing that list too.
  sycl::queue& queue;
  const device_blas_plan& blas;
  char uplo;
  T* a;
  I lda;
  const T* b;
  I ldb;
  // Room for two packed blocks that the copies pass through. small() uses the same space at each
  // diagonal step; the chain through e keeps one step's copies from overlapping the next.
  T* scratchpad;
  // The caller's info slot. small() copies the host routine's value into it at each diagonal step.
  I* info;
  // Holds both blocks and info while the host routine works on them. The copies out of it may
  // still be running when small() returns, so the caller has to keep it alive until the event of
  // the whole reduction is complete.
  T* host_ws;
  // The operation submitted last. It starts as the clearing of info; an operation depends on it
  // and then replaces it, so the steps run in one line even on an out-of-order queue.
  sycl::event e;

  // Storage is column-major: with lda = 10, element (2, 3) lies 2 + 3 * 10 = 32 elements past a.
  T* A(at_ij<I> p) const { return a + p.i + p.j * lda; }
  const T* B(at_ij<I> p) const { return b + p.i + p.j * ldb; }

  // A's and B's blocks through the scratchpad (one contiguous transfer each) to host_ws, the host
  // routine on the calling thread, A's block back the same way; of it only the uplo triangle goes into
  // A, the other being the caller's, who may be writing it meanwhile.
  void small(I itype, I k, I m) {
    // Both blocks are packed with leading dimension m. With m = 64, A's block takes the first 4096
    // elements and B's block the next 4096, in the scratchpad and in host_ws alike.
    const I mm2 = m * m;
    T* s = scratchpad;
    // Waits for e, so that the block copied out already holds the updates made by the steps
    // before.
    sycl::event e1 = usm::copy(queue, m, m, static_cast<const T*>(A({k, k})), lda, s, m, {e});
    sycl::event e2 = usm::copy(queue, m, m, B({k, k}), ldb, s + mm2, m, {e1});
    // The host routine reads host_ws on this very thread, so the thread has to stop until both
    // transfers have arrived. The blocked reduction therefore waits once for each diagonal block,
    // and what it returns covers just the work submitted after the last of these waits.
    eigen::wait_for_uploads({usm::copy(queue, static_cast<const T*>(s), host_ws, mm2, {e2}),
                             usm::copy(queue, static_cast<const T*>(s + mm2), host_ws + mm2, mm2, {e2})});
    I* h_info = reinterpret_cast<I*>(host_ws + block_info_at<T>(m));
    eigen::host_reduction<T, I>(itype, uplo, m, host_ws, m, host_ws + mm2, m, h_info);
    // The two copies need no dependencies: the wait above has finished the earlier work on s and
    // host_ws, and the host routine has returned. The next call of small() writes host_ws again
    // behind e, hence after these copies have read it.
    sycl::event e7 = usm::coalesce(queue, {usm::copy(queue, static_cast<const T*>(host_ws), s, mm2, {}),
                                           usm::copy(queue, static_cast<const I*>(h_info), info, I(1), {})});
    e = usm::copy_triangle(queue, upper(uplo), m, static_cast<const T*>(s), m, A({k, k}), lda, {e7});
  }
  // Solves in place for x, with alpha 1 and a non-unit diagonal. m and n are the size of x and not
  // of the triangle, which is m x m for side 'L' and n x n for side 'R'.
  void trsm(char side, char trans, I m, I n, at_ij<I> t, at_ij<I> x) {
    e = usm::trsm<T, I, R>(blas, queue, side, uplo, trans, 'N', m, n, T(1), B(t), ldb, A(x), lda, {e});
  }
  // Same operands and sizes as trsm, multiplying by the triangle instead of solving with it.
  void trmm(char side, char trans, I m, I n, at_ij<I> t, at_ij<I> x) {
    e = usm::trmm<T, I, R>(blas, queue, side, uplo, trans, 'N', m, n, T(1), B(t), ldb, A(x), lda, {e});
  }
  // Adds alpha times the product of the diagonal block at s, of which the uplo triangle is read,
  // and the panel of B at o. Beta is 1, so that the two half corrections add up in the panel
  // instead of replacing it.
  void mm(char side, I m, I n, T alpha, at_ij<I> s, at_ij<I> o, at_ij<I> c) {
    if constexpr (is_complex_v<T>)
      e = usm::hemm<T, I, R>(blas, queue, side, uplo, m, n, alpha, A(s), lda, B(o), ldb, T(1), A(c), lda, {e});
    else
      e = usm::symm<T, I, R>(blas, queue, side, uplo, m, n, alpha, A(s), lda, B(o), ldb, T(1), A(c), lda, {e});
  }
  // n is the order of the updated triangle and k the inner size of the products. The beta of her2k
  // is a real number, because a Hermitian matrix has a real diagonal that a complex factor would
  // spoil; hence R(1) in the complex branch and T(1) in the real one.
  void r2k(char trans, I n, I k, T alpha, at_ij<I> x, at_ij<I> y, at_ij<I> c) {
    if constexpr (is_complex_v<T>)
      e = usm::her2k<T, I, R>(blas, queue, uplo, trans, n, k, alpha, A(x), lda, B(y), ldb, R(1), A(c), lda, {e});
    else
      e = usm::syr2k<T, I, R>(blas, queue, uplo, trans, n, k, alpha, A(x), lda, B(y), ldb, T(1), A(c), lda, {e});
  }
};

// Serves the whole matrix as well as one diagonal block; for a block, a and b are the same
// scratchpad buffer at two offsets. The lambda captures the scalars by value, since the task may
// run after this function has returned.
template <typename T, typename I>
void submit_reduction_host_task(sycl::queue& queue, I itype, char uplo, I n, sycl::buffer<T, 1>& a, I a_off, I lda,
                                const sycl::buffer<T, 1>& b, I b_off, I ldb, sycl::buffer<I, 1>& info, I info_off) {
  // Copies of a SYCL buffer share their storage, so bv names the caller's B and no data is copied.
  sycl::buffer<T, 1> bv = const_cast<sycl::buffer<T, 1>&>(b);  // read only: the host routine never writes B
  run_host_task(
      queue, [=](T* pa, T* pb, I* pinfo) { eigen::host_reduction<T, I>(itype, uplo, n, pa, lda, pb, ldb, pinfo); },
      host_at(a, a_off), host_at(bv, b_off), host_at(info, info_off));
}

// Buffers: the runtime orders every operation through the buffers it touches.
template <typename T, typename I>
struct buf_reduction_ops {
  using R = real_t<T>;
  // As in the USM form, reduce_blocked() fills these members by position, with the offset of each
  // operand right behind its buffer.
  sycl::queue& queue;
  const device_blas_plan& blas;
  char uplo;
  sycl::buffer<T, 1>& a;
  I a_off, lda;
  const sycl::buffer<T, 1>& b;
  I b_off, ldb;
  sycl::buffer<T, 1>& scratchpad;
  // A's block starts here and B's block m * m elements further on, so the space behind this offset
  // has to hold 2 * m * m elements.
  I s_off;
  sycl::buffer<I, 1>& info;
  I info_off;

  // Gives an element offset into the buffer instead of a pointer, with the caller's own offset
  // included: for a_off = 5 and lda = 10, element (2, 3) is at 5 + 2 + 30 = 37.
  I A(at_ij<I> p) const { return a_off + p.i + p.j * lda; }
  I B(at_ij<I> p) const { return b_off + p.i + p.j * ldb; }

  // The counterpart of the USM step without a wait of its own. The host task reads and writes the
  // scratchpad, and its accessors place it behind the two copies in and ahead of the copy out, so
  // this form needs no host workspace.
  void small(I itype, I k, I m) {
    buf::copy(queue, m, m, a, A({k, k}), lda, scratchpad, s_off, m);
    buf::copy(queue, m, m, b, B({k, k}), ldb, scratchpad, s_off + m * m, m);
    submit_reduction_host_task<T, I>(queue, itype, uplo, m, scratchpad, s_off, m, scratchpad, s_off + m * m, m, info,
                                     info_off);
    // The full m x m square goes back, where the USM form writes the uplo triangle alone.
    buf::copy(queue, m, m, scratchpad, s_off, m, a, A({k, k}), lda);
  }
  // The same operands and fixed arguments as in the USM struct. blocked_reduction() is written
  // once against both, so a change of meaning in one of these four operations has to be made in
  // the other struct too.
  void trsm(char side, char trans, I m, I n, at_ij<I> t, at_ij<I> x) {
    buf::trsm<T, I, R>(blas, queue, side, uplo, trans, 'N', m, n, T(1), b, B(t), ldb, a, A(x), lda);
  }
  void trmm(char side, char trans, I m, I n, at_ij<I> t, at_ij<I> x) {
    buf::trmm<T, I, R>(blas, queue, side, uplo, trans, 'N', m, n, T(1), b, B(t), ldb, a, A(x), lda);
  }
  // Accumulates with beta 1 like its USM twin. Operands s and c both lie in buffer a, at different
  // blocks, so that buffer is passed twice.
  void mm(char side, I m, I n, T alpha, at_ij<I> s, at_ij<I> o, at_ij<I> c) {
    if constexpr (is_complex_v<T>)
      buf::hemm<T, I, R>(blas, queue, side, uplo, m, n, alpha, a, A(s), lda, b, B(o), ldb, T(1), a, A(c), lda);
    else
      buf::symm<T, I, R>(blas, queue, side, uplo, m, n, alpha, a, A(s), lda, b, B(o), ldb, T(1), a, A(c), lda);
  }
  // As on USM, the complex routine takes its beta as the real type.
  void r2k(char trans, I n, I k, T alpha, at_ij<I> x, at_ij<I> y, at_ij<I> c) {
    if constexpr (is_complex_v<T>)
      buf::her2k<T, I, R>(blas, queue, uplo, trans, n, k, alpha, a, A(x), lda, b, B(y), ldb, R(1), a, A(c), lda);
    else
      buf::syr2k<T, I, R>(blas, queue, uplo, trans, n, k, alpha, a, A(x), lda, b, B(y), ldb, T(1), a, A(c), lda);
  }
};

// ---- the reduction -------------------------------------------------------------------------------

// The reduction's reference road (sygst for the real types, hegst for the complex): a driver on its
// reference road reduces on that road too, the road the reduction's plan gives for the same call, with
// the plan of the driver's GPU BLAS calls.
template <typename T, typename I, typename R>
sycl::event reduce_blocked(const device_blas_plan& blas, sycl::queue& queue, I itype, char uplo, I n, T* a, I lda,
                           const T* b, I ldb, T* scratchpad, I* info, T* host_ws,
                           const std::vector<sycl::event>& deps) {
  // Clearing info is the head of the chain and the one operation that takes deps, so the work
  // behind it waits for the caller's events through it.
  usm_reduction_ops<T, I> ops{
      queue, blas, uplo, a, lda, b, ldb, scratchpad, info, host_ws, usm::set(queue, I(0), info, deps)};
  // With n <= 0 the returned event is just the write of 0 into info.
  if (n > 0) blocked_reduction<T, I>(ops, itype, uplo, n);
  return ops.e;
}

template <typename T, typename I, typename R>
sycl::event reduce(const generalized_plan& plan, sycl::queue& queue, I itype, char uplo, I n, T* a, I lda, const T* b,
                   I ldb, T* scratchpad, I* info, T* host_ws, const std::vector<sycl::event>& deps) {
  // The host task works on the caller's own pointers and the reference road alternates host and
  // queue work. The host copy leaves the switch and continues below: whole matrices go to host_ws,
  // are reduced there, and the result comes back.
  switch (plan.way) {
    case road::host_task:
      // The lambda captures pointers, not the data behind them, so a, b and info have to stay
      // valid until the returned event is complete.
      return host_task_after(queue, deps, [=] { eigen::host_reduction<T, I>(itype, uplo, n, a, lda, b, ldb, info); });
    case road::reference:
      return reduce_blocked<T, I, R>(plan.blas, queue, itype, uplo, n, a, lda, b, ldb, scratchpad, info, host_ws, deps);
    case road::host_copy:
      break;
    case road::optimized:
      unplanned_road("sygst");
  }
  // These have to be the same leading dimensions that reduction_host_copy_size() used for the
  // total, since B's place and the place of info both follow from them.
  const I ha = compact_ld<T>(n, lda), hb = compact_ld<T>(n, ldb);
  T* h_b = host_ws + ha * n;
  // Info sits at the tail of the workspace: it takes the last two elements for a 4-byte T and the
  // last one for a wider T. With a total of 4 floats, for example, it starts at index 2.
  I* h_info = reinterpret_cast<I*>(host_ws + (reduction_host_copy_size<T>(n, lda, ldb) - (sizeof(T) == 4 ? 2 : 1)));
  // Both uploads start from deps. The thread waits for them because the host routine runs right
  // here and not as a task.
  eigen::wait_for_uploads({eigen::upload(queue, n, n, static_cast<const T*>(a), lda, host_ws, ha, deps),
                           eigen::upload(queue, n, n, b, ldb, h_b, hb, deps)});
  eigen::host_reduction<T, I>(itype, uplo, n, host_ws, ha, h_b, hb, h_info);
  // The event covers A and info together; host_ws is still being read until it completes. B is
  // input to the reduction, so it isn't copied back.
  return usm::coalesce(queue, {eigen::copy_back(queue, n, n, static_cast<const T*>(host_ws), ha, a, lda),
                               usm::copy(queue, static_cast<const I*>(h_info), info, I(1), {})});
}

template <typename T, typename I, typename R>
void reduce_blocked(const device_blas_plan& blas, sycl::queue& queue, I itype, char uplo, I n, sycl::buffer<T, 1>& a,
                    I a_off, I lda, const sycl::buffer<T, 1>& b, I b_off, I ldb, sycl::buffer<T, 1>& scratchpad,
                    I s_off, sycl::buffer<I, 1>& info, I info_off) {
  // Comes before the size check, so that an empty matrix reports 0 as well.
  buf::set(queue, I(0), info, info_off);
  if (n <= 0) return;
  buf_reduction_ops<T, I> ops{queue, blas, uplo, a, a_off, lda, b, b_off, ldb, scratchpad, s_off, info, info_off};
  blocked_reduction<T, I>(ops, itype, uplo, n);
}

// ---- the drivers ---------------------------------------------------------------------------------

// The info slot (or m) on the host once everything before it has finished.
template <typename I>
I read_back(sycl::queue& queue, const I* slot, sycl::event& e) {
  // The copy writes to a local variable, so the wait has to come before the return. Afterwards e
  // names a finished copy, and work made to depend on it can start at once. The wait also passes
  // asynchronous errors to the queue's handler.
  I v = 0;
  e = queue.memcpy(&v, slot, sizeof v, e);
  e.wait_and_throw();
  return v;
}
template <typename I>
I read_back(sycl::queue& queue, sycl::buffer<I, 1>& slot, I off) {
  // The value is returned right away, so this counts on buf::get having filled v when it comes
  // back. There is no event to hand in: the buffer itself puts the read behind the pending writes
  // to slot.
  I v = 0;
  buf::get(queue, &v, slot, off);
  return v;
}

// The columns the expert drivers transform back when the reduced problem reports `status` > 0 vectors
// that did not converge: the first status - 1, which m then says too, as the host driver returns them.
template <typename I>
I unconverged_columns(I status, I n) {
  // Status 3 with n = 10 gives 2 columns and status 1 gives none. A status above n + 1 is cut to
  // n, so that the transformation stays within the vectors there can be.
  return std::clamp<I>(status - 1, 0, n);
}

// Eigenvectors of the standard problem (the first cols columns of x) to those of the generalized
// one: X := inv(U) Y or inv(L^H) Y for itype 1 and 2, U^H Y or L Y for itype 3.
template <typename T, typename I>
struct back_transform {
  char side = 'L', trans;
  bool product;
  // Types 1 and 2 solve with U as it stands or with L^H; type 3 multiplies by U^H or by L as it
  // stands, so the transpose moves to the other triangle. Type 3 with 'U' and a complex T gives
  // product = true and 'C'. trans gets a blank first and its value in the body, where product is
  // known.
  back_transform(I itype, char uplo) : trans(' '), product(itype > 2) {
    const bool up = upper(uplo);
    trans = product ? (up ? conj_trans<T>() : 'N') : (up ? 'N' : conj_trans<T>());
  }
};
template <typename T, typename I, typename R>
sycl::event transform_back(const device_blas_plan& blas, sycl::queue& queue, I itype, char uplo, I n, I cols,
                           const T* b, I ldb, T* x, I ldx, sycl::event e) {
  // Overwrites the first cols columns of x. b has to hold the Cholesky factor by now and not the
  // original B, and e has to stand for the eigensolver that wrote x.
  const back_transform<T, I> bt(itype, uplo);
  return bt.product ? usm::trmm<T, I, R>(blas, queue, 'L', uplo, bt.trans, 'N', n, cols, T(1), b, ldb, x, ldx, {e})
                    : usm::trsm<T, I, R>(blas, queue, 'L', uplo, bt.trans, 'N', n, cols, T(1), b, ldb, x, ldx, {e});
}
template <typename T, typename I, typename R>
void transform_back(const device_blas_plan& blas, sycl::queue& queue, I itype, char uplo, I n, I cols,
                    sycl::buffer<T, 1>& b, I b_off, I ldb, sycl::buffer<T, 1>& x, I x_off, I ldx) {
  // The same choice on buffers; x, shared with the eigensolver, puts this call behind it.
  const back_transform<T, I> bt(itype, uplo);
  if (bt.product)
    buf::trmm<T, I, R>(blas, queue, 'L', uplo, bt.trans, 'N', n, cols, T(1), b, b_off, ldb, x, x_off, ldx);
  else
    buf::trsm<T, I, R>(blas, queue, 'L', uplo, bt.trans, 'N', n, cols, T(1), b, b_off, ldb, x, x_off, ldx);
}

// The factor of B on the reference road: the Cholesky front of uplo on the plan the generalized front
// built for it, over the views the public potrf makes of its operands, so that its checks, verbose
// lines and errors are the public routine's. The buffer form works from the first element of its
// buffers: a non-zero offset is taken as a sub-buffer starting there, so that the block the drivers
// reduce with is the one factored.
template <typename T, typename I>
sycl::event factor(const potrf_plan<T>& plan, sycl::queue& queue, char uplo, I n, T* a, I lda, T* scratchpad,
                   I scratchpad_size, const std::vector<sycl::event>& deps) {
  // The Cholesky front takes an enumerator where the drivers carry a character. As in upper(), a
  // character other than u or U means lower.
  const qorv::uplo u = upper(uplo) ? qorv::uplo::upper : qorv::uplo::lower;
  // The lambda gets the views that on_square makes of a and the scratchpad, and the event of the
  // factorization comes back out through both calls.
  return ucf::on_square(a, n, lda, scratchpad, scratchpad_size, [&](auto av, auto sv) {
    return ucf::potrf<T>(plan, queue, u, n, av, lda, sv, scratchpad_size, deps);
  });
}
template <typename T, typename I>
void factor(const potrf_plan<T>& plan, sycl::queue& queue, char uplo, I n, sycl::buffer<T, 1>& a, I a_off, I lda,
            sycl::buffer<T, 1>& scratchpad, I scratchpad_off, I scratchpad_size) {
  // A buffer of 100 elements with offset 10 becomes a sub-buffer over elements 10 to 99 that
  // shares the storage, so the factor lands in the caller's buffer. Offset 0 gives the buffer
  // itself.
  const auto from = [](sycl::buffer<T, 1>& x, I off) {
    return off == 0 ? x
                    : sycl::buffer<T, 1>(x, sycl::id<1>(static_cast<std::size_t>(off)),
                                         sycl::range<1>(x.size() - static_cast<std::size_t>(off)));
  };
  // From here on the offsets are part of fa and fs; adding them again further down would count
  // them twice.
  sycl::buffer<T, 1> fa = from(a, a_off), fs = from(scratchpad, scratchpad_off);
  const qorv::uplo u = upper(uplo) ? qorv::uplo::upper : qorv::uplo::lower;
  ucf::on_square(fa, n, lda, fs, scratchpad_size,
                 [&](auto av, auto sv) { return ucf::potrf<T>(plan, queue, u, n, av, lda, sv, scratchpad_size, {}); });
}

// The Cholesky factorization of B: 0, or n + i when B is not positive definite (the Cholesky front
// raises the order i of the failing leading minor), which the drivers report as the host roads do.
template <typename I, typename Factor>
I factor_status(I n, Factor factor) {
  // Computation errors alone become a status; a rejected argument or an error of the runtime goes
  // on to the caller of the driver. For n = 5 and a failing minor of order 3 the status is 8. The
  // factorization has to report its failure by the time the callable returns, or it would pass as
  // 0.
  try {
    factor();
  } catch (const lapack::computation_error& failed) {
    return n + failed.info();
  }
  return 0;
}

// The first stages of both reference drivers: info cleared, B factored (n + i in info and a stop
// when it is not positive definite), A reduced; whether the reduction left info at 0. e ends as the
// read-back of info, or as the write of n + i.
template <typename T, typename I, typename R>
bool factor_and_reduce(const generalized_driver_plan<T>& plan, sycl::queue& queue, I itype, char uplo, I n, T* a, I lda,
                       T* b, I ldb, T* work, I lwork, I* info, T* host_ws, const std::vector<sycl::event>& deps,
                       sycl::event& e) {
  // Takes the caller's deps, so the stages behind it need to depend on e alone.
  e = usm::set(queue, I(0), info, deps);
  // If the factorization throws, the assignment inside the lambda doesn't take place and e is
  // still the clearing of info. The write of n + i below then waits for that, and the two writes
  // to info can't change places.
  const I failed = factor_status(n, [&] { e = factor<T, I>(plan.factor, queue, uplo, n, b, ldb, work, lwork, {e}); });
  // Stopping here leaves A unreduced, while B stays as the failed factorization left it.
  if (failed != 0) {
    e = usm::set(queue, failed, info, {e});
    return false;
  }
  // The scratchpad of the Cholesky step, work, is used a second time as the scratchpad of the
  // reduction; the dependency on e keeps the two uses apart. b now holds the factor and is passed
  // as read-only.
  e = reduce_blocked<T, I, R>(plan.blas, queue, itype, uplo, n, a, lda, static_cast<const T*>(b), ldb, work, info,
                              host_ws, {e});
  // The driver has to know on the host whether to submit the eigensolver, so this waits for the
  // reduction. The earlier users of work and host_ws are finished after it.
  return read_back(queue, static_cast<const I*>(info), e) == 0;
}
template <typename T, typename I, typename R>
bool factor_and_reduce(const generalized_driver_plan<T>& plan, sycl::queue& queue, I itype, char uplo, I n,
                       sycl::buffer<T, 1>& a, I a_off, I lda, sycl::buffer<T, 1>& b, I b_off, I ldb,
                       sycl::buffer<T, 1>& work, I work_off, I lwork, sycl::buffer<I, 1>& info, I info_off) {
  // The same stages on buffers: no events, the order follows from the shared a, b, work and info.
  buf::set(queue, I(0), info, info_off);
  const I failed =
      factor_status(n, [&] { factor<T, I>(plan.factor, queue, uplo, n, b, b_off, ldb, work, work_off, lwork); });
  // The failure is known on the host at this point, so info is written from there and neither the
  // reduction nor the eigensolver is submitted.
  if (failed != 0) {
    buf::set(queue, failed, info, info_off);
    return false;
  }
  reduce_blocked<T, I, R>(plan.blas, queue, itype, uplo, n, a, a_off, lda, static_cast<const sycl::buffer<T, 1>&>(b),
                          b_off, ldb, work, work_off, info, info_off);
  // Reading info on the host waits for the reduction that writes it, and the result decides
  // whether the driver goes on.
  return read_back(queue, info, info_off) == 0;
}

// Divide and conquer, USM reference road.
template <typename T, typename I, typename R>
sycl::event dc_reference(const generalized_driver_plan<T>& plan, const eigen_plan<T>& reduced, sycl::queue& queue,
                         I itype, char jobz, char uplo, I n, T* a, I lda, T* b, I ldb, R* w, T* work, I lwork, R* rwork,
                         I /*lrwork*/, I* iwork, I /*liwork*/, I* info, T* host_ws,
                         const std::vector<sycl::event>& deps) {
  // factor_and_reduce() sets this whatever it returns, so the early exit has an event that stands
  // behind the final value of info.
  sycl::event e;
  if (!factor_and_reduce<T, I, R>(plan, queue, itype, uplo, n, a, lda, b, ldb, work, lwork, info, host_ws, deps, e))
    return e;
  // The eigensolver of the reduced problem is told the sizes worked out for that problem, not the
  // driver's lwork, which goes to the factorization. The lrwork and liwork of the driver play no
  // part on this road, and have no names in the signature for that reason.
  const eigen::standard_sizes s = reduced_dc_sizes<T>(queue, reduced, jobz, uplo, n, lda).sizes;
  // The real solver has no rwork argument, so rwork is used in the complex branch alone and may be
  // null for real types. work and host_ws are taken over from the reduction, which the read-back
  // has already waited for.
  if constexpr (is_complex_v<T>)
    e = usm::heevd<T, I, R>(reduced, queue, jobz, uplo, n, a, lda, w, work, s.lwork, rwork, s.lrwork, iwork, s.liwork,
                            info, host_ws, 0, {e});
  else
    e = usm::syevd<T, I, R>(reduced, queue, jobz, uplo, n, a, lda, w, work, s.lwork, iwork, s.liwork, info, host_ws, 0,
                            {e});
  // read_back is the first operand, so the wait takes place for jobz 'N' too. A nonzero info skips
  // the transformation and leaves in a what the eigensolver put there.
  if (read_back(queue, static_cast<const I*>(info), e) != 0 || !vectors(jobz)) return e;
  // The solver has replaced a by the eigenvectors of the reduced problem, so a is transformed in
  // place over its n columns. b still holds the factor from the first stage.
  return transform_back<T, I, R>(plan.blas, queue, itype, uplo, n, n, b, ldb, a, lda, e);
}

// Divide and conquer, USM dispatcher.
template <typename T, typename I, typename R>
sycl::event dc(const generalized_driver_plan<T>& plan, const eigen_plan<T>& reduced, sycl::queue& queue, I itype,
               char jobz, char uplo, I n, T* a, I lda, T* b, I ldb, R* w, T* work, I lwork, R* rwork, I lrwork,
               I* iwork, I liwork, I* info, T* host_ws, const std::vector<sycl::event>& deps) {
  // On the host task road one routine solves the whole problem on the caller's memory. The
  // reference road goes stage by stage, with waits on the calling thread between them. The host
  // copy road continues below the switch.
  switch (plan.way) {
    case road::host_task:
      return host_task_after(queue, deps, [=] {
        eigen::host_generalized<T, I, R>(itype, jobz, uplo, n, a, lda, b, ldb, w, work, lwork, rwork, lrwork, iwork,
                                         liwork, info);
      });
    case road::reference:
      return dc_reference<T, I, R>(plan, reduced, queue, itype, jobz, uplo, n, a, lda, b, ldb, w, work, lwork, rwork,
                                   lrwork, iwork, liwork, info, host_ws, deps);
    case road::host_copy:
      break;
    case road::optimized:
      unplanned_road("sygvd");
  }
  // A and B side by side, then the standard solvers' layout.
  const eigen_host_layout at = eigen_host_copy_layout<T, R>(n, lda, lwork, lrwork, liwork, ldb);
  // The positions in at follow from lda, ldb and the three workspace lengths, so these arguments
  // have to match the ones host_ws was sized for; otherwise the pieces would run past its end.
  T* h_b = host_ws + at.b;
  // The solver runs on this thread a few lines below, so both matrices have to be complete in
  // host_ws first.
  eigen::wait_for_uploads({eigen::upload(queue, n, n, static_cast<const T*>(a), lda, host_ws, at.lda, deps),
                           eigen::upload(queue, n, n, static_cast<const T*>(b), ldb, h_b, at.ldb, deps)});
  I* h_info = eigen::piece_as<I>(host_ws, at.info);
  R* h_w = eigen::piece_as<R>(host_ws, at.w);
  // The work arrays are pieces of host_ws as well, with the lengths the caller gave. The caller's
  // own work, rwork and iwork aren't touched on this road.
  eigen::host_generalized<T, I, R>(itype, jobz, uplo, n, host_ws, at.lda, h_b, at.ldb, h_w, host_ws + at.work, lwork,
                                   eigen::piece_as<R>(host_ws, at.rwork), lrwork, eigen::piece_as<I>(host_ws, at.iwork),
                                   liwork, h_info);
  // Collects the copies that apply, so that one event can stand for the lot.
  std::vector<sycl::event> back;
  // A negative info is LAPACK's sign for a rejected argument: nothing was computed, so the
  // caller's a, b and w keep their contents. Zero and positive values bring the three back, also
  // when B isn't positive definite and info is n + i.
  if (*h_info >= 0) {
    back.push_back(eigen::copy_back(queue, n, n, static_cast<const T*>(host_ws), at.lda, a, lda));
    // b is an output too: the host driver leaves the Cholesky factor in it, as the reference road
    // does in place.
    back.push_back(eigen::copy_back(queue, n, n, static_cast<const T*>(h_b), at.ldb, b, ldb));
    back.push_back(usm::copy(queue, static_cast<const R*>(h_w), w, n, {}));
  }
  // Stands outside the condition, so that info reaches the caller after a rejected argument too,
  // then as the one copy in the list.
  back.push_back(usm::copy(queue, static_cast<const I*>(h_info), info, I(1), {}));
  return usm::coalesce(queue, back);
}

// Expert, USM reference road.
template <typename T, typename I, typename R>
sycl::event expert_reference(const generalized_driver_plan<T>& plan, const eigen_plan<T>& reduced, sycl::queue& queue,
                             I itype, char jobz, char range, char uplo, I n, T* a, I lda, T* b, I ldb, R vl, R vu, I il,
                             I iu, R abstol, I* m, R* w, T* z, I ldz, T* work, I lwork, R* rwork, I* iwork, I* ifail,
                             I* info, T* host_ws, const std::vector<sycl::event>& deps) {
  sycl::event e;
  // A B that is not positive definite finds no eigenvalue: m is 0, as the host driver sets it first.
  if (!factor_and_reduce<T, I, R>(plan, queue, itype, uplo, n, a, lda, b, ldb, work, lwork, info, host_ws, deps, e))
    return usm::set(queue, I(0), m, {e});
  // As in dc_reference, the solver is given the length worked out for the reduced problem. The
  // query sees range, bounds, abstol and ldz, so these have to be the values passed to the solver
  // below, or the length might belong to another case.
  const I lw =
      reduced_expert_sizes<T>(queue, reduced, {jobz, range, uplo, n, lda, vl, vu, il, iu, abstol, ldz}).sizes.lwork;
  // work, iwork and host_ws serve the solver after the earlier stages have finished with them. As
  // in divide and conquer, rwork is used for complex types alone.
  if constexpr (is_complex_v<T>)
    e = usm::heevx<T, I, R>(reduced, queue, jobz, range, uplo, n, a, lda, vl, vu, il, iu, abstol, m, w, z, ldz, work,
                            lw, rwork, iwork, ifail, info, host_ws, 0, {e});
  else
    e = usm::syevx<T, I, R>(reduced, queue, jobz, range, uplo, n, a, lda, vl, vu, il, iu, abstol, m, w, z, ldz, work,
                            lw, iwork, ifail, info, host_ws, 0, {e});
  // In contrast to dc_reference, a positive value doesn't end the work here: the leading columns
  // that did converge are still transformed.
  const I status = read_back(queue, static_cast<const I*>(info), e);
  // With jobz 'N' there are no vectors in z to transform, and m keeps the solver's own count.
  if (status < 0 || !vectors(jobz)) return e;
  I found = 0;
  if (status > 0) {
    found = unconverged_columns(status, n);
    // Written behind the read-back of info, so it replaces the solver's count with the number of
    // columns transformed below.
    e = usm::set(queue, found, m, {e});
  } else {
    // The number of columns has to be known on the host before the transformation can be
    // submitted, which costs a second wait. The clamp keeps the count within 0 to n whatever is in
    // the slot.
    found = std::clamp<I>(read_back(queue, static_cast<const I*>(m), e), 0, n);
  }
  // The vectors are in z here and not in a, hence z and ldz. For n = 10 and found = 4, the 10 x 4
  // leading part of z is overwritten.
  return transform_back<T, I, R>(plan.blas, queue, itype, uplo, n, found, b, ldb, z, ldz, e);
}

// Expert, USM dispatcher.
template <typename T, typename I, typename R>
sycl::event expert(const generalized_driver_plan<T>& plan, const eigen_plan<T>& reduced, sycl::queue& queue, I itype,
                   char jobz, char range, char uplo, I n, T* a, I lda, T* b, I ldb, R vl, R vu, I il, I iu, R abstol,
                   I* m, R* w, T* z, I ldz, T* work, I lwork, R* rwork, I* iwork, I* ifail, I* info, T* host_ws,
                   const std::vector<sycl::event>& deps) {
  // The same three roads as in dc(), with the selection arguments and the outputs m, z and ifail
  // added.
  switch (plan.way) {
    case road::host_task:
      return host_task_after(queue, deps, [=] {
        eigen::host_generalized_expert<T, I, R>(itype, jobz, range, uplo, n, a, lda, b, ldb, vl, vu, il, iu, abstol, m,
                                                w, z, ldz, work, lwork, rwork, iwork, ifail, info);
      });
    case road::reference:
      return expert_reference<T, I, R>(plan, reduced, queue, itype, jobz, range, uplo, n, a, lda, b, ldb, vl, vu, il,
                                       iu, abstol, m, w, z, ldz, work, lwork, rwork, iwork, ifail, info, host_ws, deps);
    case road::host_copy:
      break;
    case road::optimized:
      unplanned_road("sygvx");
  }
  const expert_host_layout at = expert_host_copy_layout<T, R>(n, lda, ldz, expert_z_columns(jobz, range, n, il, iu),
                                                              lwork, is_complex_v<T>, ldb);
  // z's piece is laid out for the number of columns that expert_z_columns gives for the range. The
  // layout has to be computed with the same jobz, range, il and iu as the sizing of host_ws.
  T* h_b = host_ws + at.b;
  // Waited for on this thread, as the expert host routine is called directly below.
  eigen::wait_for_uploads({eigen::upload(queue, n, n, static_cast<const T*>(a), lda, host_ws, at.lda, deps),
                           eigen::upload(queue, n, n, static_cast<const T*>(b), ldb, h_b, at.ldb, deps)});
  I* h_m = eigen::piece_as<I>(host_ws, at.m);
  I* h_ifail = eigen::piece_as<I>(host_ws, at.ifail);
  I* h_info = eigen::piece_as<I>(host_ws, at.info);
  R* h_w = eigen::piece_as<R>(host_ws, at.w);
  T* h_z = host_ws + at.z;
  // Quick returns leave m and ifail unset: what goes back must not be stale pinned memory.
  *h_m = 0;
  std::fill_n(h_ifail, n, I(0));
  // The routine writes m, w, z and ifail into host_ws; the caller's arrays keep their contents
  // until the copies that follow.
  eigen::host_generalized_expert<T, I, R>(itype, jobz, range, uplo, n, host_ws, at.lda, h_b, at.ldb, vl, vu, il, iu,
                                          abstol, h_m, h_w, h_z, at.ldz, host_ws + at.work, lwork,
                                          eigen::piece_as<R>(host_ws, at.rwork), eigen::piece_as<I>(host_ws, at.iwork),
                                          h_ifail, h_info);
  std::vector<sycl::event> back;
  // As in dc(), a rejected argument leaves the caller's arrays untouched and sends back info
  // alone.
  if (*h_info >= 0) {
    back.push_back(eigen::copy_back(queue, n, n, static_cast<const T*>(host_ws), at.lda, a, lda));
    back.push_back(eigen::copy_back(queue, n, n, static_cast<const T*>(h_b), at.ldb, b, ldb));
    // Of w and z only what the routine wrote: the m values found; nothing of z for jobz 'N', the
    // leading n rows of the m columns found otherwise (z may hold fewer than n columns).
    const I found = std::clamp<I>(*h_m, 0, n);
    back.push_back(usm::copy(queue, static_cast<const I*>(h_m), m, I(1), {}));
    // With 3 eigenvalues found for n = 10, 3 values of w and a 10 x 3 part of z go back, while
    // ifail goes back with its full 10 entries, the unused ones 0 from the fill above unless the
    // routine wrote them.
    back.push_back(usm::copy(queue, static_cast<const R*>(h_w), w, found, {}));
    if (vectors(jobz)) {
      back.push_back(eigen::copy_back(queue, n, found, static_cast<const T*>(h_z), at.ldz, z, ldz));
      back.push_back(usm::copy(queue, static_cast<const I*>(h_ifail), ifail, n, {}));
    }
  }
  // The last copy joins the list on both paths; host_ws has to live until the joint event is
  // complete.
  back.push_back(usm::copy(queue, static_cast<const I*>(h_info), info, I(1), {}));
  return usm::coalesce(queue, back);
}

}  // namespace generalized

// ---- USM entry points ----------------------------------------------------------------------------

namespace usm {

// sygst and hegst are the one reduction under the names of the real and the complex types.
template <typename T, typename I, typename R>
sycl::event sygst(const generalized_plan& plan, sycl::queue& queue, I itype, char uplo, I n, T* a, I lda, const T* b,
                  I ldb, T* scratchpad, I scratchpad_size, I* info, T* host_ws, I host_ws_size,
                  const std::vector<sycl::event>& deps) {
  // scratchpad_size and host_ws_size aren't looked at on this path, so the caller has to bring the
  // space that the query functions ask for.
  return generalized::reduce<T, I, R>(plan, queue, itype, uplo, n, a, lda, b, ldb, scratchpad, info, host_ws, deps);
}
template <typename T, typename I, typename R>
sycl::event hegst(const generalized_plan& plan, sycl::queue& queue, I itype, char uplo, I n, T* a, I lda, const T* b,
                  I ldb, T* scratchpad, I scratchpad_size, I* info, T* host_ws, I host_ws_size,
                  const std::vector<sycl::event>& deps) {
  // The same call as for sygst: the conjugate transpose and the Hermitian products are chosen from
  // T further down, not from the name.
  return generalized::reduce<T, I, R>(plan, queue, itype, uplo, n, a, lda, b, ldb, scratchpad, info, host_ws, deps);
}
namespace ref {
template <typename T, typename I, typename R>
sycl::event sygst(const generalized_plan& plan, sycl::queue& queue, I itype, char uplo, I n, T* a, I lda, const T* b,
                  I ldb, T* scratchpad, I scratchpad_size, I* info, T* host_ws, I host_ws_size,
                  const std::vector<sycl::event>& deps) {
  // plan.way isn't consulted in this namespace. The blocked reduction runs whatever road the plan
  // names, also for n <= 1, and of the plan just the BLAS part is used.
  return generalized::reduce_blocked<T, I, R>(plan.blas, queue, itype, uplo, n, a, lda, b, ldb, scratchpad, info,
                                              host_ws, deps);
}
template <typename T, typename I, typename R>
sycl::event hegst(const generalized_plan& plan, sycl::queue& queue, I itype, char uplo, I n, T* a, I lda, const T* b,
                  I ldb, T* scratchpad, I scratchpad_size, I* info, T* host_ws, I host_ws_size,
                  const std::vector<sycl::event>& deps) {
  // As for sygst above, host_ws has to hold the two blocks and info of one diagonal step.
  return generalized::reduce_blocked<T, I, R>(plan.blas, queue, itype, uplo, n, a, lda, b, ldb, scratchpad, info,
                                              host_ws, deps);
}
template <int Which, typename T, typename I>
I sygst_query(sycl::queue& queue, I itype, char uplo, I n, I lda, I ldb) {
  // true selects the USM sizes. The queue, itype and uplo have no influence on the result.
  return generalized::reduction_query<Which, T, I>(true, n, lda, ldb);
}
template <int Which, typename T, typename I>
I hegst_query(sycl::queue& queue, I itype, char uplo, I n, I lda, I ldb) {
  // Same sizes as for sygst; a complex T changes just the element in which they are counted.
  return generalized::reduction_query<Which, T, I>(true, n, lda, ldb);
}
}  // namespace ref

template <typename T, typename I, typename R>
sycl::event potrf(const generalized_driver_plan<T>& plan, sycl::queue& queue, char uplo, I n, T* a, I lda,
                  T* scratchpad, I scratchpad_size, const std::vector<sycl::event>& deps) {
  // On a CPU device the driver's host task factors b itself.
  switch (plan.way) {
    case road::host_task:
      // A default-constructed event is already complete, so a wait for it ends at once. b is still
      // unfactored then and has to reach the driver in that state.
      return {};
    case road::reference:
    case road::host_copy:
      // The host copy road has no variant of its own here: it factors with the same plan as the
      // reference road. A matrix that isn't positive definite comes out as an exception, since
      // factor_status() isn't in between.
      return generalized::factor<T, I>(plan.factor, queue, uplo, n, a, lda, scratchpad, scratchpad_size, deps);
    case road::optimized:
      break;
  }
  // Reached for the optimized road, which has no body for this routine. No return follows, so
  // unplanned_road must not come back.
  unplanned_road("potrf");
}

// Each driver and its reference road (which the dispatcher takes on a non-CPU device for n > 1); the
// real drivers pass no rwork.
template <typename T, typename I, typename R>
sycl::event sygvd(const generalized_driver_plan<T>& plan, const eigen_plan<T>& reduced, sycl::queue& queue, I itype,
                  char jobz, char uplo, I n, T* a, I lda, T* b, I ldb, R* w, T* work, I lwork, I* iwork, I liwork,
                  I* info, T* host_ws, I host_ws_size, const std::vector<sycl::event>& deps) {
  // A null rwork of length 0 is fine for the real types: the reference road leaves it alone, the
  // host task hands it on to the host routine, and the host copy road uses its own piece.
  return generalized::dc<T, I, R>(plan, reduced, queue, itype, jobz, uplo, n, a, lda, b, ldb, w, work, lwork, nullptr,
                                  I(0), iwork, liwork, info, host_ws, deps);
}
template <typename T, typename I, typename R>
sycl::event hegvd(const generalized_driver_plan<T>& plan, const eigen_plan<T>& reduced, sycl::queue& queue, I itype,
                  char jobz, char uplo, I n, T* a, I lda, T* b, I ldb, R* w, T* work, I lwork, R* rwork, I lrwork,
                  I* iwork, I liwork, I* info, T* host_ws, I host_ws_size, const std::vector<sycl::event>& deps) {
  // host_ws_size goes no further than this signature; host_ws has to be large enough for the road
  // named in plan.
  return generalized::dc<T, I, R>(plan, reduced, queue, itype, jobz, uplo, n, a, lda, b, ldb, w, work, lwork, rwork,
                                  lrwork, iwork, liwork, info, host_ws, deps);
}
template <typename T, typename I, typename R>
sycl::event sygvx(const generalized_driver_plan<T>& plan, const eigen_plan<T>& reduced, sycl::queue& queue, I itype,
                  char jobz, char range, char uplo, I n, T* a, I lda, T* b, I ldb, R vl, R vu, I il, I iu, R abstol,
                  I* m, R* w, T* z, I ldz, T* work, I lwork, I* iwork, I* ifail, I* info, T* host_ws, I host_ws_size,
                  const std::vector<sycl::event>& deps) {
  // The expert interface has no length for iwork or ifail, so the caller has to size them from n.
  // The null is the missing rwork.
  return generalized::expert<T, I, R>(plan, reduced, queue, itype, jobz, range, uplo, n, a, lda, b, ldb, vl, vu, il, iu,
                                      abstol, m, w, z, ldz, work, lwork, nullptr, iwork, ifail, info, host_ws, deps);
}
template <typename T, typename I, typename R>
sycl::event hegvx(const generalized_driver_plan<T>& plan, const eigen_plan<T>& reduced, sycl::queue& queue, I itype,
                  char jobz, char range, char uplo, I n, T* a, I lda, T* b, I ldb, R vl, R vu, I il, I iu, R abstol,
                  I* m, R* w, T* z, I ldz, T* work, I lwork, R* rwork, I* iwork, I* ifail, I* info, T* host_ws,
                  I host_ws_size, const std::vector<sycl::event>& deps) {
  // rwork comes without a length here, unlike in hegvd.
  return generalized::expert<T, I, R>(plan, reduced, queue, itype, jobz, range, uplo, n, a, lda, b, ldb, vl, vu, il, iu,
                                      abstol, m, w, z, ldz, work, lwork, rwork, iwork, ifail, info, host_ws, deps);
}
namespace ref {
template <typename T, typename I, typename R>
sycl::event sygvd(const generalized_driver_plan<T>& plan, const eigen_plan<T>& reduced, sycl::queue& queue, I itype,
                  char jobz, char uplo, I n, T* a, I lda, T* b, I ldb, R* w, T* work, I lwork, I* iwork, I liwork,
                  I* info, T* host_ws, I host_ws_size, const std::vector<sycl::event>& deps) {
  // Goes to the reference road whatever plan.way says, so a problem with n <= 1 isn't sent to the
  // host copy when it enters here.
  return generalized::dc_reference<T, I, R>(plan, reduced, queue, itype, jobz, uplo, n, a, lda, b, ldb, w, work, lwork,
                                            nullptr, I(0), iwork, liwork, info, host_ws, deps);
}
template <typename T, typename I, typename R>
sycl::event hegvd(const generalized_driver_plan<T>& plan, const eigen_plan<T>& reduced, sycl::queue& queue, I itype,
                  char jobz, char uplo, I n, T* a, I lda, T* b, I ldb, R* w, T* work, I lwork, R* rwork, I lrwork,
                  I* iwork, I liwork, I* info, T* host_ws, I host_ws_size, const std::vector<sycl::event>& deps) {
  // lrwork and liwork are passed to match the signature; dc_reference works out the solver's sizes
  // itself.
  return generalized::dc_reference<T, I, R>(plan, reduced, queue, itype, jobz, uplo, n, a, lda, b, ldb, w, work, lwork,
                                            rwork, lrwork, iwork, liwork, info, host_ws, deps);
}
template <typename T, typename I, typename R>
sycl::event sygvx(const generalized_driver_plan<T>& plan, const eigen_plan<T>& reduced, sycl::queue& queue, I itype,
                  char jobz, char range, char uplo, I n, T* a, I lda, T* b, I ldb, R vl, R vu, I il, I iu, R abstol,
                  I* m, R* w, T* z, I ldz, T* work, I lwork, I* iwork, I* ifail, I* info, T* host_ws, I host_ws_size,
                  const std::vector<sycl::event>& deps) {
  // The expert driver without the road switch. It waits on the calling thread after the reduction
  // and again after the solver.
  return generalized::expert_reference<T, I, R>(plan, reduced, queue, itype, jobz, range, uplo, n, a, lda, b, ldb, vl,
                                                vu, il, iu, abstol, m, w, z, ldz, work, lwork, nullptr, iwork, ifail,
                                                info, host_ws, deps);
}
template <typename T, typename I, typename R>
sycl::event hegvx(const generalized_driver_plan<T>& plan, const eigen_plan<T>& reduced, sycl::queue& queue, I itype,
                  char jobz, char range, char uplo, I n, T* a, I lda, T* b, I ldb, R vl, R vu, I il, I iu, R abstol,
                  I* m, R* w, T* z, I ldz, T* work, I lwork, R* rwork, I* iwork, I* ifail, I* info, T* host_ws,
                  I host_ws_size, const std::vector<sycl::event>& deps) {
  // The complex twin; here rwork must be a real pointer, since heevx is given it.
  return generalized::expert_reference<T, I, R>(plan, reduced, queue, itype, jobz, range, uplo, n, a, lda, b, ldb, vl,
                                                vu, il, iu, abstol, m, w, z, ldz, work, lwork, rwork, iwork, ifail,
                                                info, host_ws, deps);
}
}  // namespace ref

}  // namespace usm

// ---- buffer entry points -------------------------------------------------------------------------

namespace generalized {

// The reduction's roads on buffers: the host task on the caller's memory (a CPU device) or for
// n <= 1 elsewhere, the blocked reduction above.
template <typename T, typename I, typename R>
void dispatch_reduction(const generalized_plan& plan, const char* routine, sycl::queue& queue, I itype, char uplo, I n,
                        sycl::buffer<T, 1>& a, I a_off, I lda, const sycl::buffer<T, 1>& b, I b_off, I ldb,
                        sycl::buffer<T, 1>& scratchpad, I s_off, sycl::buffer<I, 1>& info, I info_off) {
  // A host task on buffers gets its pointers from the runtime, which also moves the data. The host
  // copy road has nothing to copy by hand and shares the branch with the host task.
  switch (plan.way) {
    case road::host_task:
    case road::host_copy:
      return submit_reduction_host_task<T, I>(queue, itype, uplo, n, a, a_off, lda, b, b_off, ldb, info, info_off);
    case road::reference:
      return reduce_blocked<T, I, R>(plan.blas, queue, itype, uplo, n, a, a_off, lda, b, b_off, ldb, scratchpad, s_off,
                                     info, info_off);
    case road::optimized:
      break;
  }
  // sygst and hegst share this function, so the name for the error is passed in.
  unplanned_road(routine);
}

}  // namespace generalized

namespace buf {

template <typename T, typename I, typename R>
void potrf(const generalized_driver_plan<T>& plan, sycl::queue& queue, char uplo, I n, sycl::buffer<T, 1>& a, I a_off,
           I lda, sycl::buffer<T, 1>& scratchpad, I scratchpad_off, I scratchpad_size) {
  // On the host task road nothing is submitted and the buffer is left as it is; the driver's own
  // host task works on the unfactored matrix.
  switch (plan.way) {
    case road::host_task:
      return;
    case road::reference:
    case road::host_copy:
      // The caller's offsets go along as numbers; factor() turns them into sub-buffers. A failing
      // minor leaves as an exception here too.
      return generalized::factor<T, I>(plan.factor, queue, uplo, n, a, a_off, lda, scratchpad, scratchpad_off,
                                       scratchpad_size);
    case road::optimized:
      break;
  }
  unplanned_road("potrf");
}

template <typename T, typename I, typename R>
void sygst_ro(sycl::queue& queue, I itype, char uplo, I n, sycl::buffer<T, 1>& a, I a_off, I lda,
              const sycl::buffer<T, 1>& b, I b_off, I ldb, sycl::buffer<I, 1>& info, I info_off, T* host_ws,
              I host_ws_size) {
  // host_ws and its size belong to the signature but aren't used: the host task works on the
  // buffers themselves. No plan is taken, because this function has a single road.
  generalized::submit_reduction_host_task<T, I>(queue, itype, uplo, n, a, a_off, lda, b, b_off, ldb, info, info_off);
}
template <typename T, typename I, typename R>
void hegst_ro(sycl::queue& queue, I itype, char uplo, I n, sycl::buffer<T, 1>& a, I a_off, I lda,
              const sycl::buffer<T, 1>& b, I b_off, I ldb, sycl::buffer<I, 1>& info, I info_off, T* host_ws,
              I host_ws_size) {
  // The same task as for sygst, with a complex T.
  generalized::submit_reduction_host_task<T, I>(queue, itype, uplo, n, a, a_off, lda, b, b_off, ldb, info, info_off);
}
namespace ref {
template <typename T, typename I, typename R>
void sygst(const generalized_plan& plan, sycl::queue& queue, I itype, char uplo, I n, sycl::buffer<T, 1>& a, I a_off,
           I lda, const sycl::buffer<T, 1>& b, I b_off, I ldb, sycl::buffer<T, 1>& scratchpad, I s_off,
           I scratchpad_size, sycl::buffer<I, 1>& info, I info_off, T* host_ws, I host_ws_size) {
  // Ignores plan.way like the USM form. With n <= 0 it clears info and submits nothing else.
  generalized::reduce_blocked<T, I, R>(plan.blas, queue, itype, uplo, n, a, a_off, lda, b, b_off, ldb, scratchpad,
                                       s_off, info, info_off);
}
template <int Which, typename T, typename I>
I sygst_query(sycl::queue& queue, I itype, char uplo, I n, I lda, I ldb) {
  // false selects the buffer sizes: the host workspace is 0, and the scratchpad is the same 2 * m
  // * m as on USM.
  return generalized::reduction_query<Which, T, I>(false, n, lda, ldb);
}
template <typename T, typename I, typename R>
void hegst(const generalized_plan& plan, sycl::queue& queue, I itype, char uplo, I n, sycl::buffer<T, 1>& a, I a_off,
           I lda, const sycl::buffer<T, 1>& b, I b_off, I ldb, sycl::buffer<T, 1>& scratchpad, I s_off,
           I scratchpad_size, sycl::buffer<I, 1>& info, I info_off, T* host_ws, I host_ws_size) {
  generalized::reduce_blocked<T, I, R>(plan.blas, queue, itype, uplo, n, a, a_off, lda, b, b_off, ldb, scratchpad,
                                       s_off, info, info_off);
}
template <int Which, typename T, typename I>
I hegst_query(sycl::queue& queue, I itype, char uplo, I n, I lda, I ldb) {
  return generalized::reduction_query<Which, T, I>(false, n, lda, ldb);
}
}  // namespace ref
template <typename T, typename I, typename R>
void sygst(const generalized_plan& plan, sycl::queue& queue, I itype, char uplo, I n, sycl::buffer<T, 1>& a, I a_off,
           I lda, const sycl::buffer<T, 1>& b, I b_off, I ldb, sycl::buffer<T, 1>& scratchpad, I s_off,
           I scratchpad_size, sycl::buffer<I, 1>& info, I info_off, T* host_ws, I host_ws_size) {
  // scratchpad_size and host_ws stop here; the scratchpad needs its room counted from s_off and
  // not from the start of the buffer.
  generalized::dispatch_reduction<T, I, R>(plan, "sygst", queue, itype, uplo, n, a, a_off, lda, b, b_off, ldb,
                                           scratchpad, s_off, info, info_off);
}
template <typename T, typename I, typename R>
void hegst(const generalized_plan& plan, sycl::queue& queue, I itype, char uplo, I n, sycl::buffer<T, 1>& a, I a_off,
           I lda, const sycl::buffer<T, 1>& b, I b_off, I ldb, sycl::buffer<T, 1>& scratchpad, I s_off,
           I scratchpad_size, sycl::buffer<I, 1>& info, I info_off, T* host_ws, I host_ws_size) {
  // Differs from sygst in the name handed on for errors and in T.
  generalized::dispatch_reduction<T, I, R>(plan, "hegst", queue, itype, uplo, n, a, a_off, lda, b, b_off, ldb,
                                           scratchpad, s_off, info, info_off);
}

}  // namespace buf

namespace generalized {

// Divide and conquer on buffers: the host task of the whole problem, and the reference road.
// rwork is null for the real types, whose host routines have none.
template <typename T, typename I, typename R>
void submit_dc_host_task(sycl::queue& queue, I itype, char jobz, char uplo, I n, sycl::buffer<T, 1>& a, I a_off, I lda,
                         sycl::buffer<T, 1>& b, I b_off, I ldb, sycl::buffer<R, 1>& w, I w_off,
                         sycl::buffer<T, 1>& work, I work_off, I lwork, sycl::buffer<R, 1>* rwork, I rwork_off,
                         I lrwork, sycl::buffer<I, 1>& iwork, I iwork_off, I liwork, sycl::buffer<I, 1>& info,
                         I info_off) {
  // One body that takes a pointer for rwork; the branches below differ in where that pointer comes
  // from. The scalars are captured by value, since the task runs later.
  const auto run = [=](T* pa, T* pb, R* pw, T* pwork, R* prwork, I* piwork, I* pinfo) {
    eigen::host_generalized<T, I, R>(itype, jobz, uplo, n, pa, lda, pb, ldb, pw, pwork, lwork, prwork, lrwork, piwork,
                                     liwork, pinfo);
  };
  // rwork is dereferenced in this branch, so it must not be null for complex types. The real
  // branch makes no accessor for it and gives the host routine a null pointer. The host_at
  // arguments have to stand in the order of the lambda's parameters.
  if constexpr (is_complex_v<T>)
    run_host_task(queue, run, host_at(a, a_off), host_at(b, b_off), host_at(w, w_off), host_at(work, work_off),
                  host_at(*rwork, rwork_off), host_at(iwork, iwork_off), host_at(info, info_off));
  else
    run_host_task(
        queue,
        [=](T* pa, T* pb, R* pw, T* pwork, I* piwork, I* pinfo) { run(pa, pb, pw, pwork, nullptr, piwork, pinfo); },
        host_at(a, a_off), host_at(b, b_off), host_at(w, w_off), host_at(work, work_off), host_at(iwork, iwork_off),
        host_at(info, info_off));
}

template <typename T, typename I, typename R>
void dc_reference(const generalized_driver_plan<T>& plan, const eigen_plan<T>& reduced, sycl::queue& queue, I itype,
                  char jobz, char uplo, I n, sycl::buffer<T, 1>& a, I a_off, I lda, sycl::buffer<T, 1>& b, I b_off,
                  I ldb, sycl::buffer<R, 1>& w, I w_off, sycl::buffer<T, 1>& work, I work_off, I lwork,
                  sycl::buffer<R, 1>* rwork, I rwork_off, sycl::buffer<I, 1>& iwork, I iwork_off,
                  sycl::buffer<I, 1>& info, I info_off) {
  // On failure info already holds the code, written by factor_and_reduce(), and the solver isn't
  // submitted, so w isn't written.
  if (!factor_and_reduce<T, I, R>(plan, queue, itype, uplo, n, a, a_off, lda, b, b_off, ldb, work, work_off, lwork,
                                  info, info_off))
    return;
  // The sizes for the buffer model, worked out without a queue. They take the place of the
  // driver's lengths, so this function has no lrwork or liwork parameter.
  const eigen::standard_sizes s = reduced_dc_sizes<T>(jobz, uplo, n, lda).sizes;
  if constexpr (is_complex_v<T>)
    buf::heevd<T, I, R>(reduced, queue, jobz, uplo, n, a, a_off, lda, w, w_off, work, work_off, s.lwork, *rwork,
                        rwork_off, s.lrwork, iwork, iwork_off, s.liwork, info, info_off, nullptr, 0);
  else
    buf::syevd<T, I, R>(reduced, queue, jobz, uplo, n, a, a_off, lda, w, w_off, work, work_off, s.lwork, iwork,
                        iwork_off, s.liwork, info, info_off, nullptr, 0);
  // The read waits for the solver and happens for jobz 'N' as well, being the first operand. As on
  // USM, a nonzero info leaves the vectors untransformed.
  if (read_back(queue, info, info_off) != 0 || !vectors(jobz)) return;
  transform_back<T, I, R>(plan.blas, queue, itype, uplo, n, n, b, b_off, ldb, a, a_off, lda);
}

template <typename T, typename I, typename R>
void submit_expert_host_task(sycl::queue& queue, I itype, char jobz, char range, char uplo, I n, sycl::buffer<T, 1>& a,
                             I a_off, I lda, sycl::buffer<T, 1>& b, I b_off, I ldb, R vl, R vu, I il, I iu, R abstol,
                             sycl::buffer<I, 1>& m, I m_off, sycl::buffer<R, 1>& w, I w_off, sycl::buffer<T, 1>& z,
                             I z_off, I ldz, sycl::buffer<T, 1>& work, I work_off, I lwork, sycl::buffer<R, 1>* rwork,
                             I rwork_off, sycl::buffer<I, 1>& iwork, I iwork_off, sycl::buffer<I, 1>& ifail,
                             I ifail_off, sycl::buffer<I, 1>& info, I info_off) {
  // The same arrangement as for divide and conquer, with m, z and ifail added.
  const auto run = [=](T* pa, T* pb, I* pm, R* pw, T* pz, T* pwork, R* prwork, I* piwork, I* pifail, I* pinfo) {
    eigen::host_generalized_expert<T, I, R>(itype, jobz, range, uplo, n, pa, lda, pb, ldb, vl, vu, il, iu, abstol, pm,
                                            pw, pz, ldz, pwork, lwork, prwork, piwork, pifail, pinfo);
  };
  // m, iwork, ifail and info are all pointers to I, so their types won't show a swap: the host_at
  // list has to be kept in step with the lambda's parameters by hand, here and in the real branch.
  if constexpr (is_complex_v<T>)
    run_host_task(queue, run, host_at(a, a_off), host_at(b, b_off), host_at(m, m_off), host_at(w, w_off),
                  host_at(z, z_off), host_at(work, work_off), host_at(*rwork, rwork_off), host_at(iwork, iwork_off),
                  host_at(ifail, ifail_off), host_at(info, info_off));
  else
    run_host_task(
        queue,
        [=](T* pa, T* pb, I* pm, R* pw, T* pz, T* pwork, I* piwork, I* pifail, I* pinfo) {
          // The null takes the place of prwork, which the real types lack.
          run(pa, pb, pm, pw, pz, pwork, nullptr, piwork, pifail, pinfo);
        },
        host_at(a, a_off), host_at(b, b_off), host_at(m, m_off), host_at(w, w_off), host_at(z, z_off),
        host_at(work, work_off), host_at(iwork, iwork_off), host_at(ifail, ifail_off), host_at(info, info_off));
}

template <typename T, typename I, typename R>
void expert_reference(const generalized_driver_plan<T>& plan, const eigen_plan<T>& reduced, sycl::queue& queue, I itype,
                      char jobz, char range, char uplo, I n, sycl::buffer<T, 1>& a, I a_off, I lda,
                      sycl::buffer<T, 1>& b, I b_off, I ldb, R vl, R vu, I il, I iu, R abstol, sycl::buffer<I, 1>& m,
                      I m_off, sycl::buffer<R, 1>& w, I w_off, sycl::buffer<T, 1>& z, I z_off, I ldz,
                      sycl::buffer<T, 1>& work, I work_off, I lwork, sycl::buffer<R, 1>* rwork, I rwork_off,
                      sycl::buffer<I, 1>& iwork, I iwork_off, sycl::buffer<I, 1>& ifail, I ifail_off,
                      sycl::buffer<I, 1>& info, I info_off) {
  // Returns false for a B that isn't positive definite and for a reduction that left info nonzero;
  // m is set to 0 in both cases.
  if (!factor_and_reduce<T, I, R>(plan, queue, itype, uplo, n, a, a_off, lda, b, b_off, ldb, work, work_off, lwork,
                                  info, info_off)) {
    buf::set(queue, I(0), m, m_off);  // no eigenvalue found, as on USM
    return;
  }
  // The length for the reduced problem, queried with the same range, bounds and abstol that go to
  // the solver below.
  const I lw = reduced_expert_sizes<T>({jobz, range, uplo, n, lda, vl, vu, il, iu, abstol, ldz}).sizes.lwork;
  if constexpr (is_complex_v<T>)
    buf::heevx<T, I, R>(reduced, queue, jobz, range, uplo, n, a, a_off, lda, vl, vu, il, iu, abstol, m, m_off, w, w_off,
                        z, z_off, ldz, work, work_off, lw, *rwork, rwork_off, iwork, iwork_off, ifail, ifail_off, info,
                        info_off, nullptr, 0);
  else
    buf::syevx<T, I, R>(reduced, queue, jobz, range, uplo, n, a, a_off, lda, vl, vu, il, iu, abstol, m, m_off, w, w_off,
                        z, z_off, ldz, work, work_off, lw, iwork, iwork_off, ifail, ifail_off, info, info_off, nullptr,
                        0);
  // Info decides how much of z is transformed: nothing for a negative value, status - 1 columns
  // for a positive one and m columns for 0. With status 0 and m = 4, four columns are transformed.
  const I status = read_back(queue, info, info_off);
  if (status < 0 || !vectors(jobz)) return;
  I found = 0;
  if (status > 0) {
    found = unconverged_columns(status, n);
    // Replaces the solver's count in the caller's buffer, so that m agrees with the columns
    // transformed below.
    buf::set(queue, found, m, m_off);
  } else {
    // Read for status 0 alone, where the solver's own count holds; the clamp bounds it to 0 to n.
    found = std::clamp<I>(read_back(queue, m, m_off), 0, n);
  }
  // b holds the factor and z the vectors of the reduced problem. There is no event to return; a
  // later access to z waits through the buffer.
  transform_back<T, I, R>(plan.blas, queue, itype, uplo, n, found, b, b_off, ldb, z, z_off, ldz);
}

// The drivers' roads on buffers: the host task of the whole problem on a CPU device and for n <= 1
// elsewhere, the reference road above.
template <typename T, typename I, typename R>
void dispatch_dc(const generalized_driver_plan<T>& plan, const eigen_plan<T>& reduced, const char* routine,
                 sycl::queue& queue, I itype, char jobz, char uplo, I n, sycl::buffer<T, 1>& a, I a_off, I lda,
                 sycl::buffer<T, 1>& b, I b_off, I ldb, sycl::buffer<R, 1>& w, I w_off, sycl::buffer<T, 1>& work,
                 I work_off, I lwork, sycl::buffer<R, 1>* rwork, I rwork_off, I lrwork, sycl::buffer<I, 1>& iwork,
                 I iwork_off, I liwork, sycl::buffer<I, 1>& info, I info_off) {
  // Both host roads are the same task here, since the runtime brings the buffers to the host.
  // lrwork and liwork go to this task alone; the reference road works out its own lengths.
  switch (plan.way) {
    case road::host_task:
    case road::host_copy:
      return submit_dc_host_task<T, I, R>(queue, itype, jobz, uplo, n, a, a_off, lda, b, b_off, ldb, w, w_off, work,
                                          work_off, lwork, rwork, rwork_off, lrwork, iwork, iwork_off, liwork, info,
                                          info_off);
    case road::reference:
      return dc_reference<T, I, R>(plan, reduced, queue, itype, jobz, uplo, n, a, a_off, lda, b, b_off, ldb, w, w_off,
                                   work, work_off, lwork, rwork, rwork_off, iwork, iwork_off, info, info_off);
    case road::optimized:
      break;
  }
  // The real and complex drivers share this switch, so the caller passes the name used for the
  // error.
  unplanned_road(routine);
}

template <typename T, typename I, typename R>
void dispatch_expert(const generalized_driver_plan<T>& plan, const eigen_plan<T>& reduced, const char* routine,
                     sycl::queue& queue, I itype, char jobz, char range, char uplo, I n, sycl::buffer<T, 1>& a, I a_off,
                     I lda, sycl::buffer<T, 1>& b, I b_off, I ldb, R vl, R vu, I il, I iu, R abstol,
                     sycl::buffer<I, 1>& m, I m_off, sycl::buffer<R, 1>& w, I w_off, sycl::buffer<T, 1>& z, I z_off,
                     I ldz, sycl::buffer<T, 1>& work, I work_off, I lwork, sycl::buffer<R, 1>* rwork, I rwork_off,
                     sycl::buffer<I, 1>& iwork, I iwork_off, sycl::buffer<I, 1>& ifail, I ifail_off,
                     sycl::buffer<I, 1>& info, I info_off) {
  // The same split as in dispatch_dc. The host task does the whole problem in one call, while the
  // reference road reads info, and for a clean solve also m, back on this thread.
  switch (plan.way) {
    case road::host_task:
    case road::host_copy:
      return submit_expert_host_task<T, I, R>(queue, itype, jobz, range, uplo, n, a, a_off, lda, b, b_off, ldb, vl, vu,
                                              il, iu, abstol, m, m_off, w, w_off, z, z_off, ldz, work, work_off, lwork,
                                              rwork, rwork_off, iwork, iwork_off, ifail, ifail_off, info, info_off);
    case road::reference:
      return expert_reference<T, I, R>(plan, reduced, queue, itype, jobz, range, uplo, n, a, a_off, lda, b, b_off, ldb,
                                       vl, vu, il, iu, abstol, m, m_off, w, w_off, z, z_off, ldz, work, work_off, lwork,
                                       rwork, rwork_off, iwork, iwork_off, ifail, ifail_off, info, info_off);
    case road::optimized:
      break;
  }
  unplanned_road(routine);
}

}  // namespace generalized

// The four buffer drivers (the real ones without rwork): each dispatcher submits its host task
// itself on a CPU device, through its _ro twin for n <= 1 elsewhere, and takes the reference road
// above.
namespace buf {

template <typename T, typename I, typename R>
void sygvd_ro(sycl::queue& queue, I itype, char jobz, char uplo, I n, sycl::buffer<T, 1>& a, I a_off, I lda,
              sycl::buffer<T, 1>& b, I b_off, I ldb, sycl::buffer<R, 1>& w, I w_off, sycl::buffer<T, 1>& work,
              I work_off, I lwork, sycl::buffer<I, 1>& iwork, I iwork_off, I liwork, sycl::buffer<I, 1>& info,
              I info_off, T* host_ws, I host_ws_size) {
  // The null rwork is allowed because submit_dc_host_task() dereferences it for complex types
  // alone. host_ws isn't used.
  generalized::submit_dc_host_task<T, I, R>(queue, itype, jobz, uplo, n, a, a_off, lda, b, b_off, ldb, w, w_off, work,
                                            work_off, lwork, nullptr, I(0), I(0), iwork, iwork_off, liwork, info,
                                            info_off);
}
template <typename T, typename I, typename R>
void hegvd_ro(sycl::queue& queue, I itype, char jobz, char uplo, I n, sycl::buffer<T, 1>& a, I a_off, I lda,
              sycl::buffer<T, 1>& b, I b_off, I ldb, sycl::buffer<R, 1>& w, I w_off, sycl::buffer<T, 1>& work,
              I work_off, I lwork, sycl::buffer<R, 1>& rwork, I rwork_off, I lrwork, sycl::buffer<I, 1>& iwork,
              I iwork_off, I liwork, sycl::buffer<I, 1>& info, I info_off, T* host_ws, I host_ws_size) {
  // rwork goes by address, as the shared helper takes a pointer that the real types leave null.
  generalized::submit_dc_host_task<T, I, R>(queue, itype, jobz, uplo, n, a, a_off, lda, b, b_off, ldb, w, w_off, work,
                                            work_off, lwork, &rwork, rwork_off, lrwork, iwork, iwork_off, liwork, info,
                                            info_off);
}
template <typename T, typename I, typename R>
void sygvx_ro(sycl::queue& queue, I itype, char jobz, char range, char uplo, I n, sycl::buffer<T, 1>& a, I a_off, I lda,
              sycl::buffer<T, 1>& b, I b_off, I ldb, R vl, R vu, I il, I iu, R abstol, sycl::buffer<I, 1>& m, I m_off,
              sycl::buffer<R, 1>& w, I w_off, sycl::buffer<T, 1>& z, I z_off, I ldz, sycl::buffer<T, 1>& work,
              I work_off, I lwork, sycl::buffer<I, 1>& iwork, I iwork_off, sycl::buffer<I, 1>& ifail, I ifail_off,
              sycl::buffer<I, 1>& info, I info_off, T* host_ws, I host_ws_size) {
  // The null and the I(0) stand for rwork and its offset. The task works on the whole problem, so
  // b arrives unfactored.
  generalized::submit_expert_host_task<T, I, R>(
      queue, itype, jobz, range, uplo, n, a, a_off, lda, b, b_off, ldb, vl, vu, il, iu, abstol, m, m_off, w, w_off, z,
      z_off, ldz, work, work_off, lwork, nullptr, I(0), iwork, iwork_off, ifail, ifail_off, info, info_off);
}
template <typename T, typename I, typename R>
void hegvx_ro(sycl::queue& queue, I itype, char jobz, char range, char uplo, I n, sycl::buffer<T, 1>& a, I a_off, I lda,
              sycl::buffer<T, 1>& b, I b_off, I ldb, R vl, R vu, I il, I iu, R abstol, sycl::buffer<I, 1>& m, I m_off,
              sycl::buffer<R, 1>& w, I w_off, sycl::buffer<T, 1>& z, I z_off, I ldz, sycl::buffer<T, 1>& work,
              I work_off, I lwork, sycl::buffer<R, 1>& rwork, I rwork_off, sycl::buffer<I, 1>& iwork, I iwork_off,
              sycl::buffer<I, 1>& ifail, I ifail_off, sycl::buffer<I, 1>& info, I info_off, T* host_ws,
              I host_ws_size) {
  // The complex twin, with the real workspace handed over by address and its offset beside it.
  generalized::submit_expert_host_task<T, I, R>(
      queue, itype, jobz, range, uplo, n, a, a_off, lda, b, b_off, ldb, vl, vu, il, iu, abstol, m, m_off, w, w_off, z,
      z_off, ldz, work, work_off, lwork, &rwork, rwork_off, iwork, iwork_off, ifail, ifail_off, info, info_off);
}
namespace ref {
template <typename T, typename I, typename R>
void sygvd(const generalized_driver_plan<T>& plan, const eigen_plan<T>& reduced, sycl::queue& queue, I itype, char jobz,
           char uplo, I n, sycl::buffer<T, 1>& a, I a_off, I lda, sycl::buffer<T, 1>& b, I b_off, I ldb,
           sycl::buffer<R, 1>& w, I w_off, sycl::buffer<T, 1>& work, I work_off, I lwork, sycl::buffer<I, 1>& iwork,
           I iwork_off, I liwork, sycl::buffer<I, 1>& info, I info_off, T* host_ws, I host_ws_size) {
  // Takes the reference road without looking at plan.way. liwork isn't passed on, since the
  // solver's size is worked out inside.
  generalized::dc_reference<T, I, R>(plan, reduced, queue, itype, jobz, uplo, n, a, a_off, lda, b, b_off, ldb, w, w_off,
                                     work, work_off, lwork, nullptr, I(0), iwork, iwork_off, info, info_off);
}
template <typename T, typename I, typename R>
void hegvd(const generalized_driver_plan<T>& plan, const eigen_plan<T>& reduced, sycl::queue& queue, I itype, char jobz,
           char uplo, I n, sycl::buffer<T, 1>& a, I a_off, I lda, sycl::buffer<T, 1>& b, I b_off, I ldb,
           sycl::buffer<R, 1>& w, I w_off, sycl::buffer<T, 1>& work, I work_off, I lwork, sycl::buffer<R, 1>& rwork,
           I rwork_off, I lrwork, sycl::buffer<I, 1>& iwork, I iwork_off, I liwork, sycl::buffer<I, 1>& info,
           I info_off, T* host_ws, I host_ws_size) {
  // Neither lrwork nor liwork is passed on; the buffers have to hold, from their offsets on, what
  // the reduced solver needs.
  generalized::dc_reference<T, I, R>(plan, reduced, queue, itype, jobz, uplo, n, a, a_off, lda, b, b_off, ldb, w, w_off,
                                     work, work_off, lwork, &rwork, rwork_off, iwork, iwork_off, info, info_off);
}
template <typename T, typename I, typename R>
void sygvx(const generalized_driver_plan<T>& plan, const eigen_plan<T>& reduced, sycl::queue& queue, I itype, char jobz,
           char range, char uplo, I n, sycl::buffer<T, 1>& a, I a_off, I lda, sycl::buffer<T, 1>& b, I b_off, I ldb,
           R vl, R vu, I il, I iu, R abstol, sycl::buffer<I, 1>& m, I m_off, sycl::buffer<R, 1>& w, I w_off,
           sycl::buffer<T, 1>& z, I z_off, I ldz, sycl::buffer<T, 1>& work, I work_off, I lwork,
           sycl::buffer<I, 1>& iwork, I iwork_off, sycl::buffer<I, 1>& ifail, I ifail_off, sycl::buffer<I, 1>& info,
           I info_off, T* host_ws, I host_ws_size) {
  // Enters the reference road directly, so the calling thread waits for info between the stages
  // even for a tiny n.
  generalized::expert_reference<T, I, R>(plan, reduced, queue, itype, jobz, range, uplo, n, a, a_off, lda, b, b_off,
                                         ldb, vl, vu, il, iu, abstol, m, m_off, w, w_off, z, z_off, ldz, work, work_off,
                                         lwork, nullptr, I(0), iwork, iwork_off, ifail, ifail_off, info, info_off);
}
template <typename T, typename I, typename R>
void hegvx(const generalized_driver_plan<T>& plan, const eigen_plan<T>& reduced, sycl::queue& queue, I itype, char jobz,
           char range, char uplo, I n, sycl::buffer<T, 1>& a, I a_off, I lda, sycl::buffer<T, 1>& b, I b_off, I ldb,
           R vl, R vu, I il, I iu, R abstol, sycl::buffer<I, 1>& m, I m_off, sycl::buffer<R, 1>& w, I w_off,
           sycl::buffer<T, 1>& z, I z_off, I ldz, sycl::buffer<T, 1>& work, I work_off, I lwork,
           sycl::buffer<R, 1>& rwork, I rwork_off, sycl::buffer<I, 1>& iwork, I iwork_off, sycl::buffer<I, 1>& ifail,
           I ifail_off, sycl::buffer<I, 1>& info, I info_off, T* host_ws, I host_ws_size) {
  // As sygvx above, with rwork given by address because heevx reads it through the pointer.
  generalized::expert_reference<T, I, R>(plan, reduced, queue, itype, jobz, range, uplo, n, a, a_off, lda, b, b_off,
                                         ldb, vl, vu, il, iu, abstol, m, m_off, w, w_off, z, z_off, ldz, work, work_off,
                                         lwork, &rwork, rwork_off, iwork, iwork_off, ifail, ifail_off, info, info_off);
}
}  // namespace ref
template <typename T, typename I, typename R>
void sygvd(const generalized_driver_plan<T>& plan, const eigen_plan<T>& reduced, sycl::queue& queue, I itype, char jobz,
           char uplo, I n, sycl::buffer<T, 1>& a, I a_off, I lda, sycl::buffer<T, 1>& b, I b_off, I ldb,
           sycl::buffer<R, 1>& w, I w_off, sycl::buffer<T, 1>& work, I work_off, I lwork, sycl::buffer<I, 1>& iwork,
           I iwork_off, I liwork, sycl::buffer<I, 1>& info, I info_off, T* host_ws, I host_ws_size) {
  // The three values after lwork are the absent rwork, its offset and its length. host_ws isn't
  // handed on, since no buffer road here uses it.
  generalized::dispatch_dc<T, I, R>(plan, reduced, "sygvd", queue, itype, jobz, uplo, n, a, a_off, lda, b, b_off, ldb,
                                    w, w_off, work, work_off, lwork, nullptr, I(0), I(0), iwork, iwork_off, liwork,
                                    info, info_off);
}
template <typename T, typename I, typename R>
void hegvd(const generalized_driver_plan<T>& plan, const eigen_plan<T>& reduced, sycl::queue& queue, I itype, char jobz,
           char uplo, I n, sycl::buffer<T, 1>& a, I a_off, I lda, sycl::buffer<T, 1>& b, I b_off, I ldb,
           sycl::buffer<R, 1>& w, I w_off, sycl::buffer<T, 1>& work, I work_off, I lwork, sycl::buffer<R, 1>& rwork,
           I rwork_off, I lrwork, sycl::buffer<I, 1>& iwork, I iwork_off, I liwork, sycl::buffer<I, 1>& info,
           I info_off, T* host_ws, I host_ws_size) {
  // The lengths lrwork and liwork are handed on for the host task's sake.
  generalized::dispatch_dc<T, I, R>(plan, reduced, "hegvd", queue, itype, jobz, uplo, n, a, a_off, lda, b, b_off, ldb,
                                    w, w_off, work, work_off, lwork, &rwork, rwork_off, lrwork, iwork, iwork_off,
                                    liwork, info, info_off);
}
template <typename T, typename I, typename R>
void sygvx(const generalized_driver_plan<T>& plan, const eigen_plan<T>& reduced, sycl::queue& queue, I itype, char jobz,
           char range, char uplo, I n, sycl::buffer<T, 1>& a, I a_off, I lda, sycl::buffer<T, 1>& b, I b_off, I ldb,
           R vl, R vu, I il, I iu, R abstol, sycl::buffer<I, 1>& m, I m_off, sycl::buffer<R, 1>& w, I w_off,
           sycl::buffer<T, 1>& z, I z_off, I ldz, sycl::buffer<T, 1>& work, I work_off, I lwork,
           sycl::buffer<I, 1>& iwork, I iwork_off, sycl::buffer<I, 1>& ifail, I ifail_off, sycl::buffer<I, 1>& info,
           I info_off, T* host_ws, I host_ws_size) {
  // The null rwork reaches both roads, and neither dereferences it for a real T.
  generalized::dispatch_expert<T, I, R>(plan, reduced, "sygvx", queue, itype, jobz, range, uplo, n, a, a_off, lda, b,
                                        b_off, ldb, vl, vu, il, iu, abstol, m, m_off, w, w_off, z, z_off, ldz, work,
                                        work_off, lwork, nullptr, I(0), iwork, iwork_off, ifail, ifail_off, info,
                                        info_off);
}
template <typename T, typename I, typename R>
void hegvx(const generalized_driver_plan<T>& plan, const eigen_plan<T>& reduced, sycl::queue& queue, I itype, char jobz,
           char range, char uplo, I n, sycl::buffer<T, 1>& a, I a_off, I lda, sycl::buffer<T, 1>& b, I b_off, I ldb,
           R vl, R vu, I il, I iu, R abstol, sycl::buffer<I, 1>& m, I m_off, sycl::buffer<R, 1>& w, I w_off,
           sycl::buffer<T, 1>& z, I z_off, I ldz, sycl::buffer<T, 1>& work, I work_off, I lwork,
           sycl::buffer<R, 1>& rwork, I rwork_off, sycl::buffer<I, 1>& iwork, I iwork_off, sycl::buffer<I, 1>& ifail,
           I ifail_off, sycl::buffer<I, 1>& info, I info_off, T* host_ws, I host_ws_size) {
  // Same call as for sygvx, with the real workspace that the complex solver and host routine need.
  generalized::dispatch_expert<T, I, R>(plan, reduced, "hegvx", queue, itype, jobz, range, uplo, n, a, a_off, lda, b,
                                        b_off, ldb, vl, vu, il, iu, abstol, m, m_off, w, w_off, z, z_off, ldz, work,
                                        work_off, lwork, &rwork, rwork_off, iwork, iwork_off, ifail, ifail_off, info,
                                        info_off);
}

}  // namespace buf

}  // namespace tavrin::qorv::lapack::internal
