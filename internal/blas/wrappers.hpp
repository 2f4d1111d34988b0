// Bodies of the internal GPU BLAS wrappers declared in <qorv/blas_wrappers.hpp>, and the macros with
// which each per-type source instantiates one of them.
#pragma once

#include <cstdint>
#include <vector>

#include <qorv/blas_wrappers.hpp>
#include <qorv/device_blas.hpp>
#include <qorv/types.hpp>
#include <qorv_sycl_blas.hpp>
#include <sycl/sycl.hpp>


namespace tavrin::qorv::lapack::internal {

// The char-option wrappers are the device-BLAS adapter with LAPACK's option letters. The planned form
// hands the call and the plan its caller carries to the adapter; the form without a plan is the front
// of its one call: it builds the call's plan under the LU family's style there and enters the planned
// form. The library's own bodies call the planned forms, or the adapter, with their routine's plan.
using device_blas::diag_of;
using device_blas::lu_style;
using device_blas::side_of;
using device_blas::transpose_of;
using device_blas::uplo_of;

namespace usm {

// Computes C = alpha*op(A)*op(B) + beta*C, with op(A) m by k, op(B) k by n and C m by n. Leading
// dimensions follow the stored shape, not op: with m = 3, k = 5 and transa 'T', a holds 5 by 3 and
// lda must be at least 5. There are no offset parameters, so the caller advances the pointers
// itself.
template <typename T, typename I, typename R>
sycl::event gemm(const device_blas_plan& plan, sycl::queue& queue, char transa, char transb, I m, I n, I k, T alpha,
                 const T* a, I lda, const T* b, I ldb, T beta, T* c, I ldc, const std::vector<sycl::event>& deps) {
  // The adapter takes the queue before the plan, the reverse of this signature. The event must
  // reach the caller: the runtime does not track accesses to USM, so later work on c has to wait
  // on it or name it in its own deps.
  return device_blas::gemm(queue, plan, transpose_of(transa), transpose_of(transb), m, n, k, alpha, operand(a), lda,
                           operand(b), ldb, beta, operand(c), ldc, deps);
}
// The first argument picks the overload: a queue here, a plan in the form above. R appears in no
// parameter, so it cannot be deduced and callers have to write the template arguments out.
template <typename T, typename I, typename R>
sycl::event gemm(sycl::queue& queue, char transa, char transb, I m, I n, I k, T alpha, const T* a, I lda, const T* b,
                 I ldb, T beta, T* c, I ldc, const std::vector<sycl::event>& deps) {
  // The plan is a temporary that lives until this return statement ends. That covers the whole
  // planned call but not the device work it starts, so nothing that runs later may refer to the
  // plan.
  return gemm<T, I, R>(device_blas_plan(queue, lu_style), queue, transa, transb, m, n, k, alpha, a, lda, b, ldb, beta,
                       c, ldc, deps);
}

// Runs batch_size products that share sizes, options, alpha and beta. Product i finds its matrices
// i strides past the base pointers, counted in elements. For C of 4 by 3 with ldc = 4 one matrix
// spans 12 elements, so a stride_c below 12 would make neighbouring outputs overlap.
template <typename T, typename I, typename R>
sycl::event gemm_batch_strided(const device_blas_plan& plan, sycl::queue& queue, char transa, char transb, I m, I n,
                               I k, T alpha, const T* a, I lda, I stride_a, const T* b, I ldb, I stride_b, T beta, T* c,
                               I ldc, I stride_c, I batch_size, const std::vector<sycl::event>& deps) {
  // Each stride follows its leading dimension, and all of them have type I. Swapping two compiles
  // without complaint, so the order has to be kept by hand.
  return device_blas::gemm_batch(queue, plan, transpose_of(transa), transpose_of(transb), m, n, k, alpha, operand(a),
                                 lda, stride_a, operand(b), ldb, stride_b, beta, operand(c), ldc, stride_c, batch_size,
                                 deps);
}
// Builds one plan for the whole batch: with batch_size = 100, the hundred products go down in a
// single adapter call under that plan, where a loop over the planless gemm would build a hundred.
template <typename T, typename I, typename R>
sycl::event gemm_batch_strided(sycl::queue& queue, char transa, char transb, I m, I n, I k, T alpha, const T* a, I lda,
                               I stride_a, const T* b, I ldb, I stride_b, T beta, T* c, I ldc, I stride_c, I batch_size,
                               const std::vector<sycl::event>& deps) {
  return gemm_batch_strided<T, I, R>(device_blas_plan(queue, lu_style), queue, transa, transb, m, n, k, alpha, a, lda,
                                     stride_a, b, ldb, stride_b, beta, c, ldc, stride_c, batch_size, deps);
}

// Solves op(A)*X = alpha*B for side 'L' or X*op(A) = alpha*B for side 'R' and writes X over B,
// which is why b is not const. A is square, of order m on the left and n on the right: with m = 4
// and n = 2, a is 4 by 4 or 2 by 2.
template <typename T, typename I, typename R>
sycl::event trsm(const device_blas_plan& plan, sycl::queue& queue, char side, char uplo, char trans, char diag, I m,
                 I n, T alpha, const T* a, I lda, T* b, I ldb, const std::vector<sycl::event>& deps) {
  // The four options arrive as plain char, so the compiler cannot catch two letters passed in the
  // wrong order. The order is BLAS's own: side, uplo, trans, diag.
  return device_blas::trsm(queue, plan, side_of(side), uplo_of(uplo), transpose_of(trans), diag_of(diag), m, n, alpha,
                           operand(a), lda, operand(b), ldb, deps);
}
// Builds a new plan on each call. A routine that solves once per panel does better to carry its
// own plan and use the form above, which also lets it choose a style other than lu_style.
template <typename T, typename I, typename R>
sycl::event trsm(sycl::queue& queue, char side, char uplo, char trans, char diag, I m, I n, T alpha, const T* a, I lda,
                 T* b, I ldb, const std::vector<sycl::event>& deps) {
  return trsm<T, I, R>(device_blas_plan(queue, lu_style), queue, side, uplo, trans, diag, m, n, alpha, a, lda, b, ldb,
                       deps);
}

// Forms B = alpha*op(A)*B for side 'L' or B = alpha*B*op(A) for side 'R', in place. The parameters
// match those of trsm one for one, so a call to the wrong one of the two still compiles.
template <typename T, typename I, typename R>
sycl::event trmm(const device_blas_plan& plan, sycl::queue& queue, char side, char uplo, char trans, char diag, I m,
                 I n, T alpha, const T* a, I lda, T* b, I ldb, const std::vector<sycl::event>& deps) {
  // By BLAS convention, diag 'U' takes the diagonal of a as ones without reading it, and the
  // triangle opposite uplo is not read either. This lets a unit lower factor share one array with
  // an upper factor.
  return device_blas::trmm(queue, plan, side_of(side), uplo_of(uplo), transpose_of(trans), diag_of(diag), m, n, alpha,
                           operand(a), lda, operand(b), ldb, deps);
}
// Adds the plan and nothing else: deps go down unchanged, and the event returned is the one the
// planned form gives.
template <typename T, typename I, typename R>
sycl::event trmm(sycl::queue& queue, char side, char uplo, char trans, char diag, I m, I n, T alpha, const T* a, I lda,
                 T* b, I ldb, const std::vector<sycl::event>& deps) {
  return trmm<T, I, R>(device_blas_plan(queue, lu_style), queue, side, uplo, trans, diag, m, n, alpha, a, lda, b, ldb,
                       deps);
}

// Forms C = alpha*A*B + beta*C for side 'L' or C = alpha*B*A + beta*C for side 'R', where A has
// order m or n respectively and is given by its uplo triangle. The planned hemm forwards to this
// function, so a change here reaches the Hermitian product too.
template <typename T, typename I, typename R>
sycl::event symm(const device_blas_plan& plan, sycl::queue& queue, char side, char uplo, I m, I n, T alpha, const T* a,
                 I lda, const T* b, I ldb, T beta, T* c, I ldc, const std::vector<sycl::event>& deps) {
  // Nothing in this call says symmetric or Hermitian; the element type is all the adapter has to
  // go by. For a given T, symm and hemm therefore do the same thing.
  return device_blas::symmetric_mm(queue, plan, side_of(side), uplo_of(uplo), m, n, alpha, operand(a), lda, operand(b),
                                   ldb, beta, operand(c), ldc, deps);
}
// R has no part in the argument list here either; it is written out in the forwarding call because
// deduction cannot supply it.
template <typename T, typename I, typename R>
sycl::event symm(sycl::queue& queue, char side, char uplo, I m, I n, T alpha, const T* a, I lda, const T* b, I ldb,
                 T beta, T* c, I ldc, const std::vector<sycl::event>& deps) {
  return symm<T, I, R>(device_blas_plan(queue, lu_style), queue, side, uplo, m, n, alpha, a, lda, b, ldb, beta, c, ldc,
                       deps);
}

// Hermitian counterpart of symm, with the same shapes: A is of order m for side 'L' and n for side
// 'R', while B and C are m by n. Here beta has type T, whereas her2k takes it as R.
template <typename T, typename I, typename R>
sycl::event hemm(const device_blas_plan& plan, sycl::queue& queue, char side, char uplo, I m, I n, T alpha, const T* a,
                 I lda, const T* b, I ldb, T beta, T* c, I ldc, const std::vector<sycl::event>& deps) {
  // The option letters go on undecoded, as symm takes char and does the decoding itself. The
  // caller's plan is handed on too, so no second one is built.
  return symm<T, I, R>(plan, queue, side, uplo, m, n, alpha, a, lda, b, ldb, beta, c, ldc, deps);
}
// Takes two steps to the adapter, through the planned hemm and then the planned symm. The single
// plan made here serves both.
template <typename T, typename I, typename R>
sycl::event hemm(sycl::queue& queue, char side, char uplo, I m, I n, T alpha, const T* a, I lda, const T* b, I ldb,
                 T beta, T* c, I ldc, const std::vector<sycl::event>& deps) {
  return hemm<T, I, R>(device_blas_plan(queue, lu_style), queue, side, uplo, m, n, alpha, a, lda, b, ldb, beta, c, ldc,
                       deps);
}

// Forms C = alpha*A*B^T + alpha*B*A^T + beta*C for trans 'N', where A and B are n by k; when
// transposed they are k by n. With n = 6 and k = 2, lda and ldb must be at least 6 for 'N' but
// only 2 for 'T'. C is n by n, and by BLAS convention just its uplo triangle is updated.
template <typename T, typename I, typename R>
sycl::event syr2k(const device_blas_plan& plan, sycl::queue& queue, char uplo, char trans, I n, I k, T alpha,
                  const T* a, I lda, const T* b, I ldb, T beta, T* c, I ldc, const std::vector<sycl::event>& deps) {
  // Here uplo names a triangle of the output c, whereas in symm, trmm and trsm it names a triangle
  // of the input a.
  return device_blas::rank_2k(queue, plan, uplo_of(uplo), transpose_of(trans), n, k, alpha, operand(a), lda, operand(b),
                              ldb, beta, operand(c), ldc, deps);
}
// Two sizes are enough, since C is square: n is its order and k the inner dimension. Both have
// type I, so swapping them compiles.
template <typename T, typename I, typename R>
sycl::event syr2k(sycl::queue& queue, char uplo, char trans, I n, I k, T alpha, const T* a, I lda, const T* b, I ldb,
                  T beta, T* c, I ldc, const std::vector<sycl::event>& deps) {
  return syr2k<T, I, R>(device_blas_plan(queue, lu_style), queue, uplo, trans, n, k, alpha, a, lda, b, ldb, beta, c,
                        ldc, deps);
}

// Forms C = alpha*A*B^H + conj(alpha)*B*A^H + beta*C for trans 'N'. The two products are each
// other's conjugate transpose, so their sum is Hermitian; beta has type R because a beta with an
// imaginary part would spoil that in the beta*C term.
template <typename T, typename I, typename R>
sycl::event her2k(const device_blas_plan& plan, sycl::queue& queue, char uplo, char trans, I n, I k, T alpha,
                  const T* a, I lda, const T* b, I ldb, R beta, T* c, I ldc, const std::vector<sycl::event>& deps) {
  // Calls the same rank_2k as syr2k, with beta as R instead of T. When T and R differ, that type
  // is the one difference between the two calls, so converting beta to T here would erase it.
  return device_blas::rank_2k(queue, plan, uplo_of(uplo), transpose_of(trans), n, k, alpha, operand(a), lda, operand(b),
                              ldb, beta, operand(c), ldc, deps);
}
// R is the type of beta here, so it does show in the signature, unlike in gemm or trsm.
template <typename T, typename I, typename R>
sycl::event her2k(sycl::queue& queue, char uplo, char trans, I n, I k, T alpha, const T* a, I lda, const T* b, I ldb,
                  R beta, T* c, I ldc, const std::vector<sycl::event>& deps) {
  return her2k<T, I, R>(device_blas_plan(queue, lu_style), queue, uplo, trans, n, k, alpha, a, lda, b, ldb, beta, c,
                        ldc, deps);
}

}  // namespace usm

namespace buf {

// The GPU BLAS's event is dropped: buffer callers are ordered by the runtime's tracking of accesses.

template <typename T, typename I, typename R>
void gemm(const device_blas_plan& plan, sycl::queue& queue, char transa, char transb, I m, I n, I k, T alpha,
          const sycl::buffer<T, 1>& a, I a_offset, I lda, const sycl::buffer<T, 1>& b, I b_offset, I ldb, T beta,
          sycl::buffer<T, 1>& c, I c_offset, I ldc) {
  // A buffer cannot be advanced like a pointer, so operand pairs it with its offset, counted in
  // elements of T. The call carries no deps, in contrast to the USM form.
  device_blas::gemm(queue, plan, transpose_of(transa), transpose_of(transb), m, n, k, alpha, operand(a, a_offset), lda,
                    operand(b, b_offset), ldb, beta, operand(c, c_offset), ldc);
}
// Returns nothing to wait on. A caller that needs the result on the host opens a host accessor to
// c, which by SYCL's rules blocks until pending writes to the buffer are done.
template <typename T, typename I, typename R>
void gemm(sycl::queue& queue, char transa, char transb, I m, I n, I k, T alpha, const sycl::buffer<T, 1>& a, I a_offset,
          I lda, const sycl::buffer<T, 1>& b, I b_offset, I ldb, T beta, sycl::buffer<T, 1>& c, I c_offset, I ldc) {
  // As in the USM forms, the temporary plan ends with this statement, so it covers the submission
  // and not the device work.
  gemm<T, I, R>(device_blas_plan(queue, lu_style), queue, transa, transb, m, n, k, alpha, a, a_offset, lda, b, b_offset,
                ldb, beta, c, c_offset, ldc);
}

// The offset locates the first matrix and the stride steps from there: with a_offset = 10 and
// stride_a = 100, the third matrix of the batch starts at element 210. The buffer must reach to
// the end of the last matrix.
template <typename T, typename I, typename R>
void gemm_batch_strided(const device_blas_plan& plan, sycl::queue& queue, char transa, char transb, I m, I n, I k,
                        T alpha, const sycl::buffer<T, 1>& a, I a_offset, I lda, I stride_a,
                        const sycl::buffer<T, 1>& b, I b_offset, I ldb, I stride_b, T beta, sycl::buffer<T, 1>& c,
                        I c_offset, I ldc, I stride_c, I batch_size) {
  // The offset goes inside operand, while leading dimension and stride stay separate arguments, so
  // the rest of the list keeps the order of the USM call.
  device_blas::gemm_batch(queue, plan, transpose_of(transa), transpose_of(transb), m, n, k, alpha, operand(a, a_offset),
                          lda, stride_a, operand(b, b_offset), ldb, stride_b, beta, operand(c, c_offset), ldc, stride_c,
                          batch_size);
}
// One plan covers the batch here as well. For each matrix the arguments run buffer, offset,
// leading dimension, stride; the last three share type I, so a mix-up compiles.
template <typename T, typename I, typename R>
void gemm_batch_strided(sycl::queue& queue, char transa, char transb, I m, I n, I k, T alpha,
                        const sycl::buffer<T, 1>& a, I a_offset, I lda, I stride_a, const sycl::buffer<T, 1>& b,
                        I b_offset, I ldb, I stride_b, T beta, sycl::buffer<T, 1>& c, I c_offset, I ldc, I stride_c,
                        I batch_size) {
  gemm_batch_strided<T, I, R>(device_blas_plan(queue, lu_style), queue, transa, transb, m, n, k, alpha, a, a_offset,
                              lda, stride_a, b, b_offset, ldb, stride_b, beta, c, c_offset, ldc, stride_c, batch_size);
}

// Buffer form of the in-place solve: b is taken by non-const reference since the solution replaces
// its contents from b_offset on, while a is const and only an input. BLAS makes no test for a
// singular A, so the caller has to rule out zeros on a non-unit diagonal.
template <typename T, typename I, typename R>
void trsm(const device_blas_plan& plan, sycl::queue& queue, char side, char uplo, char trans, char diag, I m, I n,
          T alpha, const sycl::buffer<T, 1>& a, I a_offset, I lda, sycl::buffer<T, 1>& b, I b_offset, I ldb) {
  device_blas::trsm(queue, plan, side_of(side), uplo_of(uplo), transpose_of(trans), diag_of(diag), m, n, alpha,
                    operand(a, a_offset), lda, operand(b, b_offset), ldb);
}
// A following call that uses b needs no event from this one: both name the same buffer, and the
// runtime orders them by that.
template <typename T, typename I, typename R>
void trsm(sycl::queue& queue, char side, char uplo, char trans, char diag, I m, I n, T alpha,
          const sycl::buffer<T, 1>& a, I a_offset, I lda, sycl::buffer<T, 1>& b, I b_offset, I ldb) {
  trsm<T, I, R>(device_blas_plan(queue, lu_style), queue, side, uplo, trans, diag, m, n, alpha, a, a_offset, lda, b,
                b_offset, ldb);
}

// The in-place product on buffers. With side 'R', m = 5 and n = 3, a is the 3 by 3 triangle that
// starts at a_offset and b the 5 by 3 matrix that starts at b_offset. Both may be blocks of one
// larger matrix, each with its own offset into the same buffer.
template <typename T, typename I, typename R>
void trmm(const device_blas_plan& plan, sycl::queue& queue, char side, char uplo, char trans, char diag, I m, I n,
          T alpha, const sycl::buffer<T, 1>& a, I a_offset, I lda, sycl::buffer<T, 1>& b, I b_offset, I ldb) {
  // Differs from the buffer trsm in the adapter function called and in nothing else, so a change
  // to the argument list belongs in both.
  device_blas::trmm(queue, plan, side_of(side), uplo_of(uplo), transpose_of(trans), diag_of(diag), m, n, alpha,
                    operand(a, a_offset), lda, operand(b, b_offset), ldb);
}
// Forwards the offsets as given; they are applied once, in the planned form, and adding them here
// as well would shift the operands twice.
template <typename T, typename I, typename R>
void trmm(sycl::queue& queue, char side, char uplo, char trans, char diag, I m, I n, T alpha,
          const sycl::buffer<T, 1>& a, I a_offset, I lda, sycl::buffer<T, 1>& b, I b_offset, I ldb) {
  trmm<T, I, R>(device_blas_plan(queue, lu_style), queue, side, uplo, trans, diag, m, n, alpha, a, a_offset, lda, b,
                b_offset, ldb);
}

// The buffer hemm forwards here, so this body serves both names. Sizes are those of the USM form:
// A is of order m for side 'L' and n for side 'R', and B and C are m by n.
template <typename T, typename I, typename R>
void symm(const device_blas_plan& plan, sycl::queue& queue, char side, char uplo, I m, I n, T alpha,
          const sycl::buffer<T, 1>& a, I a_offset, I lda, const sycl::buffer<T, 1>& b, I b_offset, I ldb, T beta,
          sycl::buffer<T, 1>& c, I c_offset, I ldc) {
  // As on USM, the adapter is not told which of the two names was called; T alone can decide
  // between a symmetric and a Hermitian product.
  device_blas::symmetric_mm(queue, plan, side_of(side), uplo_of(uplo), m, n, alpha, operand(a, a_offset), lda,
                            operand(b, b_offset), ldb, beta, operand(c, c_offset), ldc);
}
// Uses lu_style like the other planless forms; a caller that wants another style has to build the
// plan and call the form above.
template <typename T, typename I, typename R>
void symm(sycl::queue& queue, char side, char uplo, I m, I n, T alpha, const sycl::buffer<T, 1>& a, I a_offset, I lda,
          const sycl::buffer<T, 1>& b, I b_offset, I ldb, T beta, sycl::buffer<T, 1>& c, I c_offset, I ldc) {
  symm<T, I, R>(device_blas_plan(queue, lu_style), queue, side, uplo, m, n, alpha, a, a_offset, lda, b, b_offset, ldb,
                beta, c, c_offset, ldc);
}

// Hermitian product on buffers, which adds no step of its own to symm.
template <typename T, typename I, typename R>
void hemm(const device_blas_plan& plan, sycl::queue& queue, char side, char uplo, I m, I n, T alpha,
          const sycl::buffer<T, 1>& a, I a_offset, I lda, const sycl::buffer<T, 1>& b, I b_offset, I ldb, T beta,
          sycl::buffer<T, 1>& c, I c_offset, I ldc) {
  // Buffers and offsets are passed on as separate arguments, because symm makes the operands
  // itself.
  symm<T, I, R>(plan, queue, side, uplo, m, n, alpha, a, a_offset, lda, b, b_offset, ldb, beta, c, c_offset, ldc);
}
// Calls the planned hemm, not symm directly, so the route from hemm to symm is written in one
// place per memory model.
template <typename T, typename I, typename R>
void hemm(sycl::queue& queue, char side, char uplo, I m, I n, T alpha, const sycl::buffer<T, 1>& a, I a_offset, I lda,
          const sycl::buffer<T, 1>& b, I b_offset, I ldb, T beta, sycl::buffer<T, 1>& c, I c_offset, I ldc) {
  hemm<T, I, R>(device_blas_plan(queue, lu_style), queue, side, uplo, m, n, alpha, a, a_offset, lda, b, b_offset, ldb,
                beta, c, c_offset, ldc);
}

// Rank-2k update of the n by n matrix at c_offset. The shapes of A and B turn with trans: n by k
// for 'N', k by n otherwise. The side of C does not change with trans, so ldc is at least n in
// either case.
template <typename T, typename I, typename R>
void syr2k(const device_blas_plan& plan, sycl::queue& queue, char uplo, char trans, I n, I k, T alpha,
           const sycl::buffer<T, 1>& a, I a_offset, I lda, const sycl::buffer<T, 1>& b, I b_offset, I ldb, T beta,
           sycl::buffer<T, 1>& c, I c_offset, I ldc) {
  // c enters with its old contents, since beta*C is part of the result; the runtime must therefore
  // order this call after earlier writers of c as well as of a and b.
  device_blas::rank_2k(queue, plan, uplo_of(uplo), transpose_of(trans), n, k, alpha, operand(a, a_offset), lda,
                       operand(b, b_offset), ldb, beta, operand(c, c_offset), ldc);
}
// The planless form has the same parameters less the plan, so a caller moves to a plan of its own
// by adding one leading argument.
template <typename T, typename I, typename R>
void syr2k(sycl::queue& queue, char uplo, char trans, I n, I k, T alpha, const sycl::buffer<T, 1>& a, I a_offset, I lda,
           const sycl::buffer<T, 1>& b, I b_offset, I ldb, T beta, sycl::buffer<T, 1>& c, I c_offset, I ldc) {
  syr2k<T, I, R>(device_blas_plan(queue, lu_style), queue, uplo, trans, n, k, alpha, a, a_offset, lda, b, b_offset, ldb,
                 beta, c, c_offset, ldc);
}

// Hermitian rank-2k update on buffers. alpha has type T and may be complex, while beta has type R,
// which for the Hermitian result has to be real.
template <typename T, typename I, typename R>
void her2k(const device_blas_plan& plan, sycl::queue& queue, char uplo, char trans, I n, I k, T alpha,
           const sycl::buffer<T, 1>& a, I a_offset, I lda, const sycl::buffer<T, 1>& b, I b_offset, I ldb, R beta,
           sycl::buffer<T, 1>& c, I c_offset, I ldc) {
  // beta goes down as R, which sets this call apart from the one in syr2k when T is complex.
  device_blas::rank_2k(queue, plan, uplo_of(uplo), transpose_of(trans), n, k, alpha, operand(a, a_offset), lda,
                       operand(b, b_offset), ldb, beta, operand(c, c_offset), ldc);
}
// A change to this parameter list has to be repeated in the planned form, in the declarations and
// in QORV_BLAS_HER2K_BUF_INT, whose signatures are written out in full.
template <typename T, typename I, typename R>
void her2k(sycl::queue& queue, char uplo, char trans, I n, I k, T alpha, const sycl::buffer<T, 1>& a, I a_offset, I lda,
           const sycl::buffer<T, 1>& b, I b_offset, I ldb, R beta, sycl::buffer<T, 1>& c, I c_offset, I ldc) {
  her2k<T, I, R>(device_blas_plan(queue, lu_style), queue, uplo, trans, n, k, alpha, a, a_offset, lda, b, b_offset, ldb,
                 beta, c, c_offset, ldc);
}

}  // namespace buf

}  // namespace tavrin::qorv::lapack::internal

