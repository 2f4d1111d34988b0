// Bodies of the internal GPU BLAS wrappers declared in <qorv/blas_adapter.hpp>, and the macros with
// which each per-type source instantiates one of them.
#pragma once

#include <cstdint>
#include <vector>

#include <qorv/blas_adapter.hpp>
#include <qorv/device_blas.hpp>
#include <qorv/types.hpp>
#include <qorv_sycl_blas.hpp>
#include <sycl/sycl.hpp>


namespace tavrin::qorv::lapack::internal {

// The char-option wrappers are the device-BLAS adapter under the LU family's style.
using device_blas::diag_of;
using device_blas::lu_style;
using device_blas::side_of;
using device_blas::transpose_of;
using device_blas::uplo_of;

namespace usm {

template <typename T, typename I, typename R>
sycl::event gemm QORV_BLAS_USM_GEMM_PARAMS(T, I) {
  return device_blas::gemm(queue, lu_style, transpose_of(transa), transpose_of(transb), m, n, k, alpha, operand(a), lda,
                           operand(b), ldb, beta, operand(c), ldc, deps);
}

template <typename T, typename I, typename R>
sycl::event gemm_batch_strided QORV_BLAS_USM_GEMM_BATCH_STRIDED_PARAMS(T, I) {
  return device_blas::gemm_batch(queue, lu_style, transpose_of(transa), transpose_of(transb), m, n, k, alpha,
                                 operand(a), lda, stride_a, operand(b), ldb, stride_b, beta, operand(c), ldc, stride_c,
                                 batch_size, deps);
}

template <typename T, typename I, typename R>
sycl::event trsm QORV_BLAS_USM_TRXM_PARAMS(T, I) {
  return device_blas::trsm(queue, lu_style, side_of(side), uplo_of(uplo), transpose_of(trans), diag_of(diag), m, n,
                           alpha, operand(a), lda, operand(b), ldb, deps);
}

template <typename T, typename I, typename R>
sycl::event trmm QORV_BLAS_USM_TRXM_PARAMS(T, I) {
  return device_blas::trmm(queue, lu_style, side_of(side), uplo_of(uplo), transpose_of(trans), diag_of(diag), m, n,
                           alpha, operand(a), lda, operand(b), ldb, deps);
}

template <typename T, typename I, typename R>
sycl::event symm QORV_BLAS_USM_XYMM_PARAMS(T, I) {
  return device_blas::symmetric_mm(queue, lu_style, side_of(side), uplo_of(uplo), m, n, alpha, operand(a), lda,
                                   operand(b), ldb, beta, operand(c), ldc, deps);
}

template <typename T, typename I, typename R>
sycl::event hemm QORV_BLAS_USM_XYMM_PARAMS(T, I) {
  return symm<T, I, R>(queue, side, uplo, m, n, alpha, a, lda, b, ldb, beta, c, ldc, deps);
}

template <typename T, typename I, typename R>
sycl::event syr2k QORV_BLAS_USM_XYR2K_PARAMS(T, I, T) {
  return device_blas::rank_2k(queue, lu_style, uplo_of(uplo), transpose_of(trans), n, k, alpha, operand(a), lda,
                              operand(b), ldb, beta, operand(c), ldc, deps);
}

template <typename T, typename I, typename R>
sycl::event her2k QORV_BLAS_USM_XYR2K_PARAMS(T, I, R) {
  return device_blas::rank_2k(queue, lu_style, uplo_of(uplo), transpose_of(trans), n, k, alpha, operand(a), lda,
                              operand(b), ldb, beta, operand(c), ldc, deps);
}

}  // namespace usm

namespace buf {

// The GPU BLAS's event is dropped: buffer callers are ordered by the runtime's tracking of accesses.

template <typename T, typename I, typename R>
void gemm QORV_BLAS_BUF_GEMM_PARAMS(T, I) {
  device_blas::gemm(queue, lu_style, transpose_of(transa), transpose_of(transb), m, n, k, alpha, operand(a, a_offset),
                    lda, operand(b, b_offset), ldb, beta, operand(c, c_offset), ldc);
}

template <typename T, typename I, typename R>
void gemm_batch_strided QORV_BLAS_BUF_GEMM_BATCH_STRIDED_PARAMS(T, I) {
  device_blas::gemm_batch(queue, lu_style, transpose_of(transa), transpose_of(transb), m, n, k, alpha,
                          operand(a, a_offset), lda, stride_a, operand(b, b_offset), ldb, stride_b, beta,
                          operand(c, c_offset), ldc, stride_c, batch_size);
}

template <typename T, typename I, typename R>
void trsm QORV_BLAS_BUF_TRXM_PARAMS(T, I) {
  device_blas::trsm(queue, lu_style, side_of(side), uplo_of(uplo), transpose_of(trans), diag_of(diag), m, n, alpha,
                    operand(a, a_offset), lda, operand(b, b_offset), ldb);
}

template <typename T, typename I, typename R>
void trmm QORV_BLAS_BUF_TRXM_PARAMS(T, I) {
  device_blas::trmm(queue, lu_style, side_of(side), uplo_of(uplo), transpose_of(trans), diag_of(diag), m, n, alpha,
                    operand(a, a_offset), lda, operand(b, b_offset), ldb);
}

template <typename T, typename I, typename R>
void symm QORV_BLAS_BUF_XYMM_PARAMS(T, I) {
  device_blas::symmetric_mm(queue, lu_style, side_of(side), uplo_of(uplo), m, n, alpha, operand(a, a_offset), lda,
                            operand(b, b_offset), ldb, beta, operand(c, c_offset), ldc);
}

template <typename T, typename I, typename R>
void hemm QORV_BLAS_BUF_XYMM_PARAMS(T, I) {
  symm<T, I, R>(queue, side, uplo, m, n, alpha, a, a_offset, lda, b, b_offset, ldb, beta, c, c_offset, ldc);
}

template <typename T, typename I, typename R>
void syr2k QORV_BLAS_BUF_XYR2K_PARAMS(T, I, T) {
  device_blas::rank_2k(queue, lu_style, uplo_of(uplo), transpose_of(trans), n, k, alpha, operand(a, a_offset), lda,
                       operand(b, b_offset), ldb, beta, operand(c, c_offset), ldc);
}

template <typename T, typename I, typename R>
void her2k QORV_BLAS_BUF_XYR2K_PARAMS(T, I, R) {
  device_blas::rank_2k(queue, lu_style, uplo_of(uplo), transpose_of(trans), n, k, alpha, operand(a, a_offset), lda,
                       operand(b, b_offset), ldb, beta, operand(c, c_offset), ldc);
}

}  // namespace buf

}  // namespace tavrin::qorv::lapack::internal

