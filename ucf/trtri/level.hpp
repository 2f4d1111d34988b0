// One level of the blocked triangular inverse on the GPU BLAS (trtri_blas of qorv/trtri.hpp).
//
// For an upper block split as U = [U11 U12; 0 U22], inv(U) = [inv(U11), -inv(U11)*U12*inv(U22);
// 0, inv(U22)]. The off-diagonal parts need the diagonal blocks' inverses only as operators, which
// a triangular solve with the untouched diagonal block applies: so a level never forms a diagonal
// block's inverse and can run before the finer levels invert those blocks. Block column g (width
// jb) takes three operations: a scaling solve of the block row right of U_gg by -inv(U_gg), an
// update of the part above it by the block column above U_gg times that row, and a completing
// solve of the block column above U_gg by inv(U_gg) from the right. The lower triangle is the
// transposed image. With count >= 2 every operation is the strided batched form over the count
// diagonal blocks, n * (lda + 1) elements apart.
#pragma once

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include <qorv_sycl_blas.hpp>
#include <sycl/sycl.hpp>

#include <qorv/trtri.hpp>
#include <qorv/types.hpp>

namespace tavrin::qorv::gpu::internal {
namespace trtri_level {

// Every GPU BLAS call of a level asks for this compute mode (bit 61 only).
constexpr blas::compute_mode level_mode = static_cast<blas::compute_mode>(std::uint64_t{1} << 61);

// The GPU BLAS routines of one element type; the USM and buffer forms share each name.
template <typename T>
struct routines;

#define QORV_TRTRI_LEVEL_ROUTINES(T, R, p)                                         \
  template <>                                                                      \
  struct routines<T> {                                                             \
    template <typename... Args>                                                    \
    static sycl::event trsm(Args&&... args) {                                      \
      return ::tavrin::qorv::gpu::p##trsm_sycl(std::forward<Args>(args)...);       \
    }                                                                              \
    template <typename... Args>                                                    \
    static sycl::event trsm_batch(Args&&... args) {                                \
      return ::tavrin::qorv::gpu::p##trsm_batch_sycl(std::forward<Args>(args)...); \
    }                                                                              \
    template <typename... Args>                                                    \
    static sycl::event gemm(Args&&... args) {                                      \
      return ::tavrin::qorv::gpu::p##gemm_sycl(std::forward<Args>(args)...);       \
    }                                                                              \
    template <typename... Args>                                                    \
    static sycl::event gemm_batch(Args&&... args) {                                \
      return ::tavrin::qorv::gpu::p##gemm_batch_sycl(std::forward<Args>(args)...); \
    }                                                                              \
  };
QORV_INSTANTIATE(QORV_TRTRI_LEVEL_ROUTINES)
#undef QORV_TRTRI_LEVEL_ROUTINES

// The operations of one level on storage A (T* or sycl::buffer<T, 1>): every operand lives in a
// with leading dimension lda; single forms for one block, strided batched forms for several. The
// buffer forms take no event lists: the runtime orders them by their accesses to the buffer.
template <typename T, typename A>
struct operations {
  sycl::queue& queue;
  A& a;
  std::int64_t lda;
  std::int64_t stride;
  std::int64_t count;
  QORV_UPLO uplo;
  QORV_DIAG diag;

  static constexpr bool usm = std::is_pointer_v<A>;

  auto storage() const {
    if constexpr (usm) {
      return a;
    } else {
      return &a;
    }
  }
  static auto scalar(T v) {
    if constexpr (usm) {
      return value_or_pointer<T>(v);
    } else {
      return v;
    }
  }

  // B := alpha * inv(A) * B (left) or alpha * B * inv(A) (right); B m x n.
  sycl::event trsm(QORV_SIDE side, std::int64_t m, std::int64_t n, T alpha, std::int64_t a_off, std::int64_t b_off,
                   const std::vector<sycl::event>& deps) const {
    const auto s = storage();
    if (count >= 2) {
      if constexpr (usm) {
        return routines<T>::trsm_batch(&queue, QORV_COL_MAJOR, side, uplo, QORV_NOTRANS, diag, m, n, scalar(alpha), s,
                                       lda, stride, s, lda, stride, count, level_mode, deps, a_off, b_off);
      } else {
        return routines<T>::trsm_batch(&queue, QORV_COL_MAJOR, side, uplo, QORV_NOTRANS, diag, m, n, scalar(alpha), s,
                                       lda, stride, s, lda, stride, count, level_mode, a_off, b_off);
      }
    }
    if constexpr (usm) {
      return routines<T>::trsm(&queue, QORV_COL_MAJOR, side, uplo, QORV_NOTRANS, diag, m, n, scalar(alpha), s, lda, s,
                               lda, level_mode, deps, a_off, b_off);
    } else {
      return routines<T>::trsm(&queue, QORV_COL_MAJOR, side, uplo, QORV_NOTRANS, diag, m, n, scalar(alpha), s, lda, s,
                               lda, level_mode, a_off, b_off);
    }
  }