// Explicit instantiations, one per per-type source: QORV_INSTANTIATE_D(QORV_BLAS_GEMM_USM_INT).
#define QORV_BLAS_GEMM_USM_INT(T, R, p)                                                                           \
  template sycl::event tavrin::qorv::lapack::internal::usm::gemm<T, std::int64_t, R>(                             \
      const tavrin::qorv::lapack::internal::device_blas_plan& plan, sycl::queue& queue, char transa, char transb, \
      std::int64_t m, std::int64_t n, std::int64_t k, T alpha, const T* a, std::int64_t lda, const T* b,          \
      std::int64_t ldb, T beta, T* c, std::int64_t ldc, const std::vector<sycl::event>& deps);                    \
  template sycl::event tavrin::qorv::lapack::internal::usm::gemm<T, std::int64_t, R>(                             \
      sycl::queue& queue, char transa, char transb, std::int64_t m, std::int64_t n, std::int64_t k, T alpha,      \
      const T* a, std::int64_t lda, const T* b, std::int64_t ldb, T beta, T* c, std::int64_t ldc,                 \
      const std::vector<sycl::event>& deps);
// An explicit instantiation covers one overload, so the planned and the planless form are both
// listed. Their parameter types have to repeat the templates exactly, const and references
// included; otherwise no template matches and the source does not compile.
#define QORV_BLAS_GEMM_BUF_INT(T, R, p)                                                                            \
  template void tavrin::qorv::lapack::internal::buf::gemm<T, std::int64_t, R>(                                     \
      const tavrin::qorv::lapack::internal::device_blas_plan& plan, sycl::queue& queue, char transa, char transb,  \
      std::int64_t m, std::int64_t n, std::int64_t k, T alpha, const sycl::buffer<T, 1>& a, std::int64_t a_offset, \
      std::int64_t lda, const sycl::buffer<T, 1>& b, std::int64_t b_offset, std::int64_t ldb, T beta,              \
      sycl::buffer<T, 1>& c, std::int64_t c_offset, std::int64_t ldc);                                             \
  template void tavrin::qorv::lapack::internal::buf::gemm<T, std::int64_t, R>(                                     \
      sycl::queue& queue, char transa, char transb, std::int64_t m, std::int64_t n, std::int64_t k, T alpha,       \
      const sycl::buffer<T, 1>& a, std::int64_t a_offset, std::int64_t lda, const sycl::buffer<T, 1>& b,           \
      std::int64_t b_offset, std::int64_t ldb, T beta, sycl::buffer<T, 1>& c, std::int64_t c_offset,               \
      std::int64_t ldc);
