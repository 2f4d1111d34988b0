// BLAS-like building blocks with a selectable variant: the general matrix product, the triangular
// matrix product, the triangular solve and the strided batch of triangular solves, for float,
// double, std::complex<float> and std::complex<double> (letters s, d, c, z), on SYCL buffers and
// on USM pointers.
//
//   qorv_blas_<p>gemm      C := alpha*op(A)*op(B) + beta*C; C m x n, op(A) m x k, op(B) k x n
//   <p>trmm                B := alpha*op(A)*B (side left) or alpha*B*op(A) (side right)
//   <p>trsm                B := X with op(A)*X = alpha*B (left) or X*op(A) = alpha*B (right)
//   <p>trsm_batch_strided  <p>trsm on each pair (A_i, B_i), i < batch_size, at the given strides
// with A triangular (uplo; unit diagonal for QORV_UNIT), of order m on the left and n on the right.
//
// Arguments: matrices are column major. Every matrix is followed by its offset, counted in BYTES
// from the start of the buffer or from the pointer, and then by its leading dimension (and, for the
// batch, its stride), which are counted in elements. The options are the C enumerations of
// <qorv_sycl_blas.hpp>. Nothing is checked here: invalid values reach the variant that runs.
//
// Variants: on its first call each entry point (every precision, operation and memory model on its
// own) reads QORV_LAPACK_<P><OP>_VARIANT (P the upper-case letter, OP one of GEMM, TRMM, TRSM,
// TRSM_BATCH_STRIDED) and keeps its choice for the life of the process:
//   "driver" (and any value other than "reverse", or no value): the GPU BLAS runs the operation on
//            the queue. USM: it starts after deps, and its event is stored in *event (when event
//            is not null); the call does not wait. Buffers: ordered by the buffers' accessors;
//            *event is not written. A byte offset addresses the element it falls in (it is
//            divided by the element size).
//   "reverse" (gemm, trmm, trsm only; exactly this word): the operands are copied to host memory,
//            the host BLAS computes, and the output is copied back before the call returns. Each
//            operand moves as its footprint, ((cols - 1) * ld + rows) elements from its first
//            element, so bytes between the rows and the leading dimension are rewritten with the
//            values read. USM: the copies start after deps; *event becomes an already complete
//            event. Buffers: deps are not consulted (the buffers order the work); *event becomes
//            the event of an empty command submitted after the copy back.
//
// Failures: exceptions of the GPU BLAS and of the SYCL runtime pass unchanged. The reverse variant
// throws tavrin::qorv::host_bad_alloc when it cannot get its host memory (before touching any
// operand), and asynchronous errors of its copies are handed to the queue's asynchronous handler
// before it returns.
#pragma once

#include <complex>
#include <cstdint>
#include <vector>

#include <qorv_sycl_blas.hpp>
#include <sycl/sycl.hpp>

// The type of a matrix argument in either memory model.
#define QORV_LAPACK_INTERNAL_BUF(T) sycl::buffer<T, 1>&
#define QORV_LAPACK_INTERNAL_USM(T) T*

namespace tavrin::qorv::lapack::internal {

// MODEL is QORV_LAPACK_INTERNAL_BUF or QORV_LAPACK_INTERNAL_USM. The last parameter of
// trsm_batch_strided is reserved; no variant reads it.

#define QORV_LAPACK_INTERNAL_DECLARE_BLAS(p, T, MODEL)                                                               \
  void qorv_blas_##p##gemm(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* event,             \
                           QORV_TRANSPOSE transa, QORV_TRANSPOSE transb, std::int64_t m, std::int64_t n,             \
                           std::int64_t k, T alpha, MODEL(T) a, std::int64_t a_offset, std::int64_t lda, MODEL(T) b, \
                           std::int64_t b_offset, std::int64_t ldb, T beta, MODEL(T) c, std::int64_t c_offset,       \
                           std::int64_t ldc);                                                                        \
  void p##trmm(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* event, QORV_SIDE side,         \
               QORV_UPLO uplo, QORV_TRANSPOSE trans, QORV_DIAG diag, std::int64_t m, std::int64_t n, T alpha,        \
               MODEL(T) a, std::int64_t a_offset, std::int64_t lda, MODEL(T) b, std::int64_t b_offset,               \
               std::int64_t ldb);                                                                                    \
  void p##trsm(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* event, QORV_SIDE side,         \
               QORV_UPLO uplo, QORV_TRANSPOSE trans, QORV_DIAG diag, std::int64_t m, std::int64_t n, T alpha,        \
               MODEL(T) a, std::int64_t a_offset, std::int64_t lda, MODEL(T) b, std::int64_t b_offset,               \
               std::int64_t ldb);                                                                                    \
  void p##trsm_batch_strided(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* event,           \
                             QORV_SIDE side, QORV_UPLO uplo, QORV_TRANSPOSE trans, QORV_DIAG diag, std::int64_t m,   \
                             std::int64_t n, T alpha, MODEL(T) a, std::int64_t a_offset, std::int64_t lda,           \
                             std::int64_t stride_a, MODEL(T) b, std::int64_t b_offset, std::int64_t ldb,             \
                             std::int64_t stride_b, std::int64_t batch_size, std::int64_t reserved);
#define QORV_LAPACK_INTERNAL_DECLARE_BOTH(p, T)                    \
  QORV_LAPACK_INTERNAL_DECLARE_BLAS(p, T, QORV_LAPACK_INTERNAL_BUF) \
  QORV_LAPACK_INTERNAL_DECLARE_BLAS(p, T, QORV_LAPACK_INTERNAL_USM)

QORV_LAPACK_INTERNAL_DECLARE_BOTH(s, float)
QORV_LAPACK_INTERNAL_DECLARE_BOTH(d, double)
QORV_LAPACK_INTERNAL_DECLARE_BOTH(c, std::complex<float>)
QORV_LAPACK_INTERNAL_DECLARE_BOTH(z, std::complex<double>)

#undef QORV_LAPACK_INTERNAL_DECLARE_BOTH
#undef QORV_LAPACK_INTERNAL_DECLARE_BLAS

}  // namespace tavrin::qorv::lapack::internal
