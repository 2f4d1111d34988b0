// The declarations of the char-option wrappers: level-3 BLAS on the device with LAPACK-style option
// characters, on USM pointers (usm::) or on buffers (buf::), each in two forms: on the plan of its
// call's GPU BLAS calls (device_blas_plan, which the routine's front built and its plan carries: the
// form the library's bodies call), and without one, the front of its one call, which builds that plan
// under the LU family's style and enters the planned form. Both hand the call to the device-BLAS
// adapter (<qorv/device_blas.hpp>; the bodies: internal/blas/wrappers.hpp).
//
// Template parameters <T, I, R>: element type, index type (std::int64_t), real type. gemm,
// gemm_batch_strided, trsm and trmm exist for the four element types, symm and syr2k for the real
// ones, hemm and her2k for the complex ones (the instances live in the per-type sources).
//
// Options are single bytes compared without regard to letter case; a byte that names no option
// takes the last meaning of its kind and is never rejected:
//   trans  'N' none, 'T' transpose, anything else conjugate transpose
//   side   'L' left, anything else right
//   uplo   'L' lower, anything else upper
//   diag   'N' non-unit, anything else unit
// Matrices are column major. USM operands are pointers to their first element; buffer operands are
// a buffer, an element offset and the leading dimension. Offsets, leading dimensions, strides and
// sizes count elements. Nothing is checked here; the GPU BLAS checks what it is given.
//
// On a CPU device (a plan of the LU style made for one) every wrapper returns at once without
// touching anything: the USM forms return an already complete event without waiting for deps (the
// dispatchers send CPU devices to the host LAPACK before any wrapper is reached). Otherwise the USM forms start after deps and return the
// event that completes with the result, and the buffer forms are ordered by the runtime's tracking
// of the buffers. No wrapper waits, copies or allocates.
#pragma once

#include <cstdint>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/plans/device_blas.hpp>

// syr2k (B = T) and her2k (B = R): B is the type of beta.