#define QORV_BLAS_GEMM_BATCH_STRIDED_USM_INT(T, R, p)                                                               \
  template sycl::event tavrin::qorv::lapack::internal::usm::gemm_batch_strided<T, std::int64_t, R>(                 \
      const tavrin::qorv::lapack::internal::device_blas_plan& plan, sycl::queue& queue, char transa, char transb,   \
      std::int64_t m, std::int64_t n, std::int64_t k, T alpha, const T* a, std::int64_t lda, std::int64_t stride_a, \
      const T* b, std::int64_t ldb, std::int64_t stride_b, T beta, T* c, std::int64_t ldc, std::int64_t stride_c,   \
      std::int64_t batch_size, const std::vector<sycl::event>& deps);                                               \
  template sycl::event tavrin::qorv::lapack::internal::usm::gemm_batch_strided<T, std::int64_t, R>(                 \
      sycl::queue& queue, char transa, char transb, std::int64_t m, std::int64_t n, std::int64_t k, T alpha,        \
      const T* a, std::int64_t lda, std::int64_t stride_a, const T* b, std::int64_t ldb, std::int64_t stride_b,     \
      T beta, T* c, std::int64_t ldc, std::int64_t stride_c, std::int64_t batch_size,                               \
      const std::vector<sycl::event>& deps);