// Explicit instantiations, one per per-type source: QORV_INSTANTIATE_D(QORV_BLAS_GEMM_USM_INT).
#define QORV_BLAS_INSTANTIATE_USM(op, PARAMS, T, R)                                          \
  template sycl::event tavrin::qorv::lapack::internal::usm::op<T, std::int64_t, R> PARAMS;
#define QORV_BLAS_INSTANTIATE_BUF(op, PARAMS, T, R)                                          \
  template void tavrin::qorv::lapack::internal::buf::op<T, std::int64_t, R> PARAMS;

#define QORV_BLAS_GEMM_USM_INT(T, R, p) QORV_BLAS_INSTANTIATE_USM(gemm, QORV_BLAS_USM_GEMM_PARAMS(T, std::int64_t), T, R)
#define QORV_BLAS_GEMM_BUF_INT(T, R, p) QORV_BLAS_INSTANTIATE_BUF(gemm, QORV_BLAS_BUF_GEMM_PARAMS(T, std::int64_t), T, R)
#define QORV_BLAS_GEMM_BATCH_STRIDED_USM_INT(T, R, p) \
  QORV_BLAS_INSTANTIATE_USM(gemm_batch_strided, QORV_BLAS_USM_GEMM_BATCH_STRIDED_PARAMS(T, std::int64_t), T, R)
#define QORV_BLAS_GEMM_BATCH_STRIDED_BUF_INT(T, R, p) \
  QORV_BLAS_INSTANTIATE_BUF(gemm_batch_strided, QORV_BLAS_BUF_GEMM_BATCH_STRIDED_PARAMS(T, std::int64_t), T, R)
#define QORV_BLAS_TRSM_USM_INT(T, R, p) QORV_BLAS_INSTANTIATE_USM(trsm, QORV_BLAS_USM_TRXM_PARAMS(T, std::int64_t), T, R)
#define QORV_BLAS_TRSM_BUF_INT(T, R, p) QORV_BLAS_INSTANTIATE_BUF(trsm, QORV_BLAS_BUF_TRXM_PARAMS(T, std::int64_t), T, R)
#define QORV_BLAS_TRMM_USM_INT(T, R, p) QORV_BLAS_INSTANTIATE_USM(trmm, QORV_BLAS_USM_TRXM_PARAMS(T, std::int64_t), T, R)
#define QORV_BLAS_TRMM_BUF_INT(T, R, p) QORV_BLAS_INSTANTIATE_BUF(trmm, QORV_BLAS_BUF_TRXM_PARAMS(T, std::int64_t), T, R)
#define QORV_BLAS_SYMM_USM_INT(T, R, p) QORV_BLAS_INSTANTIATE_USM(symm, QORV_BLAS_USM_XYMM_PARAMS(T, std::int64_t), T, R)
#define QORV_BLAS_SYMM_BUF_INT(T, R, p) QORV_BLAS_INSTANTIATE_BUF(symm, QORV_BLAS_BUF_XYMM_PARAMS(T, std::int64_t), T, R)
#define QORV_BLAS_HEMM_USM_INT(T, R, p) QORV_BLAS_INSTANTIATE_USM(hemm, QORV_BLAS_USM_XYMM_PARAMS(T, std::int64_t), T, R)
#define QORV_BLAS_HEMM_BUF_INT(T, R, p) QORV_BLAS_INSTANTIATE_BUF(hemm, QORV_BLAS_BUF_XYMM_PARAMS(T, std::int64_t), T, R)
#define QORV_BLAS_SYR2K_USM_INT(T, R, p) \
  QORV_BLAS_INSTANTIATE_USM(syr2k, QORV_BLAS_USM_XYR2K_PARAMS(T, std::int64_t, T), T, R)
#define QORV_BLAS_SYR2K_BUF_INT(T, R, p) \
  QORV_BLAS_INSTANTIATE_BUF(syr2k, QORV_BLAS_BUF_XYR2K_PARAMS(T, std::int64_t, T), T, R)
#define QORV_BLAS_HER2K_USM_INT(T, R, p) \
  QORV_BLAS_INSTANTIATE_USM(her2k, QORV_BLAS_USM_XYR2K_PARAMS(T, std::int64_t, R), T, R)
#define QORV_BLAS_HER2K_BUF_INT(T, R, p) \
  QORV_BLAS_INSTANTIATE_BUF(her2k, QORV_BLAS_BUF_XYR2K_PARAMS(T, std::int64_t, R), T, R)
