// The product of a triangle with its conjugate transpose in place (U * U^H or L^H * L), the second
// stage of potri on the GPU: the one-sub-group kernel of a diagonal block of order at most 32 and
// the blocked stage around it, on USM pointers and on buffers.
#pragma once

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include <qorv/kernels.hpp>
#include <qorv/operand.hpp>
#include <qorv/potri.hpp>
#include <qorv/types.hpp>
#include <qorv_sycl_blas.hpp>
#include <sycl/sycl.hpp>

#include <qorv/device_blas.hpp>

namespace tavrin::qorv::gpu {
namespace {

// conj(x) * y, written out so that the complex kernels need no library call.
template <typename T>
inline T conj_times(const T& x, const T& y) {
  if constexpr (lapack::is_complex_v<T>) {
    return T(x.real() * y.real() + x.imag() * y.imag(), x.real() * y.imag() - x.imag() * y.real());
  } else {
    return x * y;
  }
}

// One work-group of one 32-wide sub-group overwrites the triangle of the n x n diagonal block at a
// (n <= 32) with that of D * D^H (upper: lane p owns row p) or D^H * D (lower:
// lane p owns column p). In the upper form step j reads columns j .. n-1 and writes column j,
// rows 0 .. j (the lower form exchanges rows and columns), so each element is read before it is
// overwritten as long as every lane has finished its reads of step j before lane j stores the
// diagonal element that the others read: a sub-group barrier separates the two, rather than
// trusting the lanes to run in lock-step.
template <bool Upper, typename T, typename S>
sycl::event LAUUM(sycl::queue& queue, std::int64_t n, lapack::internal::operand<S> a, std::int64_t lda,
                  sycl::event& dependency) {
  return queue.submit([&](sycl::handler& h) {
    h.depends_on(dependency);
    // The block alone: a buffer's other users (the products beside it) are not held up.
    const std::int64_t offset = a.offset;
    const std::int64_t order = std::max<std::int64_t>(n, 1);
    auto m = lapack::internal::bind_block(h, a.base, offset, order, order, lda);
    h.parallel_for(sycl::nd_range<1>(sycl::range<1>(32), sycl::range<1>(32)),
                   SYCL_REQD_SUB_GROUP_SIZE_KERNEL(32, [=](sycl::nd_item<1> it) {
                     const sycl::sub_group sg = it.get_sub_group();
                     const std::int64_t p = static_cast<std::int64_t>(sg.get_local_linear_id());
                     auto at = [&](std::int64_t r, std::int64_t c) -> T& {
                       return m[static_cast<std::size_t>(offset + r + c * lda)];
                     };
                     for (std::int64_t j = 0; j < n; ++j) {
                       const bool active = p <= j;
                       T s(0);
                       if (active) {
                         for (std::int64_t k = j; k < n; ++k) {
                           if constexpr (Upper) {
                             s += conj_times(at(j, k), at(p, k));
                           } else {
                             s += conj_times(at(k, j), at(k, p));
                           }
                         }
                       }
                       sycl::group_barrier(sg);
                       if (active) {
                         if constexpr (Upper) {
                           at(p, j) = s;
                         } else {
                           at(j, p) = s;
                         }
                       }
                     }
                   }));
  });
}

template <typename T>
constexpr qorv::transpose adjoint_op = lapack::is_complex_v<T> ? qorv::transpose::conjtrans : qorv::transpose::trans;

}  // namespace

namespace internal {

// The steps of the product on the order-n triangle whose (0, 0) element lies at a, for the
// diagonal block [i, i + nb). Upper: the block column above the block and the block row right of it;
// lower: the block row left of the block and the block column below it (written here for lower, in
// brackets for upper).
template <typename T, typename S>
struct lauum_steps {
  sycl::queue& queue;
  bool upper;
  lapack::internal::operand<S> a;
  std::int64_t lda;

  static constexpr qorv::transpose ct = adjoint_op<T>;
  static constexpr qorv::transpose nt = qorv::transpose::nontrans;
  static constexpr lapack::internal::device_blas_plan st = lapack::internal::device_blas::bit61_plan;