// Lines are joined before comments are stripped, so a // comment inside this body would swallow
// the lines after it. Notes have to stand above the #define.
#define QORV_BLAS_GEMM_BATCH_STRIDED_BUF_INT(T, R, p)                                                                 \
  template void tavrin::qorv::lapack::internal::buf::gemm_batch_strided<T, std::int64_t, R>(                          \
      const tavrin::qorv::lapack::internal::device_blas_plan& plan, sycl::queue& queue, char transa, char transb,     \
      std::int64_t m, std::int64_t n, std::int64_t k, T alpha, const sycl::buffer<T, 1>& a, std::int64_t a_offset,    \
      std::int64_t lda, std::int64_t stride_a, const sycl::buffer<T, 1>& b, std::int64_t b_offset, std::int64_t ldb,  \
      std::int64_t stride_b, T beta, sycl::buffer<T, 1>& c, std::int64_t c_offset, std::int64_t ldc,                  \
      std::int64_t stride_c, std::int64_t batch_size);                                                                \
  template void tavrin::qorv::lapack::internal::buf::gemm_batch_strided<T, std::int64_t, R>(                          \
      sycl::queue& queue, char transa, char transb, std::int64_t m, std::int64_t n, std::int64_t k, T alpha,          \
      const sycl::buffer<T, 1>& a, std::int64_t a_offset, std::int64_t lda, std::int64_t stride_a,                    \
      const sycl::buffer<T, 1>& b, std::int64_t b_offset, std::int64_t ldb, std::int64_t stride_b, T beta,            \
      sycl::buffer<T, 1>& c, std::int64_t c_offset, std::int64_t ldc, std::int64_t stride_c, std::int64_t batch_size);
