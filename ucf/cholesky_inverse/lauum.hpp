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

// One work-group of one 32-wide sub-group overwrites the triangle of the n x n diagonal block at
// element `offset` (n <= 32) with that of D * D^H (upper: lane p owns row p) or D^H * D (lower:
// lane p owns column p). In the upper form step j reads columns j .. n-1 and writes column j,
// rows 0 .. j (the lower form exchanges rows and columns), so each element is read before it is
// overwritten as long as every lane has finished its reads of step j before lane j stores the
// diagonal element that the others read: a sub-group barrier separates the two, rather than
// trusting the lanes to run in lock-step.
template <bool Upper, typename A, typename T>
sycl::event LAUUM(sycl::queue& queue, std::int64_t n, A a, std::int64_t lda, sycl::event& dependency,
                  std::int64_t offset) {
  return queue.submit([&](sycl::handler& h) {
    h.depends_on(dependency);
    auto m = lapack::internal::bind(h, a);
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

// LAPACK's blocked LAUUM with block width 32 on the order-n triangle whose (0, 0) element lies at
// `base`. Per diagonal block [i, end): the panel beside it is multiplied by the block's triangle,
// the kernel forms the block's own product, and the part of the factor beyond the block adds its
// contribution to both (the last block has none). On USM each block's triangular product waits for
// both updates of the block before it; the general product and the rank-k update of one block
// write disjoint regions and run side by side. Returns the last kernel's event.
template <typename T, typename A>
sycl::event lauum_32(sycl::queue& queue, bool upper, std::int64_t n, A& a, std::int64_t lda, std::int64_t base,
                     sycl::event after) {
  constexpr std::int64_t width = lauum_kernel_order;
  using R = lapack::real_t<T>;
  constexpr qorv::transpose ct = adjoint_op<T>;
  constexpr qorv::transpose nt = qorv::transpose::nontrans;
  namespace blas3 = lapack::internal::device_blas;
  constexpr blas3::style st = blas3::bit61_style;
  using lapack::internal::operand;
  // (r, c) of the triangle as an element index of the storage.
  const auto at = [&](std::int64_t r, std::int64_t c) { return base + r + c * lda; };
  sycl::event general;  // the last general product (none yet: complete)
  sycl::event rank_k = after;
  sycl::event kernel = after;
  for (std::int64_t i = 0; i < n; i += width) {
    const std::int64_t nb = std::min(width, n - i);
    const std::int64_t end = i + nb;
    const std::int64_t beyond = n - end;
    sycl::event product;
    if (upper) {
      // A[0:i, i:end] := A[0:i, i:end] * A[i:end, i:end]^H
      product = blas3::trmm(queue, st, qorv::side::right, qorv::uplo::upper, ct, qorv::diag::nonunit, i, nb, T(1),
                            operand(a, at(i, i)), lda, operand(a, at(0, i)), lda,
                            std::vector<sycl::event>{general, rank_k});
      kernel = LAUUM<true, A, T>(queue, nb, a, lda, product, at(i, i));
      if (end >= n) break;
      // A[0:i, i:end] += A[0:i, end:n] * A[i:end, end:n]^H; block += A[i:end, end:n] * A[i:end, end:n]^H
      general = blas3::gemm(queue, st, nt, ct, i, nb, beyond, T(1), operand(a, at(0, end)), lda,
                            operand(a, at(i, end)), lda, T(1), operand(a, at(0, i)), lda, {kernel});
      rank_k = blas3::rank_k<T>(queue, st, qorv::uplo::upper, nt, nb, beyond, R(1), operand(a, at(i, end)), lda,
                                R(1), operand(a, at(i, i)), lda, {kernel});
    } else {
      // A[i:end, 0:i] := A[i:end, i:end]^H * A[i:end, 0:i]
      product = blas3::trmm(queue, st, qorv::side::left, qorv::uplo::lower, ct, qorv::diag::nonunit, nb, i, T(1),
                            operand(a, at(i, i)), lda, operand(a, at(i, 0)), lda,
                            std::vector<sycl::event>{general, rank_k});
      kernel = LAUUM<false, A, T>(queue, nb, a, lda, product, at(i, i));
      if (end >= n) break;
      // A[i:end, 0:i] += A[end:n, i:end]^H * A[end:n, 0:i]; block += A[end:n, i:end]^H * A[end:n, i:end]
      general = blas3::gemm(queue, st, ct, nt, nb, i, beyond, T(1), operand(a, at(end, i)), lda,
                            operand(a, at(end, 0)), lda, T(1), operand(a, at(i, 0)), lda, {kernel});
      rank_k = blas3::rank_k<T>(queue, st, qorv::uplo::lower, ct, nb, beyond, R(1), operand(a, at(end, i)), lda,
                                R(1), operand(a, at(i, i)), lda, {kernel});
    }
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
template <typename T, typename A>
sycl::event lauum_wide(sycl::queue& queue, bool upper, std::int64_t n, A& a, std::int64_t lda, sycl::event after,
                       std::int64_t width) {
  using R = lapack::real_t<T>;
  constexpr qorv::transpose ct = adjoint_op<T>;
  constexpr qorv::transpose nt = qorv::transpose::nontrans;
  namespace blas3 = lapack::internal::device_blas;
  constexpr blas3::style st = blas3::bit61_style;
  using lapack::internal::operand;
  const auto at = [&](std::int64_t r, std::int64_t c) { return operand(a, r + c * lda); };
  // The readers of the current row (heads of the row before, tails of the one before that) and of the next.
  std::vector<sycl::event> readers_now{after};
  std::vector<sycl::event> readers_next;
  sycl::event last = after;
  for (std::int64_t i = 0; i < n; i += width) {
    const std::int64_t nb = std::min(width, n - i);
    const std::int64_t end = i + nb;
    const std::int64_t next = std::min(n, end + width);
    // The first row has nothing left of its diagonal block: no triangular or general product.
    sycl::event product = after;
    if (i > 0) {
      product = upper ? blas3::trmm(queue, st, qorv::side::right, qorv::uplo::upper, ct, qorv::diag::nonunit, i, nb,
                                    T(1), at(i, i), lda, at(0, i), lda, readers_now)
                      : blas3::trmm(queue, st, qorv::side::left, qorv::uplo::lower, ct, qorv::diag::nonunit, nb, i,
                                    T(1), at(i, i), lda, at(i, 0), lda, readers_now);
    }
    // The diagonal block's own product reads and writes only the block, which the triangular product reads.
    last = lauum_32<T>(queue, upper, nb, a, lda, i * (lda + 1), product);
    if (end >= n) break;
    readers_now = std::move(readers_next);
    readers_next.clear();
    // Rows [from, to) of the factor below the block row (upper: the columns right of the block column).
    const auto update = [&](std::int64_t from, std::int64_t to, const sycl::event& general_after,
                            const sycl::event& rank_after) {
      const std::int64_t k = to - from;
      const sycl::event general =
          i == 0  ? general_after
          : upper ? blas3::gemm(queue, st, nt, ct, i, nb, k, T(1), at(0, from), lda, at(i, from), lda, T(1), at(0, i),
                              lda, {general_after})
                : blas3::gemm(queue, st, ct, nt, nb, i, k, T(1), at(from, i), lda, at(from, 0), lda, T(1), at(i, 0),
                              lda, {general_after});
      const sycl::event rank =
          upper ? blas3::rank_k<T>(queue, st, qorv::uplo::upper, nt, nb, k, R(1), at(i, from), lda, R(1), at(i, i),
                                   lda, {rank_after})
                : blas3::rank_k<T>(queue, st, qorv::uplo::lower, ct, nb, k, R(1), at(from, i), lda, R(1), at(i, i),
                                   lda, {rank_after});
      return std::pair<sycl::event, sycl::event>{general, rank};
    };
    const auto [general_head, rank_head] = update(end, next, product, last);
    readers_now.push_back(general_head);
    readers_now.push_back(rank_head);
    if (next < n) {
      const auto [general_tail, rank_tail] = update(next, n, general_head, rank_head);
      readers_next = {general_tail, rank_tail};
    }
  }
  return last;
}

// The stage itself: 32-wide blocks up to nb = 32, wide blocks of nb above.
template <typename T, typename A>
sycl::event lauum_blocked QORV_LAUUM_BLOCKED_PARAMS(A) {
  if (nb <= lauum_kernel_order) return lauum_32<T>(queue, upper, n, a, lda, 0, after);
  return lauum_wide<T>(queue, upper, n, a, lda, after, nb);
}

// The buffer handle of the instances (a name without a comma, for the parameter macro).
template <typename T>
using lauum_buffer = sycl::buffer<T, 1>;

}  // namespace internal
}  // namespace tavrin::qorv::gpu

// Explicit instantiations of the stage for one element type, both memory models.
#define QORV_LAUUM_BLOCKED(T, R, p)                                                   \
  namespace tavrin::qorv::gpu::internal {                                             \
  template sycl::event lauum_blocked<T, T*> QORV_LAUUM_BLOCKED_PARAMS(T*);             \
  template sycl::event lauum_blocked<T, lauum_buffer<T>> QORV_LAUUM_BLOCKED_PARAMS(lauum_buffer<T>);   \
  }
