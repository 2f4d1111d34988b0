// The recursive right-looking blocked Cholesky driver (declared in include/qorv/potrf.hpp): the
// diagonal blocks of width nb are factored by a nested run with width 32 whose blocks go to the
// leaf kernels; after each block the panel beside it is solved and the trailing matrix updated on
// the GPU BLAS. USM runs form one chain of events (leaf -> trsm -> rank-k -> next leaf); buffer
// runs are ordered by the runtime's tracking of the matrix and info buffers.
#pragma once

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <vector>

#include <qorv_sycl_blas.hpp>
#include <sycl/sycl.hpp>

#include <qorv/potrf.hpp>
#include <qorv/types.hpp>

#include "kernels.hpp"

namespace tavrin::qorv::gpu::internal {
namespace cholesky {

template <typename T>
using buf_t = sycl::buffer<T, 1>;

// Every GPU BLAS call of the factorization asks for this mode (bit 61).
inline blas::compute_mode driver_compute_mode() {
  return static_cast<blas::compute_mode>(std::uint64_t{1} << 61);
}

// The panel solve with the diagonal block as a non-unit triangle (alpha 1) and the rank-k update
// of the trailing triangle (alpha -1, beta 1) on one matrix handle, with element offsets. USM calls
// start after deps; buffer calls ignore it.
#define QORV_POTRF_GPU_BLAS(T, R, p, rank_k)                                                                        \
  inline sycl::event panel_solve(sycl::queue& q, QORV_SIDE side, QORV_UPLO uplo, QORV_TRANSPOSE trans,             \
                                 std::int64_t m, std::int64_t n, T*& a, std::int64_t lda, std::int64_t a_off,      \
                                 std::int64_t b_off, const std::vector<sycl::event>& deps) {                       \
    return gpu::p##trsm_sycl(&q, QORV_COL_MAJOR, side, uplo, trans, QORV_NONUNIT, m, n, value_or_pointer<T>(T(1)),  \
                             a, lda, a, lda, driver_compute_mode(), deps, a_off, b_off);                            \
  }                                                                                                                 \
  inline sycl::event panel_solve(sycl::queue& q, QORV_SIDE side, QORV_UPLO uplo, QORV_TRANSPOSE trans,             \
                                 std::int64_t m, std::int64_t n, buf_t<T>& a, std::int64_t lda, std::int64_t a_off, \
                                 std::int64_t b_off, const std::vector<sycl::event>&) {                            \
    return gpu::p##trsm_sycl(&q, QORV_COL_MAJOR, side, uplo, trans, QORV_NONUNIT, m, n, T(1), &a, lda, &a, lda,     \
                             driver_compute_mode(), a_off, b_off);                                                  \
  }                                                                                                                 \
  inline sycl::event trailing_update(sycl::queue& q, QORV_UPLO uplo, QORV_TRANSPOSE trans, std::int64_t n,         \
                                     std::int64_t k, T*& a, std::int64_t lda, std::int64_t a_off, std::int64_t c_off, \
                                     const std::vector<sycl::event>& deps) {                                        \
    return gpu::p##rank_k##_sycl(&q, QORV_COL_MAJOR, uplo, trans, n, k, value_or_pointer<R>(R(-1)), a, lda,         \
                                 value_or_pointer<R>(R(1)), a, lda, driver_compute_mode(), deps, a_off, c_off);     \
  }                                                                                                                 \
  inline sycl::event trailing_update(sycl::queue& q, QORV_UPLO uplo, QORV_TRANSPOSE trans, std::int64_t n,         \
                                     std::int64_t k, buf_t<T>& a, std::int64_t lda, std::int64_t a_off,            \
                                     std::int64_t c_off, const std::vector<sycl::event>&) {                        \
    return gpu::p##rank_k##_sycl(&q, QORV_COL_MAJOR, uplo, trans, n, k, R(-1), &a, lda, R(1), &a, lda,              \
                                 driver_compute_mode(), a_off, c_off);                                              \
  }
QORV_POTRF_GPU_BLAS(float, float, s, syrk)
QORV_POTRF_GPU_BLAS(double, double, d, syrk)
QORV_POTRF_GPU_BLAS(std::complex<float>, float, c, herk)
QORV_POTRF_GPU_BLAS(std::complex<double>, double, z, herk)
#undef QORV_POTRF_GPU_BLAS

