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

#pragma GCC visibility push(default)

namespace tavrin::qorv::lapack::internal {

// The last parameter of trsm_batch_strided is reserved; no variant reads it.

// qorv_blas_<p>gemm: C := alpha*op(A)*op(B) + beta*C; on buffers.
void qorv_blas_sgemm(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* event,
                     QORV_TRANSPOSE transa, QORV_TRANSPOSE transb, std::int64_t m, std::int64_t n, std::int64_t k,
                     float alpha, sycl::buffer<float, 1>& a, std::int64_t a_offset, std::int64_t lda,
                     sycl::buffer<float, 1>& b, std::int64_t b_offset, std::int64_t ldb, float beta,
                     sycl::buffer<float, 1>& c, std::int64_t c_offset, std::int64_t ldc);
void qorv_blas_dgemm(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* event,
                     QORV_TRANSPOSE transa, QORV_TRANSPOSE transb, std::int64_t m, std::int64_t n, std::int64_t k,
                     double alpha, sycl::buffer<double, 1>& a, std::int64_t a_offset, std::int64_t lda,
                     sycl::buffer<double, 1>& b, std::int64_t b_offset, std::int64_t ldb, double beta,
                     sycl::buffer<double, 1>& c, std::int64_t c_offset, std::int64_t ldc);
void qorv_blas_cgemm(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* event,
                     QORV_TRANSPOSE transa, QORV_TRANSPOSE transb, std::int64_t m, std::int64_t n, std::int64_t k,
                     std::complex<float> alpha, sycl::buffer<std::complex<float>, 1>& a, std::int64_t a_offset,
                     std::int64_t lda, sycl::buffer<std::complex<float>, 1>& b, std::int64_t b_offset, std::int64_t ldb,
                     std::complex<float> beta, sycl::buffer<std::complex<float>, 1>& c, std::int64_t c_offset,
                     std::int64_t ldc);
void qorv_blas_zgemm(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* event,
                     QORV_TRANSPOSE transa, QORV_TRANSPOSE transb, std::int64_t m, std::int64_t n, std::int64_t k,
                     std::complex<double> alpha, sycl::buffer<std::complex<double>, 1>& a, std::int64_t a_offset,
                     std::int64_t lda, sycl::buffer<std::complex<double>, 1>& b, std::int64_t b_offset,
                     std::int64_t ldb, std::complex<double> beta, sycl::buffer<std::complex<double>, 1>& c,
                     std::int64_t c_offset, std::int64_t ldc);

// qorv_blas_<p>gemm: as above, on USM pointers.
void qorv_blas_sgemm(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* event,
                     QORV_TRANSPOSE transa, QORV_TRANSPOSE transb, std::int64_t m, std::int64_t n, std::int64_t k,
                     float alpha, float* a, std::int64_t a_offset, std::int64_t lda, float* b, std::int64_t b_offset,
                     std::int64_t ldb, float beta, float* c, std::int64_t c_offset, std::int64_t ldc);
void qorv_blas_dgemm(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* event,
                     QORV_TRANSPOSE transa, QORV_TRANSPOSE transb, std::int64_t m, std::int64_t n, std::int64_t k,
                     double alpha, double* a, std::int64_t a_offset, std::int64_t lda, double* b, std::int64_t b_offset,
                     std::int64_t ldb, double beta, double* c, std::int64_t c_offset, std::int64_t ldc);
void qorv_blas_cgemm(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* event,
                     QORV_TRANSPOSE transa, QORV_TRANSPOSE transb, std::int64_t m, std::int64_t n, std::int64_t k,
                     std::complex<float> alpha, std::complex<float>* a, std::int64_t a_offset, std::int64_t lda,
                     std::complex<float>* b, std::int64_t b_offset, std::int64_t ldb, std::complex<float> beta,
                     std::complex<float>* c, std::int64_t c_offset, std::int64_t ldc);
void qorv_blas_zgemm(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* event,
                     QORV_TRANSPOSE transa, QORV_TRANSPOSE transb, std::int64_t m, std::int64_t n, std::int64_t k,
                     std::complex<double> alpha, std::complex<double>* a, std::int64_t a_offset, std::int64_t lda,
                     std::complex<double>* b, std::int64_t b_offset, std::int64_t ldb, std::complex<double> beta,
                     std::complex<double>* c, std::int64_t c_offset, std::int64_t ldc);

// <p>trmm: B := alpha*op(A)*B or alpha*B*op(A), A triangular; on buffers.
void strmm(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* event, QORV_SIDE side, QORV_UPLO uplo,
           QORV_TRANSPOSE trans, QORV_DIAG diag, std::int64_t m, std::int64_t n, float alpha, sycl::buffer<float, 1>& a,
           std::int64_t a_offset, std::int64_t lda, sycl::buffer<float, 1>& b, std::int64_t b_offset, std::int64_t ldb);
void dtrmm(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* event, QORV_SIDE side, QORV_UPLO uplo,
           QORV_TRANSPOSE trans, QORV_DIAG diag, std::int64_t m, std::int64_t n, double alpha,
           sycl::buffer<double, 1>& a, std::int64_t a_offset, std::int64_t lda, sycl::buffer<double, 1>& b,
           std::int64_t b_offset, std::int64_t ldb);
void ctrmm(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* event, QORV_SIDE side, QORV_UPLO uplo,
           QORV_TRANSPOSE trans, QORV_DIAG diag, std::int64_t m, std::int64_t n, std::complex<float> alpha,
           sycl::buffer<std::complex<float>, 1>& a, std::int64_t a_offset, std::int64_t lda,
           sycl::buffer<std::complex<float>, 1>& b, std::int64_t b_offset, std::int64_t ldb);
void ztrmm(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* event, QORV_SIDE side, QORV_UPLO uplo,
           QORV_TRANSPOSE trans, QORV_DIAG diag, std::int64_t m, std::int64_t n, std::complex<double> alpha,
           sycl::buffer<std::complex<double>, 1>& a, std::int64_t a_offset, std::int64_t lda,
           sycl::buffer<std::complex<double>, 1>& b, std::int64_t b_offset, std::int64_t ldb);

// <p>trmm: as above, on USM pointers.
void strmm(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* event, QORV_SIDE side, QORV_UPLO uplo,
           QORV_TRANSPOSE trans, QORV_DIAG diag, std::int64_t m, std::int64_t n, float alpha, float* a,
           std::int64_t a_offset, std::int64_t lda, float* b, std::int64_t b_offset, std::int64_t ldb);
void dtrmm(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* event, QORV_SIDE side, QORV_UPLO uplo,
           QORV_TRANSPOSE trans, QORV_DIAG diag, std::int64_t m, std::int64_t n, double alpha, double* a,
           std::int64_t a_offset, std::int64_t lda, double* b, std::int64_t b_offset, std::int64_t ldb);
void ctrmm(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* event, QORV_SIDE side, QORV_UPLO uplo,
           QORV_TRANSPOSE trans, QORV_DIAG diag, std::int64_t m, std::int64_t n, std::complex<float> alpha,
           std::complex<float>* a, std::int64_t a_offset, std::int64_t lda, std::complex<float>* b,
           std::int64_t b_offset, std::int64_t ldb);
void ztrmm(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* event, QORV_SIDE side, QORV_UPLO uplo,
           QORV_TRANSPOSE trans, QORV_DIAG diag, std::int64_t m, std::int64_t n, std::complex<double> alpha,
           std::complex<double>* a, std::int64_t a_offset, std::int64_t lda, std::complex<double>* b,
           std::int64_t b_offset, std::int64_t ldb);

// <p>trsm: B := X with op(A)*X = alpha*B or X*op(A) = alpha*B, A triangular; on buffers.
void strsm(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* event, QORV_SIDE side, QORV_UPLO uplo,
           QORV_TRANSPOSE trans, QORV_DIAG diag, std::int64_t m, std::int64_t n, float alpha, sycl::buffer<float, 1>& a,
           std::int64_t a_offset, std::int64_t lda, sycl::buffer<float, 1>& b, std::int64_t b_offset, std::int64_t ldb);
void dtrsm(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* event, QORV_SIDE side, QORV_UPLO uplo,
           QORV_TRANSPOSE trans, QORV_DIAG diag, std::int64_t m, std::int64_t n, double alpha,
           sycl::buffer<double, 1>& a, std::int64_t a_offset, std::int64_t lda, sycl::buffer<double, 1>& b,
           std::int64_t b_offset, std::int64_t ldb);
void ctrsm(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* event, QORV_SIDE side, QORV_UPLO uplo,
           QORV_TRANSPOSE trans, QORV_DIAG diag, std::int64_t m, std::int64_t n, std::complex<float> alpha,
           sycl::buffer<std::complex<float>, 1>& a, std::int64_t a_offset, std::int64_t lda,
           sycl::buffer<std::complex<float>, 1>& b, std::int64_t b_offset, std::int64_t ldb);
void ztrsm(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* event, QORV_SIDE side, QORV_UPLO uplo,
           QORV_TRANSPOSE trans, QORV_DIAG diag, std::int64_t m, std::int64_t n, std::complex<double> alpha,
           sycl::buffer<std::complex<double>, 1>& a, std::int64_t a_offset, std::int64_t lda,
           sycl::buffer<std::complex<double>, 1>& b, std::int64_t b_offset, std::int64_t ldb);

// <p>trsm: as above, on USM pointers.
void strsm(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* event, QORV_SIDE side, QORV_UPLO uplo,
           QORV_TRANSPOSE trans, QORV_DIAG diag, std::int64_t m, std::int64_t n, float alpha, float* a,
           std::int64_t a_offset, std::int64_t lda, float* b, std::int64_t b_offset, std::int64_t ldb);
void dtrsm(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* event, QORV_SIDE side, QORV_UPLO uplo,
           QORV_TRANSPOSE trans, QORV_DIAG diag, std::int64_t m, std::int64_t n, double alpha, double* a,
           std::int64_t a_offset, std::int64_t lda, double* b, std::int64_t b_offset, std::int64_t ldb);
void ctrsm(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* event, QORV_SIDE side, QORV_UPLO uplo,
           QORV_TRANSPOSE trans, QORV_DIAG diag, std::int64_t m, std::int64_t n, std::complex<float> alpha,
           std::complex<float>* a, std::int64_t a_offset, std::int64_t lda, std::complex<float>* b,
           std::int64_t b_offset, std::int64_t ldb);
void ztrsm(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* event, QORV_SIDE side, QORV_UPLO uplo,
           QORV_TRANSPOSE trans, QORV_DIAG diag, std::int64_t m, std::int64_t n, std::complex<double> alpha,
           std::complex<double>* a, std::int64_t a_offset, std::int64_t lda, std::complex<double>* b,
           std::int64_t b_offset, std::int64_t ldb);

// <p>trsm_batch_strided: <p>trsm on each pair (A_i, B_i) at the strides; on buffers.
void strsm_batch_strided(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* event, QORV_SIDE side,
                         QORV_UPLO uplo, QORV_TRANSPOSE trans, QORV_DIAG diag, std::int64_t m, std::int64_t n,
                         float alpha, sycl::buffer<float, 1>& a, std::int64_t a_offset, std::int64_t lda,
                         std::int64_t stride_a, sycl::buffer<float, 1>& b, std::int64_t b_offset, std::int64_t ldb,
                         std::int64_t stride_b, std::int64_t batch_size, std::int64_t reserved);
void dtrsm_batch_strided(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* event, QORV_SIDE side,
                         QORV_UPLO uplo, QORV_TRANSPOSE trans, QORV_DIAG diag, std::int64_t m, std::int64_t n,
                         double alpha, sycl::buffer<double, 1>& a, std::int64_t a_offset, std::int64_t lda,
                         std::int64_t stride_a, sycl::buffer<double, 1>& b, std::int64_t b_offset, std::int64_t ldb,
                         std::int64_t stride_b, std::int64_t batch_size, std::int64_t reserved);
void ctrsm_batch_strided(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* event, QORV_SIDE side,
                         QORV_UPLO uplo, QORV_TRANSPOSE trans, QORV_DIAG diag, std::int64_t m, std::int64_t n,
                         std::complex<float> alpha, sycl::buffer<std::complex<float>, 1>& a, std::int64_t a_offset,
                         std::int64_t lda, std::int64_t stride_a, sycl::buffer<std::complex<float>, 1>& b,
                         std::int64_t b_offset, std::int64_t ldb, std::int64_t stride_b, std::int64_t batch_size,
                         std::int64_t reserved);
void ztrsm_batch_strided(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* event, QORV_SIDE side,
                         QORV_UPLO uplo, QORV_TRANSPOSE trans, QORV_DIAG diag, std::int64_t m, std::int64_t n,
                         std::complex<double> alpha, sycl::buffer<std::complex<double>, 1>& a, std::int64_t a_offset,
                         std::int64_t lda, std::int64_t stride_a, sycl::buffer<std::complex<double>, 1>& b,
                         std::int64_t b_offset, std::int64_t ldb, std::int64_t stride_b, std::int64_t batch_size,
                         std::int64_t reserved);

// <p>trsm_batch_strided: as above, on USM pointers.
void strsm_batch_strided(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* event, QORV_SIDE side,
                         QORV_UPLO uplo, QORV_TRANSPOSE trans, QORV_DIAG diag, std::int64_t m, std::int64_t n,
                         float alpha, float* a, std::int64_t a_offset, std::int64_t lda, std::int64_t stride_a,
                         float* b, std::int64_t b_offset, std::int64_t ldb, std::int64_t stride_b,
                         std::int64_t batch_size, std::int64_t reserved);
void dtrsm_batch_strided(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* event, QORV_SIDE side,
                         QORV_UPLO uplo, QORV_TRANSPOSE trans, QORV_DIAG diag, std::int64_t m, std::int64_t n,
                         double alpha, double* a, std::int64_t a_offset, std::int64_t lda, std::int64_t stride_a,
                         double* b, std::int64_t b_offset, std::int64_t ldb, std::int64_t stride_b,
                         std::int64_t batch_size, std::int64_t reserved);
void ctrsm_batch_strided(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* event, QORV_SIDE side,
                         QORV_UPLO uplo, QORV_TRANSPOSE trans, QORV_DIAG diag, std::int64_t m, std::int64_t n,
                         std::complex<float> alpha, std::complex<float>* a, std::int64_t a_offset, std::int64_t lda,
                         std::int64_t stride_a, std::complex<float>* b, std::int64_t b_offset, std::int64_t ldb,
                         std::int64_t stride_b, std::int64_t batch_size, std::int64_t reserved);
void ztrsm_batch_strided(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* event, QORV_SIDE side,
                         QORV_UPLO uplo, QORV_TRANSPOSE trans, QORV_DIAG diag, std::int64_t m, std::int64_t n,
                         std::complex<double> alpha, std::complex<double>* a, std::int64_t a_offset, std::int64_t lda,
                         std::int64_t stride_a, std::complex<double>* b, std::int64_t b_offset, std::int64_t ldb,
                         std::int64_t stride_b, std::int64_t batch_size, std::int64_t reserved);

}  // namespace tavrin::qorv::lapack::internal
#pragma GCC visibility pop