// Has to be expanded at global scope, as an explicit instantiation must stand in a namespace that
// encloses its template.
#define QORV_BLAS_TRSM_USM_INT(T, R, p)                                                                         \
  template sycl::event tavrin::qorv::lapack::internal::usm::trsm<T, std::int64_t, R>(                           \
      const tavrin::qorv::lapack::internal::device_blas_plan& plan, sycl::queue& queue, char side, char uplo,   \
      char trans, char diag, std::int64_t m, std::int64_t n, T alpha, const T* a, std::int64_t lda, T* b,       \
      std::int64_t ldb, const std::vector<sycl::event>& deps);                                                  \
  template sycl::event tavrin::qorv::lapack::internal::usm::trsm<T, std::int64_t, R>(                           \
      sycl::queue& queue, char side, char uplo, char trans, char diag, std::int64_t m, std::int64_t n, T alpha, \
      const T* a, std::int64_t lda, T* b, std::int64_t ldb, const std::vector<sycl::event>& deps);
// The body ends with its own semicolon, so the per-type sources use the macro without one.
#define QORV_BLAS_TRSM_BUF_INT(T, R, p)                                                                         \
  template void tavrin::qorv::lapack::internal::buf::trsm<T, std::int64_t, R>(                                  \
      const tavrin::qorv::lapack::internal::device_blas_plan& plan, sycl::queue& queue, char side, char uplo,   \
      char trans, char diag, std::int64_t m, std::int64_t n, T alpha, const sycl::buffer<T, 1>& a,              \
      std::int64_t a_offset, std::int64_t lda, sycl::buffer<T, 1>& b, std::int64_t b_offset, std::int64_t ldb); \
  template void tavrin::qorv::lapack::internal::buf::trsm<T, std::int64_t, R>(                                  \
      sycl::queue& queue, char side, char uplo, char trans, char diag, std::int64_t m, std::int64_t n, T alpha, \
      const sycl::buffer<T, 1>& a, std::int64_t a_offset, std::int64_t lda, sycl::buffer<T, 1>& b,              \
      std::int64_t b_offset, std::int64_t ldb);
