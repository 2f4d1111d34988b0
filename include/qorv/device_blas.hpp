// The one device-BLAS adapter: level-3 GPU BLAS calls on operand handles (operand.hpp) with the
// public option enumerations. Every algorithm body of the library, the internal BLAS wrappers and
// the exported BLAS entries reach the sibling GPU BLAS through it, and nothing else names the
// sibling table (a test of the build checks it).
//
// A call starts after deps on USM and returns the sibling's event; on buffers deps is not passed
// (the runtime orders the call by its accesses) and the event is returned all the same. Every form
// but omatcopy_batch_group takes the call's device_blas_plan (include/qorv/plans/device_blas.hpp),
// built once at the front of the routine from its family's style and carried down by the routine's
// plan: the compute mode the call asks for and whether it is skipped (the LU family's dispatchers send
// CPU devices to the host LAPACK before any device call, and its wrappers stand aside there returning
// an empty event). omatcopy_batch_group, a copy with no compute mode, takes no plan: it is never
// skipped and hands the GPU BLAS's exceptions on as they are. The adapter asks the device nothing.
// Nothing is checked here: the GPU BLAS checks what it is given.
//
// The raw-OpenCL entries reach the GPU BLAS on OpenCL objects through the forms of `opencl` below;
// the host-copy variants reach the host BLAS through the adapter's host table (host_blas.hpp).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

#include <tavrin/qorv/exceptions.hpp>

#include <qorv_blas_cl.h>
#include <qorv_sycl_blas.hpp>
#include <sycl/sycl.hpp>
#include <tavrin/qorv/types.hpp>

#include <qorv/operand.hpp>
#include <qorv/plans/device_blas.hpp>
#include <qorv/types.hpp>

#include <qorv/sibling_blas.hpp>

