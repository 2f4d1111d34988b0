// The whole GPU triangular inverse (trtri_device of qorv/trtri.hpp): the levels of the ladder 512,
// 64, 32 on the GPU BLAS and the small-block kernel over the whole triangle.
//
// The 64 and 32 levels read the diagonal blocks of their own order as they came in (they solve with
// them) and write only outside them, so they go coarse to fine, each waiting only for the coarser
// level that covers its blocks, and the 32-wide diagonal blocks are inverted last. The 512 level, the
// bulk of the work above order 512, goes after the kernel instead and multiplies by its diagonal
// blocks, which hold their inverses by then: its solves would run far below the rate of its products.
// The leading w = n - n mod c rows and columns (c the starting order) are whole blocks of order c,
// refined level by level; the remainder block of order r = n mod c goes straight to order 32
// (when r <= 32 it is one kernel block already). w is a multiple of 32, so every 32-block of the
// levels lies on the kernel's grid.
#pragma once

#include <cstdint>
#include <vector>

#include <sycl/sycl.hpp>

#include "kernel.hpp"
#include "level.hpp"

namespace tavrin::qorv::gpu::internal {

template <typename T, typename S, typename SI>
sycl::event trtri_device(sycl::queue& queue, bool upper, diag d, std::int64_t n, lapack::internal::operand<S> a,
                         std::int64_t lda, lapack::internal::operand<SI> info, const std::vector<sycl::event>* deps) {
  const auto finish = [&](const std::vector<sycl::event>* after) {
    if (d == diag::unit) return trti2_sycl<true, T>(queue, upper, n, a, lda, info, after);
    return trti2_sycl<false, T>(queue, upper, n, a, lda, info, after);
  };
  if (n <= trti2::block) return finish(deps);

  constexpr std::int64_t ladder[] = {512, 64, 32};
  const int s = n > ladder[0] ? 0 : n > ladder[1] ? 1 : 2;
  const std::int64_t c = ladder[s];
  const std::int64_t r = n % c;
  const std::int64_t w = n - r;

  // Order 512 and below: the coarsest level first, solving with its blocks; above: last, multiplying.
  const bool coarse_last = s == 0;
  const std::vector<sycl::event> start = deps != nullptr ? *deps : std::vector<sycl::event>{};
  const sycl::event whole = coarse_last ? sycl::event() : trtri_blas<T>(queue, upper, d, c, n, a, lda, 1, deps, false);
  const std::vector<sycl::event> after_whole = coarse_last ? start : std::vector<sycl::event>{whole};
  sycl::event blocks = whole;
  if (s <= 1) {
    blocks = trtri_blas<T>(queue, upper, d, ladder[s + 1], c, a, lda, w / c, &after_whole, false);
    if (s == 0) {
      const std::vector<sycl::event> after_blocks{blocks};
      blocks = trtri_blas<T>(queue, upper, d, ladder[2], ladder[1], a, lda, w / ladder[1], &after_blocks, false);
    }
  }
  sycl::event remainder = whole;
  if (r > trti2::block)
    remainder = trtri_blas<T>(queue, upper, d, ladder[2], r, a + w * (lda + 1), lda, 1, &after_whole, false);
  const std::vector<sycl::event> last{blocks, remainder};
  if (!coarse_last) return finish(&last);
  const std::vector<sycl::event> inverted{finish(&last)};
  return trtri_blas<T>(queue, upper, d, c, n, a, lda, 1, &inverted, true);
}

}  // namespace tavrin::qorv::gpu::internal

namespace tavrin::qorv::gpu::internal {

// The buffer handles of the instances (names without a comma, for the macros below).
template <typename T>
using trtri_matrix_buffer = sycl::buffer<T, 1>;
using trtri_info_buffer = sycl::buffer<int, 1>;

}  // namespace tavrin::qorv::gpu::internal

// Explicit instantiations of every device piece for element type T, matrix handle S, info handle SI.
#define QORV_TRTRI_DEVICE(T, S, SI)                                                                                   \
  template sycl::event trtri_blas<T, S>(sycl::queue& queue, bool upper, diag d, std::int64_t nb, std::int64_t n,      \
                                        lapack::internal::operand<S> a, std::int64_t lda, std::int64_t count,         \
                                        const std::vector<sycl::event>* deps, bool inverted);                         \
  template sycl::event trti2_sycl<true, T, S, SI>(sycl::queue& queue, bool upper, std::int64_t n,                     \
                                                  lapack::internal::operand<S> a, std::int64_t lda,                   \
                                                  lapack::internal::operand<SI> info,                                 \
                                                  const std::vector<sycl::event>* deps);                              \
  template sycl::event trti2_sycl<false, T, S, SI>(sycl::queue& queue, bool upper, std::int64_t n,                    \
                                                   lapack::internal::operand<S> a, std::int64_t lda,                  \
                                                   lapack::internal::operand<SI> info,                                \
                                                   const std::vector<sycl::event>* deps);                             \
  template sycl::event trtri_device<T, S, SI>(sycl::queue& queue, bool upper, diag d, std::int64_t n,                 \
                                              lapack::internal::operand<S> a, std::int64_t lda,                       \
                                              lapack::internal::operand<SI> info, const std::vector<sycl::event>* deps);
#define QORV_TRTRI_DEVICE_USM(T, R, p) QORV_TRTRI_DEVICE(T, T*, int*)
#define QORV_TRTRI_DEVICE_BUF(T, R, p) QORV_TRTRI_DEVICE(T, trtri_matrix_buffer<T>, trtri_info_buffer)
#define QORV_TRTRI_DEVICE_ALL(T, R, p) QORV_TRTRI_DEVICE_USM(T, R, p) QORV_TRTRI_DEVICE_BUF(T, R, p)