// A program may hold just one explicit instantiation definition of a given specialization, so each
// type gets this macro in a single source. Expanding it twice for the same T and R breaks that
// rule.
#define QORV_BLAS_TRMM_USM_INT(T, R, p)                                                                         \
  template sycl::event tavrin::qorv::lapack::internal::usm::trmm<T, std::int64_t, R>(                           \
      const tavrin::qorv::lapack::internal::device_blas_plan& plan, sycl::queue& queue, char side, char uplo,   \
      char trans, char diag, std::int64_t m, std::int64_t n, T alpha, const T* a, std::int64_t lda, T* b,       \
      std::int64_t ldb, const std::vector<sycl::event>& deps);                                                  \
  template sycl::event tavrin::qorv::lapack::internal::usm::trmm<T, std::int64_t, R>(                           \
      sycl::queue& queue, char side, char uplo, char trans, char diag, std::int64_t m, std::int64_t n, T alpha, \
      const T* a, std::int64_t lda, T* b, std::int64_t ldb, const std::vector<sycl::event>& deps);
// R is part of the instantiated function's identity though no parameter uses it. A caller has to
// name the same R as the source that expands this macro, or it asks for a different function.
#define QORV_BLAS_TRMM_BUF_INT(T, R, p)                                                                         \
  template void tavrin::qorv::lapack::internal::buf::trmm<T, std::int64_t, R>(                                  \
      const tavrin::qorv::lapack::internal::device_blas_plan& plan, sycl::queue& queue, char side, char uplo,   \
      char trans, char diag, std::int64_t m, std::int64_t n, T alpha, const sycl::buffer<T, 1>& a,              \
      std::int64_t a_offset, std::int64_t lda, sycl::buffer<T, 1>& b, std::int64_t b_offset, std::int64_t ldb); \
  template void tavrin::qorv::lapack::internal::buf::trmm<T, std::int64_t, R>(                                  \
      sycl::queue& queue, char side, char uplo, char trans, char diag, std::int64_t m, std::int64_t n, T alpha, \
      const sycl::buffer<T, 1>& a, std::int64_t a_offset, std::int64_t lda, sycl::buffer<T, 1>& b,              \
      std::int64_t b_offset, std::int64_t ldb);