// One leaf launch for the w x w block at (j, j): the code-6 kernels for the real types on a device
// that answers code 6 (read at every launch), the portable kernel otherwise.
template <typename Kind, typename T, typename A, typename I>
sycl::event leaf(sycl::queue& queue, A& a, std::int64_t j, std::int64_t a_off, std::int64_t lda, I& info,
                 std::int64_t w, sycl::event& dep, const std::vector<sycl::event>* deps) {
  if constexpr (!lapack::is_complex_v<T>) {
    if (running_arch(queue) == 6) {
      if (w == leaf_width) return potrf_sycl_kernel<Kind, T>(queue, a, j, a_off, lda, info, w, dep, deps);
      return potrf_sycl_kernel_tail<Kind, T>(queue, a, j, a_off, lda, info, w, dep, deps);
    }
  }
  return potrf_sycl_kernel_def<Kind, T>(queue, a, j, a_off, lda, info, w, dep, deps);
}

template <typename Kind, typename T, typename A, typename I>
sycl::event blocked(sycl::queue& queue, std::int64_t j0, std::int64_t n, A& a, std::int64_t lda, I& info,
                    std::int64_t nb, sycl::event& update, sycl::event& block, const std::vector<sycl::event>*& deps,
                    std::int64_t a_off) {
  constexpr bool up = std::is_same_v<Kind, potrf_problem_kind<upper>>;
  constexpr bool usm = std::is_pointer_v<A>;
  const QORV_TRANSPOSE herm = lapack::is_complex_v<T> ? QORV_CONJTRANS : QORV_TRANS;
  if (n <= 0) return block;
  // A width below 1 would never advance; such a caller gets single columns.
  const std::int64_t width = std::max<std::int64_t>(nb, 1);
  const std::int64_t end = j0 + n;
  for (std::int64_t j = j0; j < end;) {
    const std::int64_t w = std::min(width, end - j);
    const std::int64_t next = j + w;
    if (width > leaf_width) {
      block = blocked<Kind, T>(queue, j, w, a, lda, info, leaf_width, update, block, deps, a_off);
    } else {
      block = leaf<Kind, T>(queue, a, j, a_off, lda, info, w, update, deps);
    }
    const std::int64_t rest = end - next;
    if (rest <= 0) break;
    const std::int64_t diagonal = a_off + j + j * lda;
    const std::int64_t panel = up ? a_off + j + next * lda : a_off + next + j * lda;
    const std::int64_t trailing = a_off + next + next * lda;
    // Upper: A12 := U11^-H A12, A22 -= A12^H A12. Lower: A21 := A21 L11^-H, A22 -= A21 A21^H.
    const sycl::event solved =
        up ? panel_solve(queue, QORV_LEFT, QORV_UPPER, herm, w, rest, a, lda, diagonal, panel, {block})
           : panel_solve(queue, QORV_RIGHT, QORV_LOWER, herm, rest, w, a, lda, diagonal, panel, {block});
    const sycl::event updated =
        up ? trailing_update(queue, QORV_UPPER, herm, rest, w, a, lda, panel, trailing, {solved})
           : trailing_update(queue, QORV_LOWER, QORV_NOTRANS, rest, w, a, lda, panel, trailing, {solved});
    update = usm ? updated : sycl::event();
    j = next;
  }
  return block;
}

}  // namespace cholesky

template <typename T, typename A, typename I>
sycl::event potrf_rl(sycl::queue& queue, std::int64_t j0, bool upper_flag, std::int64_t n, A& a, std::int64_t lda,
                     I& info, std::int64_t nb, sycl::event& update, sycl::event& block,
                     const std::vector<sycl::event>*& deps, std::int64_t a_off) {
  if (upper_flag) {
    return cholesky::blocked<potrf_problem_kind<upper>, T>(queue, j0, n, a, lda, info, nb, update, block, deps, a_off);
  }
  return cholesky::blocked<potrf_problem_kind<lower>, T>(queue, j0, n, a, lda, info, nb, update, block, deps, a_off);
}

}  // namespace tavrin::qorv::gpu::internal