namespace tavrin::qorv::lapack::internal {

namespace usm {
// C := alpha*op(A)*op(B) + beta*C
template <typename T, typename I, typename R>
sycl::event gemm(const device_blas_plan& plan, sycl::queue& queue, char transa, char transb, I m, I n, I k, T alpha,
                 const T* a, I lda, const T* b, I ldb, T beta, T* c, I ldc, const std::vector<sycl::event>& deps);
template <typename T, typename I, typename R>
sycl::event gemm(sycl::queue& queue, char transa, char transb, I m, I n, I k, T alpha, const T* a, I lda, const T* b,
                 I ldb, T beta, T* c, I ldc, const std::vector<sycl::event>& deps);
// gemm on each matrix l < batch_size of the strided batches (X_l starts stride_x elements after X_l-1)
template <typename T, typename I, typename R>
sycl::event gemm_batch_strided(const device_blas_plan& plan, sycl::queue& queue, char transa, char transb, I m, I n,
                               I k, T alpha, const T* a, I lda, I stride_a, const T* b, I ldb, I stride_b, T beta, T* c,
                               I ldc, I stride_c, I batch_size, const std::vector<sycl::event>& deps);
template <typename T, typename I, typename R>
sycl::event gemm_batch_strided(sycl::queue& queue, char transa, char transb, I m, I n, I k, T alpha, const T* a, I lda,
                               I stride_a, const T* b, I ldb, I stride_b, T beta, T* c, I ldc, I stride_c, I batch_size,
                               const std::vector<sycl::event>& deps);
// B := alpha*op(A)^-1*B (side 'L') or alpha*B*op(A)^-1
template <typename T, typename I, typename R>
sycl::event trsm(const device_blas_plan& plan, sycl::queue& queue, char side, char uplo, char trans, char diag, I m,
                 I n, T alpha, const T* a, I lda, T* b, I ldb, const std::vector<sycl::event>& deps);
template <typename T, typename I, typename R>
sycl::event trsm(sycl::queue& queue, char side, char uplo, char trans, char diag, I m, I n, T alpha, const T* a, I lda,
                 T* b, I ldb, const std::vector<sycl::event>& deps);
// B := alpha*op(A)*B (side 'L') or alpha*B*op(A)
template <typename T, typename I, typename R>
sycl::event trmm(const device_blas_plan& plan, sycl::queue& queue, char side, char uplo, char trans, char diag, I m,
                 I n, T alpha, const T* a, I lda, T* b, I ldb, const std::vector<sycl::event>& deps);
template <typename T, typename I, typename R>
sycl::event trmm(sycl::queue& queue, char side, char uplo, char trans, char diag, I m, I n, T alpha, const T* a, I lda,
                 T* b, I ldb, const std::vector<sycl::event>& deps);
// C := alpha*A*B + beta*C (side 'L') or alpha*B*A + beta*C, A symmetric (real types)
template <typename T, typename I, typename R>
sycl::event symm(const device_blas_plan& plan, sycl::queue& queue, char side, char uplo, I m, I n, T alpha, const T* a,
                 I lda, const T* b, I ldb, T beta, T* c, I ldc, const std::vector<sycl::event>& deps);
template <typename T, typename I, typename R>
sycl::event symm(sycl::queue& queue, char side, char uplo, I m, I n, T alpha, const T* a, I lda, const T* b, I ldb,
                 T beta, T* c, I ldc, const std::vector<sycl::event>& deps);
// the same with A Hermitian (complex types)
template <typename T, typename I, typename R>
sycl::event hemm(const device_blas_plan& plan, sycl::queue& queue, char side, char uplo, I m, I n, T alpha, const T* a,
                 I lda, const T* b, I ldb, T beta, T* c, I ldc, const std::vector<sycl::event>& deps);
template <typename T, typename I, typename R>
sycl::event hemm(sycl::queue& queue, char side, char uplo, I m, I n, T alpha, const T* a, I lda, const T* b, I ldb,
                 T beta, T* c, I ldc, const std::vector<sycl::event>& deps);
// uplo triangle of C := alpha*(op(A)*op(B)^T + op(B)*op(A)^T) + beta*C (real types)
template <typename T, typename I, typename R>
sycl::event syr2k(const device_blas_plan& plan, sycl::queue& queue, char uplo, char trans, I n, I k, T alpha,
                  const T* a, I lda, const T* b, I ldb, T beta, T* c, I ldc, const std::vector<sycl::event>& deps);
template <typename T, typename I, typename R>
sycl::event syr2k(sycl::queue& queue, char uplo, char trans, I n, I k, T alpha, const T* a, I lda, const T* b, I ldb,
                  T beta, T* c, I ldc, const std::vector<sycl::event>& deps);
// uplo triangle of C := alpha*op(A)*op(B)^H + conj(alpha)*op(B)*op(A)^H + beta*C, beta real (complex types)
template <typename T, typename I, typename R>
sycl::event her2k(const device_blas_plan& plan, sycl::queue& queue, char uplo, char trans, I n, I k, T alpha,
                  const T* a, I lda, const T* b, I ldb, R beta, T* c, I ldc, const std::vector<sycl::event>& deps);
template <typename T, typename I, typename R>
sycl::event her2k(sycl::queue& queue, char uplo, char trans, I n, I k, T alpha, const T* a, I lda, const T* b, I ldb,
                  R beta, T* c, I ldc, const std::vector<sycl::event>& deps);
}  // namespace usm

namespace buf {
// The same operations on buffers; the output is the buffer taken by plain reference.
template <typename T, typename I, typename R>
void gemm(const device_blas_plan& plan, sycl::queue& queue, char transa, char transb, I m, I n, I k, T alpha,
          const sycl::buffer<T, 1>& a, I a_offset, I lda, const sycl::buffer<T, 1>& b, I b_offset, I ldb, T beta,
          sycl::buffer<T, 1>& c, I c_offset, I ldc);
template <typename T, typename I, typename R>
void gemm(sycl::queue& queue, char transa, char transb, I m, I n, I k, T alpha, const sycl::buffer<T, 1>& a, I a_offset,
          I lda, const sycl::buffer<T, 1>& b, I b_offset, I ldb, T beta, sycl::buffer<T, 1>& c, I c_offset, I ldc);
template <typename T, typename I, typename R>
void gemm_batch_strided(const device_blas_plan& plan, sycl::queue& queue, char transa, char transb, I m, I n, I k,
                        T alpha, const sycl::buffer<T, 1>& a, I a_offset, I lda, I stride_a,
                        const sycl::buffer<T, 1>& b, I b_offset, I ldb, I stride_b, T beta, sycl::buffer<T, 1>& c,
                        I c_offset, I ldc, I stride_c, I batch_size);
template <typename T, typename I, typename R>
void gemm_batch_strided(sycl::queue& queue, char transa, char transb, I m, I n, I k, T alpha,
                        const sycl::buffer<T, 1>& a, I a_offset, I lda, I stride_a, const sycl::buffer<T, 1>& b,
                        I b_offset, I ldb, I stride_b, T beta, sycl::buffer<T, 1>& c, I c_offset, I ldc, I stride_c,
                        I batch_size);
template <typename T, typename I, typename R>
void trsm(const device_blas_plan& plan, sycl::queue& queue, char side, char uplo, char trans, char diag, I m, I n,
          T alpha, const sycl::buffer<T, 1>& a, I a_offset, I lda, sycl::buffer<T, 1>& b, I b_offset, I ldb);
template <typename T, typename I, typename R>
void trsm(sycl::queue& queue, char side, char uplo, char trans, char diag, I m, I n, T alpha,
          const sycl::buffer<T, 1>& a, I a_offset, I lda, sycl::buffer<T, 1>& b, I b_offset, I ldb);
template <typename T, typename I, typename R>
void trmm(const device_blas_plan& plan, sycl::queue& queue, char side, char uplo, char trans, char diag, I m, I n,
          T alpha, const sycl::buffer<T, 1>& a, I a_offset, I lda, sycl::buffer<T, 1>& b, I b_offset, I ldb);
template <typename T, typename I, typename R>
void trmm(sycl::queue& queue, char side, char uplo, char trans, char diag, I m, I n, T alpha,
          const sycl::buffer<T, 1>& a, I a_offset, I lda, sycl::buffer<T, 1>& b, I b_offset, I ldb);
template <typename T, typename I, typename R>
void symm(const device_blas_plan& plan, sycl::queue& queue, char side, char uplo, I m, I n, T alpha,
          const sycl::buffer<T, 1>& a, I a_offset, I lda, const sycl::buffer<T, 1>& b, I b_offset, I ldb, T beta,
          sycl::buffer<T, 1>& c, I c_offset, I ldc);
template <typename T, typename I, typename R>
void symm(sycl::queue& queue, char side, char uplo, I m, I n, T alpha, const sycl::buffer<T, 1>& a, I a_offset, I lda,
          const sycl::buffer<T, 1>& b, I b_offset, I ldb, T beta, sycl::buffer<T, 1>& c, I c_offset, I ldc);
template <typename T, typename I, typename R>
void hemm(const device_blas_plan& plan, sycl::queue& queue, char side, char uplo, I m, I n, T alpha,
          const sycl::buffer<T, 1>& a, I a_offset, I lda, const sycl::buffer<T, 1>& b, I b_offset, I ldb, T beta,
          sycl::buffer<T, 1>& c, I c_offset, I ldc);
template <typename T, typename I, typename R>
void hemm(sycl::queue& queue, char side, char uplo, I m, I n, T alpha, const sycl::buffer<T, 1>& a, I a_offset, I lda,
          const sycl::buffer<T, 1>& b, I b_offset, I ldb, T beta, sycl::buffer<T, 1>& c, I c_offset, I ldc);
template <typename T, typename I, typename R>
void syr2k(const device_blas_plan& plan, sycl::queue& queue, char uplo, char trans, I n, I k, T alpha,
           const sycl::buffer<T, 1>& a, I a_offset, I lda, const sycl::buffer<T, 1>& b, I b_offset, I ldb, T beta,
           sycl::buffer<T, 1>& c, I c_offset, I ldc);
template <typename T, typename I, typename R>
void syr2k(sycl::queue& queue, char uplo, char trans, I n, I k, T alpha, const sycl::buffer<T, 1>& a, I a_offset, I lda,
           const sycl::buffer<T, 1>& b, I b_offset, I ldb, T beta, sycl::buffer<T, 1>& c, I c_offset, I ldc);
template <typename T, typename I, typename R>
void her2k(const device_blas_plan& plan, sycl::queue& queue, char uplo, char trans, I n, I k, T alpha,
           const sycl::buffer<T, 1>& a, I a_offset, I lda, const sycl::buffer<T, 1>& b, I b_offset, I ldb, R beta,
           sycl::buffer<T, 1>& c, I c_offset, I ldc);
template <typename T, typename I, typename R>
void her2k(sycl::queue& queue, char uplo, char trans, I n, I k, T alpha, const sycl::buffer<T, 1>& a, I a_offset, I lda,
           const sycl::buffer<T, 1>& b, I b_offset, I ldb, R beta, sycl::buffer<T, 1>& c, I c_offset, I ldc);
}  // namespace buf

}  // namespace tavrin::qorv::lapack::internal