// Lists symm alone. The type is chosen in the per-type source: the symm sources use float and
// double, the hemm sources the complex types.
#define QORV_BLAS_SYMM_USM_INT(T, R, p)                                                                                \
  template sycl::event tavrin::qorv::lapack::internal::usm::symm<T, std::int64_t, R>(                                  \
      const tavrin::qorv::lapack::internal::device_blas_plan& plan, sycl::queue& queue, char side, char uplo,          \
      std::int64_t m, std::int64_t n, T alpha, const T* a, std::int64_t lda, const T* b, std::int64_t ldb, T beta,     \
      T* c, std::int64_t ldc, const std::vector<sycl::event>& deps);                                                   \
  template sycl::event tavrin::qorv::lapack::internal::usm::symm<T, std::int64_t, R>(                                  \
      sycl::queue& queue, char side, char uplo, std::int64_t m, std::int64_t n, T alpha, const T* a, std::int64_t lda, \
      const T* b, std::int64_t ldb, T beta, T* c, std::int64_t ldc, const std::vector<sycl::event>& deps);
// Offsets are std::int64_t like the sizes, because the templates give both the type I.
#define QORV_BLAS_SYMM_BUF_INT(T, R, p)                                                                               \
  template void tavrin::qorv::lapack::internal::buf::symm<T, std::int64_t, R>(                                        \
      const tavrin::qorv::lapack::internal::device_blas_plan& plan, sycl::queue& queue, char side, char uplo,         \
      std::int64_t m, std::int64_t n, T alpha, const sycl::buffer<T, 1>& a, std::int64_t a_offset, std::int64_t lda,  \
      const sycl::buffer<T, 1>& b, std::int64_t b_offset, std::int64_t ldb, T beta, sycl::buffer<T, 1>& c,            \
      std::int64_t c_offset, std::int64_t ldc);                                                                       \
  template void tavrin::qorv::lapack::internal::buf::symm<T, std::int64_t, R>(                                        \
      sycl::queue& queue, char side, char uplo, std::int64_t m, std::int64_t n, T alpha, const sycl::buffer<T, 1>& a, \
      std::int64_t a_offset, std::int64_t lda, const sycl::buffer<T, 1>& b, std::int64_t b_offset, std::int64_t ldb,  \
      T beta, sycl::buffer<T, 1>& c, std::int64_t c_offset, std::int64_t ldc);
// Repeats the symm signatures under the name hemm. The name has to be instantiated separately
// because callers link against hemm itself, even though its body forwards to symm.
#define QORV_BLAS_HEMM_USM_INT(T, R, p)                                                                                \
  template sycl::event tavrin::qorv::lapack::internal::usm::hemm<T, std::int64_t, R>(                                  \
      const tavrin::qorv::lapack::internal::device_blas_plan& plan, sycl::queue& queue, char side, char uplo,          \
      std::int64_t m, std::int64_t n, T alpha, const T* a, std::int64_t lda, const T* b, std::int64_t ldb, T beta,     \
      T* c, std::int64_t ldc, const std::vector<sycl::event>& deps);                                                   \
  template sycl::event tavrin::qorv::lapack::internal::usm::hemm<T, std::int64_t, R>(                                  \
      sycl::queue& queue, char side, char uplo, std::int64_t m, std::int64_t n, T alpha, const T* a, std::int64_t lda, \
      const T* b, std::int64_t ldb, T beta, T* c, std::int64_t ldc, const std::vector<sycl::event>& deps);