namespace tavrin::qorv::lapack::internal::device_blas {

using ::tavrin::qorv::lapack::internal::device_blas_plan;

inline QORV_TRANSPOSE to_c(transpose t) {
  return t == transpose::nontrans ? QORV_NOTRANS : t == transpose::trans ? QORV_TRANS : QORV_CONJTRANS;
}
inline QORV_UPLO to_c(uplo u) { return u == uplo::lower ? QORV_LOWER : QORV_UPPER; }
inline QORV_SIDE to_c(side s) { return s == side::left ? QORV_LEFT : QORV_RIGHT; }
inline QORV_DIAG to_c(diag d) { return d == diag::nonunit ? QORV_NONUNIT : QORV_UNIT; }

// LAPACK-style option bytes, compared without regard to letter case; a byte that names no option
// takes the last meaning of its kind and is never rejected.
inline unsigned char option_letter(char c) { return static_cast<unsigned char>(c) & 0xDF; }
inline transpose transpose_of(char c) {
  const unsigned char l = option_letter(c);
  return l == 'N' ? transpose::nontrans : l == 'T' ? transpose::trans : transpose::conjtrans;
}
inline side side_of(char c) { return option_letter(c) == 'L' ? side::left : side::right; }
inline uplo uplo_of(char c) { return option_letter(c) == 'L' ? uplo::lower : uplo::upper; }
inline diag diag_of(char c) { return option_letter(c) == 'N' ? diag::nonunit : diag::unit; }

// A scalar as the memory model takes it: a value_or_pointer on USM, the value on buffers.
template <memory M, typename S>
auto scalar(S v) {
  if constexpr (M == memory::usm) {
    return ::tavrin::qorv::value_or_pointer<S>(v, nullptr);
  } else {
    return v;
  }
}

// Calls f(deps) on USM and f() on buffers, unless the call's plan skips it (a style that skips a CPU
// device, on one). The GPU BLAS reports arguments it
// refuses with std::invalid_argument; callers are promised the library's own exceptions.
template <memory M, typename F>
sycl::event call(const device_blas_plan& plan, const std::vector<sycl::event>& deps, F&& f) {
  if (plan.host_task) return sycl::event();
  try {
    if constexpr (M == memory::usm) {
      return f(deps);
    } else {
      return f();
    }
  } catch (const std::invalid_argument& e) {
    throw ::tavrin::qorv::lapack::invalid_argument("device BLAS", e.what(), 0);
  }
}

// The C-option forms, under the forms below and the exported BLAS entries: the option values as
// given (the GPU BLAS checks them), the plan's compute mode (these forms skip nothing), the deps on
// USM and none on buffers, and whatever the GPU BLAS throws left as it is.
template <typename T, typename SA, typename SB, typename SC, typename... Events>
sycl::event gemm_c(sycl::queue& q, const device_blas_plan& plan, QORV_TRANSPOSE ta, QORV_TRANSPOSE tb, std::int64_t m,
                   std::int64_t n, std::int64_t k, T alpha, operand<SA> a, std::int64_t lda, operand<SB> b,
                   std::int64_t ldb, T beta, operand<SC> c, std::int64_t ldc, const Events&... events) {
  constexpr memory M = operand<SC>::model;
  return adapter::sibling<T>::gemm(&q, QORV_COL_MAJOR, ta, tb, m, n, k, scalar<M>(alpha), a.handle(), lda, b.handle(),
                                   ldb, scalar<M>(beta), c.handle(), ldc, plan.mode, events..., a.offset, b.offset,
                                   c.offset);
}
template <adapter::triangular Op, typename T, typename SA, typename SB, typename... Events>
sycl::event trxm_c(sycl::queue& q, const device_blas_plan& plan, QORV_SIDE sd, QORV_UPLO ul, QORV_TRANSPOSE tr,
                   QORV_DIAG dg, std::int64_t m, std::int64_t n, T alpha, operand<SA> a, std::int64_t lda,
                   operand<SB> b, std::int64_t ldb, const Events&... events) {
  constexpr memory M = operand<SB>::model;
  return adapter::sibling_trxm<Op, T>(&q, QORV_COL_MAJOR, sd, ul, tr, dg, m, n, scalar<M>(alpha), a.handle(), lda,
                                      b.handle(), ldb, plan.mode, events..., a.offset, b.offset);
}
template <typename T, typename SA, typename SB, typename... Events>
sycl::event trsm_batch_c(sycl::queue& q, const device_blas_plan& plan, QORV_SIDE sd, QORV_UPLO ul, QORV_TRANSPOSE tr,
                         QORV_DIAG dg, std::int64_t m, std::int64_t n, T alpha, operand<SA> a, std::int64_t lda,
                         std::int64_t stride_a, operand<SB> b, std::int64_t ldb, std::int64_t stride_b,
                         std::int64_t count, const Events&... events) {
  constexpr memory M = operand<SB>::model;
  return adapter::sibling<T>::trsm_batch(&q, QORV_COL_MAJOR, sd, ul, tr, dg, m, n, scalar<M>(alpha), a.handle(), lda,
                                         stride_a, b.handle(), ldb, stride_b, count, plan.mode, events..., a.offset,
                                         b.offset);
}

// C := alpha * op(A) * op(B) + beta * C; C m x n, k the inner dimension.
template <typename T, typename SA, typename SB, typename SC>
sycl::event gemm(sycl::queue& q, const device_blas_plan& plan, transpose ta, transpose tb, std::int64_t m,
                 std::int64_t n, std::int64_t k, T alpha, operand<SA> a, std::int64_t lda, operand<SB> b,
                 std::int64_t ldb, T beta, operand<SC> c, std::int64_t ldc, const std::vector<sycl::event>& deps = {}) {
  constexpr memory M = operand<SC>::model;
  return call<M>(plan, deps, [&](const auto&... events) {
    return gemm_c<T>(q, plan, to_c(ta), to_c(tb), m, n, k, alpha, a, lda, b, ldb, beta, c, ldc, events...);
  });
}

// gemm on each matrix l < count of strided batches (X_l starts stride_x elements after X_l-1).
template <typename T, typename SA, typename SB, typename SC>
sycl::event gemm_batch(sycl::queue& q, const device_blas_plan& plan, transpose ta, transpose tb, std::int64_t m,
                       std::int64_t n, std::int64_t k, T alpha, operand<SA> a, std::int64_t lda, std::int64_t stride_a,
                       operand<SB> b, std::int64_t ldb, std::int64_t stride_b, T beta, operand<SC> c, std::int64_t ldc,
                       std::int64_t stride_c, std::int64_t count, const std::vector<sycl::event>& deps = {}) {
  constexpr memory M = operand<SC>::model;
  return call<M>(plan, deps, [&](const auto&... events) {
    return adapter::sibling<T>::gemm_batch(&q, QORV_COL_MAJOR, to_c(ta), to_c(tb), m, n, k, scalar<M>(alpha),
                                           a.handle(), lda, stride_a, b.handle(), ldb, stride_b, scalar<M>(beta),
                                           c.handle(), ldc, stride_c, count, plan.mode, events..., a.offset, b.offset,
                                           c.offset);
  });
}

// The triangular operation with A on B (m x n): solve, B := alpha * op(A)^-1 * B (left) or
// alpha * B * op(A)^-1 (right); multiply, the same with op(A) in place of its inverse.
using adapter::triangular;
template <triangular Op, typename T, typename SA, typename SB>
sycl::event trxm(sycl::queue& q, const device_blas_plan& plan, side sd, uplo ul, transpose tr, diag dg, std::int64_t m,
                 std::int64_t n, T alpha, operand<SA> a, std::int64_t lda, operand<SB> b, std::int64_t ldb,
                 const std::vector<sycl::event>& deps = {}) {
  constexpr memory M = operand<SB>::model;
  return call<M>(plan, deps, [&](const auto&... events) {
    return trxm_c<Op, T>(q, plan, to_c(sd), to_c(ul), to_c(tr), to_c(dg), m, n, alpha, a, lda, b, ldb, events...);
  });
}
template <typename T, typename SA, typename SB, typename... Rest>
sycl::event trsm(sycl::queue& q, const device_blas_plan& plan, side sd, uplo ul, transpose tr, diag dg, std::int64_t m,
                 std::int64_t n, T alpha, operand<SA> a, std::int64_t lda, operand<SB> b, std::int64_t ldb,
                 const Rest&... deps) {
  return trxm<triangular::solve, T>(q, plan, sd, ul, tr, dg, m, n, alpha, a, lda, b, ldb, deps...);
}
template <typename T, typename SA, typename SB, typename... Rest>
sycl::event trmm(sycl::queue& q, const device_blas_plan& plan, side sd, uplo ul, transpose tr, diag dg, std::int64_t m,
                 std::int64_t n, T alpha, operand<SA> a, std::int64_t lda, operand<SB> b, std::int64_t ldb,
                 const Rest&... deps) {
  return trxm<triangular::multiply, T>(q, plan, sd, ul, tr, dg, m, n, alpha, a, lda, b, ldb, deps...);
}

// trsm on each matrix l < count of strided batches.
template <typename T, typename SA, typename SB>
sycl::event trsm_batch(sycl::queue& q, const device_blas_plan& plan, side sd, uplo ul, transpose tr, diag dg,
                       std::int64_t m, std::int64_t n, T alpha, operand<SA> a, std::int64_t lda, std::int64_t stride_a,
                       operand<SB> b, std::int64_t ldb, std::int64_t stride_b, std::int64_t count,
                       const std::vector<sycl::event>& deps = {}) {
  constexpr memory M = operand<SB>::model;
  return call<M>(plan, deps, [&](const auto&... events) {
    return trsm_batch_c<T>(q, plan, to_c(sd), to_c(ul), to_c(tr), to_c(dg), m, n, alpha, a, lda, stride_a, b, ldb,
                           stride_b, count, events...);
  });
}

// B_l := alpha * op(A_l) for each matrix l < count of strided batches. A copy asks for no compute
// mode (the plan's is not passed); the plan says whether it is skipped.
template <typename T, typename SA, typename SB>
sycl::event omatcopy_batch(sycl::queue& q, const device_blas_plan& plan, transpose tr, std::int64_t m, std::int64_t n,
                           T alpha, operand<SA> a, std::int64_t lda, std::int64_t stride_a, operand<SB> b,
                           std::int64_t ldb, std::int64_t stride_b, std::int64_t count,
                           const std::vector<sycl::event>& deps = {}) {
  constexpr memory M = operand<SB>::model;
  return call<M>(plan, deps, [&](const auto&... events) {
    return adapter::sibling<T>::omatcopy_batch(&q, QORV_COL_MAJOR, to_c(tr), m, n, scalar<M>(alpha), a.handle(), lda,
                                               stride_a, b.handle(), ldb, stride_b, count, events..., a.offset,
                                               b.offset);
  });
}

// The grouped forms (USM only): group g holds group_sizes[g] consecutive entries of the pointer
// arrays; the per-group options are 32-bit enumeration values (QORV_LEFT, ...), one per group. The
// sibling copies every array when called.
template <typename T, typename I>
sycl::event trsm_batch_group(sycl::queue& q, const device_blas_plan& plan, const std::int32_t* sd,
                             const std::int32_t* ul, const std::int32_t* tr, const std::int32_t* dg, const I* m,
                             const I* n, const T* alpha, const T* const* a, const I* lda, T* const* b, const I* ldb,
                             I group_count, const I* group_sizes, const std::vector<sycl::event>& deps) {
  return call<memory::usm>(plan, deps, [&](const auto& events) {
    return adapter::sibling<T>::trsm_batch(&q, QORV_COL_MAJOR, sd, ul, tr, dg, m, n, alpha, a, lda, b, ldb, group_count,
                                           group_sizes, plan.mode, events, QORV_API_ARGS_HOST, true);
  });
}
template <typename T, typename I>
sycl::event omatcopy_batch_group(sycl::queue& q, const std::int32_t* tr, const I* m, const I* n, const T* alpha,
                                 const T* const* a, const I* lda, T* const* b, const I* ldb, I group_count,
                                 const I* group_sizes, const std::vector<sycl::event>& deps) {
  return adapter::sibling<T>::omatcopy_batch(&q, QORV_COL_MAJOR, tr, m, n, alpha, a, lda, b, ldb, group_count,
                                             group_sizes, deps, QORV_API_ARGS_HOST, true);
}

// The uplo triangle of C := alpha * op(A) * op(A)^H + beta * C (syrk for the real types, herk for
// the complex ones); C n x n, k the inner dimension.
template <typename T, typename SA, typename SC>
sycl::event rank_k(sycl::queue& q, const device_blas_plan& plan, uplo ul, transpose tr, std::int64_t n, std::int64_t k,
                   real_t<T> alpha, operand<SA> a, std::int64_t lda, real_t<T> beta, operand<SC> c, std::int64_t ldc,
                   const std::vector<sycl::event>& deps = {}) {
  constexpr memory M = operand<SC>::model;
  return call<M>(plan, deps, [&](const auto&... events) {
    return adapter::sibling<T>::rank_k(&q, QORV_COL_MAJOR, to_c(ul), to_c(tr), n, k, scalar<M>(alpha), a.handle(), lda,
                                       scalar<M>(beta), c.handle(), ldc, plan.mode, events..., a.offset, c.offset);
  });
}

// C := alpha * A * B + beta * C (left) or alpha * B * A + beta * C with A symmetric (symm, real
// types) or Hermitian (hemm, complex types).
template <typename T, typename SA, typename SB, typename SC>
sycl::event symmetric_mm(sycl::queue& q, const device_blas_plan& plan, side sd, uplo ul, std::int64_t m, std::int64_t n,
                         T alpha, operand<SA> a, std::int64_t lda, operand<SB> b, std::int64_t ldb, T beta,
                         operand<SC> c, std::int64_t ldc, const std::vector<sycl::event>& deps = {}) {
  constexpr memory M = operand<SC>::model;
  return call<M>(plan, deps, [&](const auto&... events) {
    return adapter::sibling<T>::symmetric_mm(&q, QORV_COL_MAJOR, to_c(sd), to_c(ul), m, n, scalar<M>(alpha), a.handle(),
                                             lda, b.handle(), ldb, scalar<M>(beta), c.handle(), ldc, plan.mode,
                                             events..., a.offset, b.offset, c.offset);
  });
}

// The uplo triangle of C := alpha * op(A) * op(B)^H + conj(alpha) * op(B) * op(A)^H + beta * C
// (syr2k for the real types, her2k with a real beta B for the complex ones).
template <typename T, typename B, typename SA, typename SB, typename SC>
sycl::event rank_2k(sycl::queue& q, const device_blas_plan& plan, uplo ul, transpose tr, std::int64_t n, std::int64_t k,
                    T alpha, operand<SA> a, std::int64_t lda, operand<SB> b, std::int64_t ldb, B beta, operand<SC> c,
                    std::int64_t ldc, const std::vector<sycl::event>& deps = {}) {
  constexpr memory M = operand<SC>::model;
  return call<M>(plan, deps, [&](const auto&... events) {
    return adapter::sibling<T>::rank_2k(&q, QORV_COL_MAJOR, to_c(ul), to_c(tr), n, k, scalar<M>(alpha), a.handle(), lda,
                                        b.handle(), ldb, scalar<M>(beta), c.handle(), ldc, plan.mode, events...,
                                        a.offset, b.offset, c.offset);
  });
}

// The forms on raw OpenCL objects (qorv_blas_cl.h): a handle bound to the caller's queue, the option
// values as given, the scalars by address, each buffer with its offset in elements, and the caller's
// num_events, wait_list and event last; the GPU BLAS's status is returned as it is.
namespace opencl {
template <typename T, typename... Args>
int gemm(Args&&... args) {
  return adapter::cl_sibling<T>::gemm(std::forward<Args>(args)...);
}
template <adapter::triangular Op, typename T, typename... Args>
int trxm(Args&&... args) {
  if constexpr (Op == adapter::triangular::multiply)
    return adapter::cl_sibling<T>::trmm(std::forward<Args>(args)...);
  else
    return adapter::cl_sibling<T>::trsm(std::forward<Args>(args)...);
}
// Both batches start at the start of their buffers (the form takes no offsets).
template <typename T, typename... Args>
int trsm_batch_strided(Args&&... args) {
  return adapter::cl_sibling<T>::trsm_batch_strided(std::forward<Args>(args)...);
}
}  // namespace opencl

}  // namespace tavrin::qorv::lapack::internal::device_blas
