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
// diagonal blocks, n * (lda + 1) elements apart. A level whose diagonal blocks already hold their
// inverses (count 1) multiplies by them where the others solve: the same operators, applied by
// triangular products, which the GPU BLAS runs nearer the rate of its general products.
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

#include <qorv/device_blas.hpp>

namespace tavrin::qorv::gpu::internal {
namespace trtri_level {

// The operations of one level on the matrix at a (S is T* or sycl::buffer<T, 1>): every operand
// lies in a's storage with leading dimension lda, its position given as elements past a; single
// forms for one block, strided batched forms for several. The buffer forms take no event lists: the
// runtime orders them by their accesses to the buffer.
template <typename T, typename S>
struct operations {
  sycl::queue& queue;
  lapack::internal::operand<S> a;
  std::int64_t lda;
  std::int64_t stride;
  std::int64_t count;
  qorv::uplo uplo;
  qorv::diag diag;

  // B := alpha * inv(A) * B (left) or alpha * B * inv(A) (right); B m x n.
  sycl::event trsm(qorv::side side, std::int64_t m, std::int64_t n, T alpha, std::int64_t a_off, std::int64_t b_off,
                   const std::vector<sycl::event>& deps) const {
    namespace blas3 = lapack::internal::device_blas;
    if (count < 2) {
      return blas3::trsm(queue, blas3::bit61_plan, side, uplo, qorv::transpose::nontrans, diag, m, n, alpha, a + a_off,
                         lda, a + b_off, lda, deps);
    }
    return blas3::trsm_batch(queue, blas3::bit61_plan, side, uplo, qorv::transpose::nontrans, diag, m, n, alpha,
                             a + a_off, lda, stride, a + b_off, lda, stride, count, deps);
  }

  // B := alpha * A * B (left) or alpha * B * A (right); B m x n. Single form only.
  sycl::event trmm(qorv::side side, std::int64_t m, std::int64_t n, T alpha, std::int64_t a_off, std::int64_t b_off,
                   const std::vector<sycl::event>& deps) const {
    namespace blas3 = lapack::internal::device_blas;
    return blas3::trmm(queue, blas3::bit61_plan, side, uplo, qorv::transpose::nontrans, diag, m, n, alpha, a + a_off,
                       lda, a + b_off, lda, deps);
  }

  // B := alpha * op(A_gg) * B or alpha * B * op(A_gg), op the inverse: a solve with the diagonal block as
  // it came in, or a product with the block that already holds its inverse.
  sycl::event apply_inverse(bool inverted, qorv::side side, std::int64_t m, std::int64_t n, T alpha,
                            std::int64_t a_off, std::int64_t b_off, const std::vector<sycl::event>& deps) const {
    return inverted ? trmm(side, m, n, alpha, a_off, b_off, deps) : trsm(side, m, n, alpha, a_off, b_off, deps);
  }

  // C := A * B + C; C m x n, A m x k.
  sycl::event gemm(std::int64_t m, std::int64_t n, std::int64_t k, std::int64_t a_off, std::int64_t b_off,
                   std::int64_t c_off, const std::vector<sycl::event>& deps) const {
    namespace blas3 = lapack::internal::device_blas;
    constexpr qorv::transpose nt = qorv::transpose::nontrans;
    if (count < 2) {
      return blas3::gemm(queue, blas3::bit61_plan, nt, nt, m, n, k, T(1), a + a_off, lda, a + b_off, lda, T(1),
                         a + c_off, lda, deps);
    }
    return blas3::gemm_batch(queue, blas3::bit61_plan, nt, nt, m, n, k, T(1), a + a_off, lda, stride, a + b_off, lda,
                             stride, T(1), a + c_off, lda, stride, count, deps);
  }
};

}  // namespace trtri_level

template <typename T, typename S>
sycl::event trtri_blas(sycl::queue& queue, bool upper, diag d, std::int64_t nb, std::int64_t n,
                       lapack::internal::operand<S> a, std::int64_t lda, std::int64_t count,
                       const std::vector<sycl::event>* deps, bool inverted) {
  const trtri_level::operations<T, S> op{
      queue, a, lda, n * (lda + 1), count, upper ? qorv::uplo::upper : qorv::uplo::lower, d};
  // Block-relative (i, j) as elements past a.
  const auto at = [&](std::int64_t i, std::int64_t j) { return i + j * lda; };
  const std::vector<sycl::event> none;
  const T minus_one(-1);

  // A scaling solve reads its diagonal block and writes its block row, which nothing before it at this level
  // touches: every solve waits for the caller's events alone. Each product reads what every solve before it
  // and the product before it wrote, so the products chain, each after its own solve (the first also after
  // the first solve). A completing solve writes its block column above the diagonal, which no later
  // operation reads: it waits for its product alone, and the last one for every completing solve, so that
  // its event covers the level. The last block has nothing right of it: no scaling solve and no product.
  const std::vector<sycl::event>& first = deps != nullptr ? *deps : none;
  sycl::event update, result;
  std::vector<sycl::event> results;
  for (std::int64_t g = 0; g < n; g += nb) {
    const std::int64_t jb = std::min(nb, n - g);
    const std::int64_t rest = n - g - jb;
    if (rest > 0) {
      const sycl::event solve =
          upper ? op.apply_inverse(inverted, qorv::side::left, jb, rest, minus_one, at(g, g), at(g, g + jb), first)
                : op.apply_inverse(inverted, qorv::side::right, rest, jb, minus_one, at(g, g), at(g + jb, g), first);
      if (g == 0) {
        update = solve;
        continue;
      }
      update = upper ? op.gemm(g, rest, jb, at(0, g), at(g, g + jb), at(0, g + jb), {solve, update})
                     : op.gemm(rest, g, jb, at(g + jb, g), at(g, 0), at(g + jb, 0), {solve, update});
    }
    if (rest == 0) results.push_back(update);
    const std::vector<sycl::event>& after = rest == 0 ? results : std::vector<sycl::event>{update};
    result = upper ? op.apply_inverse(inverted, qorv::side::right, g, jb, T(1), at(g, g), at(0, g), after)
                   : op.apply_inverse(inverted, qorv::side::left, jb, g, T(1), at(g, g), at(g, 0), after);
    results.push_back(result);
  }
  return result;
}

}  // namespace tavrin::qorv::gpu::internal