// Buffer counterpart: a and b are const buffer references and c a non-const one, and the
// signatures must keep that difference to match the templates.
#define QORV_BLAS_HEMM_BUF_INT(T, R, p)                                                                               \
  template void tavrin::qorv::lapack::internal::buf::hemm<T, std::int64_t, R>(                                        \
      const tavrin::qorv::lapack::internal::device_blas_plan& plan, sycl::queue& queue, char side, char uplo,         \
      std::int64_t m, std::int64_t n, T alpha, const sycl::buffer<T, 1>& a, std::int64_t a_offset, std::int64_t lda,  \
      const sycl::buffer<T, 1>& b, std::int64_t b_offset, std::int64_t ldb, T beta, sycl::buffer<T, 1>& c,            \
      std::int64_t c_offset, std::int64_t ldc);                                                                       \
  template void tavrin::qorv::lapack::internal::buf::hemm<T, std::int64_t, R>(                                        \
      sycl::queue& queue, char side, char uplo, std::int64_t m, std::int64_t n, T alpha, const sycl::buffer<T, 1>& a, \
      std::int64_t a_offset, std::int64_t lda, const sycl::buffer<T, 1>& b, std::int64_t b_offset, std::int64_t ldb,  \
      T beta, sycl::buffer<T, 1>& c, std::int64_t c_offset, std::int64_t ldc);
// beta is T here, as in the syr2k templates, and R serves as a template argument only.
#define QORV_BLAS_SYR2K_USM_INT(T, R, p)                                                                           \
  template sycl::event tavrin::qorv::lapack::internal::usm::syr2k<T, std::int64_t, R>(                             \
      const tavrin::qorv::lapack::internal::device_blas_plan& plan, sycl::queue& queue, char uplo, char trans,     \
      std::int64_t n, std::int64_t k, T alpha, const T* a, std::int64_t lda, const T* b, std::int64_t ldb, T beta, \
      T* c, std::int64_t ldc, const std::vector<sycl::event>& deps);                                               \
  template sycl::event tavrin::qorv::lapack::internal::usm::syr2k<T, std::int64_t, R>(                             \
      sycl::queue& queue, char uplo, char trans, std::int64_t n, std::int64_t k, T alpha, const T* a,              \
      std::int64_t lda, const T* b, std::int64_t ldb, T beta, T* c, std::int64_t ldc,                              \
      const std::vector<sycl::event>& deps);
// Each buffer is followed by its offset and leading dimension, in the order the templates declare
// them. Parameter names do not affect the match, but the types do.
#define QORV_BLAS_SYR2K_BUF_INT(T, R, p)                                                                               \
  template void tavrin::qorv::lapack::internal::buf::syr2k<T, std::int64_t, R>(                                        \
      const tavrin::qorv::lapack::internal::device_blas_plan& plan, sycl::queue& queue, char uplo, char trans,         \
      std::int64_t n, std::int64_t k, T alpha, const sycl::buffer<T, 1>& a, std::int64_t a_offset, std::int64_t lda,   \
      const sycl::buffer<T, 1>& b, std::int64_t b_offset, std::int64_t ldb, T beta, sycl::buffer<T, 1>& c,             \
      std::int64_t c_offset, std::int64_t ldc);                                                                        \
  template void tavrin::qorv::lapack::internal::buf::syr2k<T, std::int64_t, R>(                                        \
      sycl::queue& queue, char uplo, char trans, std::int64_t n, std::int64_t k, T alpha, const sycl::buffer<T, 1>& a, \
      std::int64_t a_offset, std::int64_t lda, const sycl::buffer<T, 1>& b, std::int64_t b_offset, std::int64_t ldb,   \
      T beta, sycl::buffer<T, 1>& c, std::int64_t c_offset, std::int64_t ldc);
// beta is R here, as in the her2k templates. Copying the T beta of the syr2k macro would match no
// template wherever T and R differ, as they do for complex elements with a real beta.
#define QORV_BLAS_HER2K_USM_INT(T, R, p)                                                                           \
  template sycl::event tavrin::qorv::lapack::internal::usm::her2k<T, std::int64_t, R>(                             \
      const tavrin::qorv::lapack::internal::device_blas_plan& plan, sycl::queue& queue, char uplo, char trans,     \
      std::int64_t n, std::int64_t k, T alpha, const T* a, std::int64_t lda, const T* b, std::int64_t ldb, R beta, \
      T* c, std::int64_t ldc, const std::vector<sycl::event>& deps);                                               \
  template sycl::event tavrin::qorv::lapack::internal::usm::her2k<T, std::int64_t, R>(                             \
      sycl::queue& queue, char uplo, char trans, std::int64_t n, std::int64_t k, T alpha, const T* a,              \
      std::int64_t lda, const T* b, std::int64_t ldb, R beta, T* c, std::int64_t ldc,                              \
      const std::vector<sycl::event>& deps);
// Both overloads declare beta as R, so a change of its type has to be made in each of them and in
// the two buffer templates together.
#define QORV_BLAS_HER2K_BUF_INT(T, R, p)                                                                               \
  template void tavrin::qorv::lapack::internal::buf::her2k<T, std::int64_t, R>(                                        \
      const tavrin::qorv::lapack::internal::device_blas_plan& plan, sycl::queue& queue, char uplo, char trans,         \
      std::int64_t n, std::int64_t k, T alpha, const sycl::buffer<T, 1>& a, std::int64_t a_offset, std::int64_t lda,   \
      const sycl::buffer<T, 1>& b, std::int64_t b_offset, std::int64_t ldb, R beta, sycl::buffer<T, 1>& c,             \
      std::int64_t c_offset, std::int64_t ldc);                                                                        \
  template void tavrin::qorv::lapack::internal::buf::her2k<T, std::int64_t, R>(                                        \
      sycl::queue& queue, char uplo, char trans, std::int64_t n, std::int64_t k, T alpha, const sycl::buffer<T, 1>& a, \
      std::int64_t a_offset, std::int64_t lda, const sycl::buffer<T, 1>& b, std::int64_t b_offset, std::int64_t ldb,   \
      R beta, sycl::buffer<T, 1>& c, std::int64_t c_offset, std::int64_t ldc);
