// The GPU BLAS calls of the blocked Cholesky factorization, triangular inverse and triangle
// product, whose operands all live in one matrix handle A (T* or sycl::buffer<T, 1>) with one
// leading dimension lda, each at its own element offset. Every call asks for bit 61 alone as its
// compute mode. USM calls start after deps; buffer calls take no event list (the runtime orders
// them by their accesses to the buffer). Each returns the call's event.
#pragma once

#include <cstdint>
#include <type_traits>
#include <vector>

#include <qorv_sycl_blas.hpp>
#include <sycl/sycl.hpp>

#include <qorv/types.hpp>

#include "../internal/blas/sibling.hpp"

namespace tavrin::qorv::gpu::internal::one_matrix {

template <typename T>
using routines = lapack::internal::adapter::sibling<T>;
using lapack::internal::adapter::bit61_compute_mode;

// The handle as the GPU BLAS takes it: the USM pointer itself, or the buffer's address.
template <typename T>
T* handle(T* a) {
  return a;
}
template <typename T>
sycl::buffer<T, 1>* handle(sycl::buffer<T, 1>& a) {
  return &a;
}

// A scalar as the memory model of A takes it: a value_or_pointer on USM, the value on buffers.
template <typename A, typename S>
auto scalar(S v) {
  if constexpr (std::is_pointer_v<A>) {
    return value_or_pointer<S>(v);
  } else {
    return v;
  }
}

// Calls f(deps) on USM and f() on buffers.
template <typename A, typename F>
sycl::event ordered(const std::vector<sycl::event>& deps, F&& f) {
  if constexpr (std::is_pointer_v<A>) {
    return f(deps);
  } else {
    return f();
  }
}

// The triangular operation with A: solve, B := alpha * op(A)^-1 * B (left) or alpha * B * op(A)^-1
// (right); multiply, the same with op(A) in place of its inverse. B m x n.
using lapack::internal::adapter::triangular;
constexpr triangular solve = triangular::solve;
constexpr triangular multiply = triangular::multiply;
template <triangular Op, typename T, typename A>
sycl::event trxm(sycl::queue& q, QORV_SIDE side, QORV_UPLO uplo, QORV_TRANSPOSE trans, QORV_DIAG diag, std::int64_t m,
                 std::int64_t n, T alpha, A& a, std::int64_t lda, std::int64_t a_off, std::int64_t b_off,
                 const std::vector<sycl::event>& deps) {
  const auto s = handle(a);
  return ordered<A>(deps, [&](const auto&... events) {
    return lapack::internal::adapter::sibling_trxm<Op, T>(&q, QORV_COL_MAJOR, side, uplo, trans, diag, m, n,
                                                          scalar<A>(alpha), s, lda, s, lda, bit61_compute_mode,
                                                          events..., a_off, b_off);
  });
}

// C := alpha * op(A) * op(B) + beta * C; C m x n, k the inner dimension.
template <typename T, typename A>
sycl::event gemm(sycl::queue& q, QORV_TRANSPOSE ta, QORV_TRANSPOSE tb, std::int64_t m, std::int64_t n, std::int64_t k,
                 T alpha, T beta, A& a, std::int64_t lda, std::int64_t a_off, std::int64_t b_off, std::int64_t c_off,
                 const std::vector<sycl::event>& deps) {
  const auto s = handle(a);
  return ordered<A>(deps, [&](const auto&... events) {
    return routines<T>::gemm(&q, QORV_COL_MAJOR, ta, tb, m, n, k, scalar<A>(alpha), s, lda, s, lda, scalar<A>(beta), s,
                             lda, bit61_compute_mode, events..., a_off, b_off, c_off);
  });
}

// The uplo triangle of C := alpha * op(A) * op(A)^H + beta * C (syrk for the real types, herk for
// the complex ones); C n x n, k the inner dimension.
template <typename T, typename A>
sycl::event rank_k(sycl::queue& q, QORV_UPLO uplo, QORV_TRANSPOSE trans, std::int64_t n, std::int64_t k,
                   lapack::real_t<T> alpha, lapack::real_t<T> beta, A& a, std::int64_t lda, std::int64_t a_off,
                   std::int64_t c_off, const std::vector<sycl::event>& deps) {
  const auto s = handle(a);
  return ordered<A>(deps, [&](const auto&... events) {
    return routines<T>::rank_k(&q, QORV_COL_MAJOR, uplo, trans, n, k, scalar<A>(alpha), s, lda, scalar<A>(beta), s,
                               lda, bit61_compute_mode, events..., a_off, c_off);
  });
}

}  // namespace tavrin::qorv::gpu::internal::one_matrix
