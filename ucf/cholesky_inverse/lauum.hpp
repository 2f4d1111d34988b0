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

// LAPACK's blocked LAUUM with block width 32. Per diagonal block [i, end): the panel beside it is
// multiplied by the block's triangle, the kernel forms the block's own product, and the part of the
// factor beyond the block adds its contribution to both (the last block has none). On USM each
// block's triangular product waits for both updates of the block before it; the general product
// and the rank-k update of one block write disjoint regions and run side by side.
template <typename T, typename A>
sycl::event lauum_blocked QORV_LAUUM_BLOCKED_PARAMS(A) {
  constexpr std::int64_t width = 32;
  using R = lapack::real_t<T>;
  constexpr qorv::transpose ct = adjoint_op<T>;
  constexpr qorv::transpose nt = qorv::transpose::nontrans;
  namespace blas3 = lapack::internal::device_blas;
  constexpr blas3::style st = blas3::bit61_style;
  using lapack::internal::operand;
  sycl::event general;  // eG: the last general product (none yet: complete)
  sycl::event rank_k = after;
  sycl::event kernel = after;
  for (std::int64_t i = 0; i < n; i += width) {
    const std::int64_t nb = std::min(width, n - i);
    const std::int64_t end = i + nb;
    const std::int64_t diagonal = i * (lda + 1);
    const std::int64_t beyond = n - end;
    sycl::event product;
    if (upper) {
      // A[0:i, i:end] := A[0:i, i:end] * A[i:end, i:end]^H
      product = blas3::trmm(queue, st, qorv::side::right, qorv::uplo::upper, ct, qorv::diag::nonunit, i, nb, T(1),
                            operand(a, diagonal), lda, operand(a, i * lda), lda,
                            std::vector<sycl::event>{general, rank_k});
      kernel = LAUUM<true, A, T>(queue, nb, a, lda, product, diagonal);
      if (end >= n) break;
      // A[0:i, i:end] += A[0:i, end:n] * A[i:end, end:n]^H; block += A[i:end, end:n] * A[i:end, end:n]^H
      general = blas3::gemm(queue, st, nt, ct, i, nb, beyond, T(1), operand(a, end * lda), lda,
                            operand(a, i + end * lda), lda, T(1), operand(a, i * lda), lda, {kernel});
      rank_k = blas3::rank_k<T>(queue, st, qorv::uplo::upper, nt, nb, beyond, R(1), operand(a, i + end * lda), lda,
                                R(1), operand(a, diagonal), lda, {kernel});
    } else {
      // A[i:end, 0:i] := A[i:end, i:end]^H * A[i:end, 0:i]
      product = blas3::trmm(queue, st, qorv::side::left, qorv::uplo::lower, ct, qorv::diag::nonunit, nb, i, T(1),
                            operand(a, diagonal), lda, operand(a, i), lda, std::vector<sycl::event>{general, rank_k});
      kernel = LAUUM<false, A, T>(queue, nb, a, lda, product, diagonal);
      if (end >= n) break;
      // A[i:end, 0:i] += A[end:n, i:end]^H * A[end:n, 0:i]; block += A[end:n, i:end]^H * A[end:n, i:end]
      general = blas3::gemm(queue, st, ct, nt, nb, i, beyond, T(1), operand(a, end + i * lda), lda, operand(a, end),
                            lda, T(1), operand(a, i), lda, {kernel});
      rank_k = blas3::rank_k<T>(queue, st, qorv::uplo::lower, ct, nb, beyond, R(1), operand(a, end + i * lda), lda,
                                R(1), operand(a, diagonal), lda, {kernel});
    }
  }
  return kernel;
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