  // C := A * B + C; C m x n, A m x k.
  sycl::event gemm(std::int64_t m, std::int64_t n, std::int64_t k, std::int64_t a_off, std::int64_t b_off,
                   std::int64_t c_off, const std::vector<sycl::event>& deps) const {
    const auto s = storage();
    const auto one = scalar(T(1));
    if (count >= 2) {
      if constexpr (usm) {
        return routines<T>::gemm_batch(&queue, QORV_COL_MAJOR, QORV_NOTRANS, QORV_NOTRANS, m, n, k, one, s, lda, stride,
                                       s, lda, stride, one, s, lda, stride, count, level_mode, deps, a_off, b_off,
                                       c_off);
      } else {
        return routines<T>::gemm_batch(&queue, QORV_COL_MAJOR, QORV_NOTRANS, QORV_NOTRANS, m, n, k, one, s, lda, stride,
                                       s, lda, stride, one, s, lda, stride, count, level_mode, a_off, b_off, c_off);
      }
    }
    if constexpr (usm) {
      return routines<T>::gemm(&queue, QORV_COL_MAJOR, QORV_NOTRANS, QORV_NOTRANS, m, n, k, one, s, lda, s, lda, one, s,
                               lda, level_mode, deps, a_off, b_off, c_off);
    } else {
      return routines<T>::gemm(&queue, QORV_COL_MAJOR, QORV_NOTRANS, QORV_NOTRANS, m, n, k, one, s, lda, s, lda, one, s,
                               lda, level_mode, a_off, b_off, c_off);
    }
  }
};

}  // namespace trtri_level

template <typename T, typename A>
sycl::event trtri_blas(sycl::queue& queue, bool upper, diag d, std::int64_t nb, std::int64_t n, A& a, std::int64_t lda,
                       std::int64_t offset, std::int64_t count, const std::vector<sycl::event>* deps) {
  const trtri_level::operations<T, A> op{
      queue, a, lda, n * (lda + 1), count, upper ? QORV_UPPER : QORV_LOWER, d == diag::unit ? QORV_UNIT : QORV_NONUNIT};
  // Block-relative (i, j) as an element index of the storage.
  const auto at = [&](std::int64_t i, std::int64_t j) { return offset + i + j * lda; };
  const std::vector<sycl::event> none;
  const T minus_one(-1);

  // The scaling solves chain in `solve`, the products in `update`, the completing solves in
  // `result`; each product also waits for the solve just issued and each completing solve for the
  // product just issued. Only the first solve sees the caller's events.
  sycl::event solve, update, result;
  for (std::int64_t g = 0; g < n; g += nb) {
    const std::int64_t jb = std::min(nb, n - g);
    const std::int64_t rest = n - g - jb;
    const std::vector<sycl::event>& first = g == 0 ? (deps != nullptr ? *deps : none) : std::vector<sycl::event>{solve};
    if (upper) {
      solve = op.trsm(QORV_LEFT, jb, rest, minus_one, at(g, g), at(g, g + jb), first);
      if (g == 0) continue;
      update = op.gemm(g, rest, jb, at(0, g), at(g, g + jb), at(0, g + jb), {solve, update});
      result = op.trsm(QORV_RIGHT, g, jb, T(1), at(g, g), at(0, g), {update, result});
    } else {
      solve = op.trsm(QORV_RIGHT, rest, jb, minus_one, at(g, g), at(g + jb, g), first);
      if (g == 0) continue;
      update = op.gemm(rest, g, jb, at(g + jb, g), at(g, 0), at(g + jb, 0), {solve, update});
      result = op.trsm(QORV_LEFT, jb, g, T(1), at(g, g), at(g, 0), {update, result});
    }
  }
  return result;
}

}  // namespace tavrin::qorv::gpu::internal