  lapack::internal::operand<S> at(std::int64_t r, std::int64_t c) const { return a + (r + c * lda); }

  // A[i:end, 0:i] := A[i:end, i:end]^H * A[i:end, 0:i]  (A[0:i, i:end] := A[0:i, i:end] * A[i:end, i:end]^H)
  sycl::event product(std::int64_t i, std::int64_t nb, const std::vector<sycl::event>& deps) const {
    namespace blas3 = lapack::internal::device_blas;
    return upper ? blas3::trmm(queue, st, qorv::side::right, qorv::uplo::upper, ct, qorv::diag::nonunit, i, nb, T(1),
                               at(i, i), lda, at(0, i), lda, deps)
                 : blas3::trmm(queue, st, qorv::side::left, qorv::uplo::lower, ct, qorv::diag::nonunit, nb, i, T(1),
                               at(i, i), lda, at(i, 0), lda, deps);
  }
  // The block's own product, by the kernel.
  sycl::event own(std::int64_t i, std::int64_t nb, sycl::event& after) const {
    return upper ? LAUUM<true, T>(queue, nb, at(i, i), lda, after) : LAUUM<false, T>(queue, nb, at(i, i), lda, after);
  }
  // A[i:end, 0:i] += A[from:to, i:end]^H * A[from:to, 0:i]  (A[0:i, i:end] += A[0:i, from:to] * A[i:end, from:to]^H)
  sycl::event general(std::int64_t i, std::int64_t nb, std::int64_t from, std::int64_t k,
                      const std::vector<sycl::event>& deps) const {
    namespace blas3 = lapack::internal::device_blas;
    return upper ? blas3::gemm(queue, st, nt, ct, i, nb, k, T(1), at(0, from), lda, at(i, from), lda, T(1), at(0, i),
                               lda, deps)
                 : blas3::gemm(queue, st, ct, nt, nb, i, k, T(1), at(from, i), lda, at(from, 0), lda, T(1), at(i, 0),
                               lda, deps);
  }
  // block += A[from:to, i:end]^H * A[from:to, i:end]  (block += A[i:end, from:to] * A[i:end, from:to]^H)
  sycl::event rank(std::int64_t i, std::int64_t nb, std::int64_t from, std::int64_t k,
                   const std::vector<sycl::event>& deps) const {
    namespace blas3 = lapack::internal::device_blas;
    using R = lapack::real_t<T>;
    return upper ? blas3::rank_k<T>(queue, st, qorv::uplo::upper, nt, nb, k, R(1), at(i, from), lda, R(1), at(i, i),
                                    lda, deps)
                 : blas3::rank_k<T>(queue, st, qorv::uplo::lower, ct, nb, k, R(1), at(from, i), lda, R(1), at(i, i),
                                    lda, deps);
  }
};

// LAPACK's blocked LAUUM with block width 32 on the order-n triangle whose (0, 0) element lies at
// a. Per diagonal block [i, end): the panel beside it is multiplied by the block's triangle,
// the kernel forms the block's own product, and the part of the factor beyond the block adds its
// contribution to both (the last block has none). On USM each block's triangular product waits for
// both updates of the block before it; the general product and the rank-k update of one block
// write disjoint regions and run side by side. Returns the last kernel's event.
template <typename T, typename S>
sycl::event lauum_32(sycl::queue& queue, bool upper, std::int64_t n, const lapack::internal::operand<S>& a,
                     std::int64_t lda, sycl::event after) {
  constexpr std::int64_t width = lauum_kernel_order;
  const lauum_steps<T, S> step{queue, upper, a, lda};
  sycl::event general;  // the last general product (none yet: complete)
  sycl::event rank_k = after;
  sycl::event kernel = after;
  for (std::int64_t i = 0; i < n; i += width) {
    const std::int64_t nb = std::min(width, n - i);
    const std::int64_t end = i + nb;
    sycl::event product = step.product(i, nb, {general, rank_k});
    kernel = step.own(i, nb, product);
    if (end >= n) break;
    general = step.general(i, nb, end, n - end, {kernel});
    rank_k = step.rank(i, nb, end, n - end, {kernel});
  }
  return kernel;
}

// The same product in diagonal blocks of width nb > 32, each block's own product by lauum_32. Block
// row I (lower; block column for upper) is overwritten with its row of L^H L, which reads only the
// rows at and below it; so row I's writes wait for every earlier row's reads of row I, and nothing
// else. Each row's general product and rank-k update are split by the rows they read: the head
// reads the next block row, the tail the ones after it. The next row waits for the heads alone and
// the row after it for the tails, so a row's triangular product and its diagonal block's own
// product (short, serial steps) run while the tails of the row before (the bulk of the work) keep
// the machine busy.
template <typename T, typename S>
sycl::event lauum_wide(sycl::queue& queue, bool upper, std::int64_t n, const lapack::internal::operand<S>& a,
                       std::int64_t lda, sycl::event after, std::int64_t width) {
  const lauum_steps<T, S> step{queue, upper, a, lda};
  // The readers of the current row (heads of the row before, tails of the one before that) and of the next.
  std::vector<sycl::event> readers_now{after};
  std::vector<sycl::event> readers_next;
  sycl::event last = after;
  for (std::int64_t i = 0; i < n; i += width) {
    const std::int64_t nb = std::min(width, n - i);
    const std::int64_t end = i + nb;
    const std::int64_t next = std::min(n, end + width);
    // The first row has nothing left of its diagonal block: no triangular or general product.
    const sycl::event product = i > 0 ? step.product(i, nb, readers_now) : after;
    // The diagonal block's own product reads and writes only the block, which the triangular product reads.
    last = lauum_32<T>(queue, upper, nb, step.at(i, i), lda, product);
    if (end >= n) break;
    readers_now = std::move(readers_next);
    readers_next.clear();
    // The contributions of rows [from, from + k) below the block row (upper: columns right of the block column).
    const auto update = [&](std::int64_t from, std::int64_t k, const sycl::event& general_after,
                            const sycl::event& rank_after) {
      const sycl::event general = i == 0 ? general_after : step.general(i, nb, from, k, {general_after});
      return std::pair<sycl::event, sycl::event>{general, step.rank(i, nb, from, k, {rank_after})};
    };
    const auto [general_head, rank_head] = update(end, next - end, product, last);
    readers_now.push_back(general_head);
    readers_now.push_back(rank_head);
    if (next < n) {
      const auto [general_tail, rank_tail] = update(next, n - next, general_head, rank_head);
      readers_next = {general_tail, rank_tail};
    }
  }
  return last;
}

// The stage itself: 32-wide blocks up to nb = 32, wide blocks of nb above.
template <typename T, typename S>
sycl::event lauum_blocked(sycl::queue& queue, bool upper, std::int64_t n, lapack::internal::operand<S> a,
                          std::int64_t lda, sycl::event after, std::int64_t nb) {
  if (nb <= lauum_kernel_order) return lauum_32<T>(queue, upper, n, a, lda, after);
  return lauum_wide<T>(queue, upper, n, a, lda, after, nb);
}

// The buffer handle of the instances (a name without a comma, for the parameter macro).
template <typename T>
using lauum_buffer = sycl::buffer<T, 1>;

}  // namespace internal
}  // namespace tavrin::qorv::gpu

// Explicit instantiations of the stage for one element type, both memory models (a per-type file
// names them inside gpu::internal: QORV_GPU_INTERNAL_INSTANCE).
#define QORV_LAUUM_BLOCKED(T, R, p)                                                                                \
  template sycl::event lauum_blocked<T, T*>(sycl::queue& queue, bool upper, std::int64_t n,                        \
                                            lapack::internal::operand<T*> a, std::int64_t lda, sycl::event after,  \
                                            std::int64_t nb);                                                      \
  template sycl::event lauum_blocked<T, lauum_buffer<T>>(sycl::queue& queue, bool upper, std::int64_t n,           \
                                                         lapack::internal::operand<lauum_buffer<T>> a,             \
                                                         std::int64_t lda, sycl::event after, std::int64_t nb);
