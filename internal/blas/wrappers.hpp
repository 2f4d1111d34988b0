// Bodies of the internal GPU BLAS wrappers declared in <qorv/blas_adapter.hpp>, and the macros with
// which each per-type source instantiates one of them.
#pragma once

#include <cstdint>
#include <vector>

#include <qorv/blas_adapter.hpp>
#include <qorv/types.hpp>
#include <qorv_sycl_blas.hpp>
#include <sycl/sycl.hpp>

#include "sibling.hpp"

namespace tavrin::qorv::lapack::internal {

// Helpers of the GPU BLAS adapter.
namespace adapter {

// An option byte with bit 5 cleared: 'n' reads as 'N', and only those two bytes do.
inline unsigned char option_letter(char c) { return static_cast<unsigned char>(c) & 0xDF; }

inline QORV_TRANSPOSE transpose_of(char c) {
  switch (option_letter(c)) {
    case 'N': return QORV_NOTRANS;
    case 'T': return QORV_TRANS;
    default: return QORV_CONJTRANS;
  }
}
inline QORV_SIDE side_of(char c) { return option_letter(c) == 'L' ? QORV_LEFT : QORV_RIGHT; }
inline QORV_UPLO uplo_of(char c) { return option_letter(c) == 'L' ? QORV_LOWER : QORV_UPPER; }
inline QORV_DIAG diag_of(char c) { return option_letter(c) == 'N' ? QORV_NONUNIT : QORV_UNIT; }

// The device-side callers never run on a CPU device; there the wrappers stand aside.
inline bool on_cpu(const sycl::queue& queue) { return queue.get_device().is_cpu(); }

// A second handle over the storage of an input buffer, so that the GPU BLAS, which takes its
// operands by non-constant address, gets one without a copy of the data.
template <typename T>
sycl::buffer<T, 1> input_handle(const sycl::buffer<T, 1>& b) {
  return b.template reinterpret<T, 1>(b.get_range());
}

template <typename T>
::tavrin::qorv::value_or_pointer<T> by_value(T x) {
  return ::tavrin::qorv::value_or_pointer<T>(x, nullptr);
}

}  // namespace adapter

namespace usm {

using namespace adapter;

template <typename T, typename I, typename R>
sycl::event gemm QORV_BLAS_USM_GEMM_PARAMS(T, I) {
  if (on_cpu(queue)) return sycl::event();
  return sibling<T>::gemm(&queue, QORV_COL_MAJOR, transpose_of(transa), transpose_of(transb), m, n, k, by_value(alpha),
                          a, lda, b, ldb, by_value(beta), c, ldc, standard_compute_mode, deps, 0, 0, 0);
}

template <typename T, typename I, typename R>
sycl::event gemm_batch_strided QORV_BLAS_USM_GEMM_BATCH_STRIDED_PARAMS(T, I) {
  if (on_cpu(queue)) return sycl::event();
  return sibling<T>::gemm_batch(&queue, QORV_COL_MAJOR, transpose_of(transa), transpose_of(transb), m, n, k,
                                by_value(alpha), a, lda, stride_a, b, ldb, stride_b, by_value(beta), c, ldc, stride_c,
                                batch_size, standard_compute_mode, deps, 0, 0, 0);
}

template <typename T, typename I, typename R>
sycl::event trsm QORV_BLAS_USM_TRXM_PARAMS(T, I) {
  if (on_cpu(queue)) return sycl::event();
  return sibling<T>::trsm(&queue, QORV_COL_MAJOR, side_of(side), uplo_of(uplo), transpose_of(trans), diag_of(diag), m,
                          n, by_value(alpha), a, lda, b, ldb, standard_compute_mode, deps, 0, 0);
}

template <typename T, typename I, typename R>
sycl::event trmm QORV_BLAS_USM_TRXM_PARAMS(T, I) {
  if (on_cpu(queue)) return sycl::event();
  return sibling<T>::trmm(&queue, QORV_COL_MAJOR, side_of(side), uplo_of(uplo), transpose_of(trans), diag_of(diag), m,
                          n, by_value(alpha), a, lda, b, ldb, standard_compute_mode, deps, 0, 0);
}

template <typename T, typename I, typename R>
sycl::event symm QORV_BLAS_USM_XYMM_PARAMS(T, I) {
  if (on_cpu(queue)) return sycl::event();
  return sibling<T>::symm(&queue, QORV_COL_MAJOR, side_of(side), uplo_of(uplo), m, n, by_value(alpha), a, lda, b, ldb,
                          by_value(beta), c, ldc, standard_compute_mode, deps, 0, 0, 0);
}

template <typename T, typename I, typename R>
sycl::event hemm QORV_BLAS_USM_XYMM_PARAMS(T, I) {
  if (on_cpu(queue)) return sycl::event();
  return sibling<T>::hemm(&queue, QORV_COL_MAJOR, side_of(side), uplo_of(uplo), m, n, by_value(alpha), a, lda, b, ldb,
                          by_value(beta), c, ldc, standard_compute_mode, deps, 0, 0, 0);
}

template <typename T, typename I, typename R>
sycl::event syr2k QORV_BLAS_USM_XYR2K_PARAMS(T, I, T) {
  if (on_cpu(queue)) return sycl::event();
  return sibling<T>::syr2k(&queue, QORV_COL_MAJOR, uplo_of(uplo), transpose_of(trans), n, k, by_value(alpha), a, lda,
                           b, ldb, by_value(beta), c, ldc, standard_compute_mode, deps, 0, 0, 0);
}

template <typename T, typename I, typename R>
sycl::event her2k QORV_BLAS_USM_XYR2K_PARAMS(T, I, R) {
  if (on_cpu(queue)) return sycl::event();
  return sibling<T>::her2k(&queue, QORV_COL_MAJOR, uplo_of(uplo), transpose_of(trans), n, k, by_value(alpha), a, lda,
                           b, ldb, by_value(beta), c, ldc, standard_compute_mode, deps, 0, 0, 0);
}

}  // namespace usm

namespace buf {

using namespace adapter;

// The GPU BLAS's event is dropped: buffer callers are ordered by the runtime's tracking of accesses.

template <typename T, typename I, typename R>
void gemm QORV_BLAS_BUF_GEMM_PARAMS(T, I) {
  if (on_cpu(queue)) return;
  sycl::buffer<T, 1> a_in = input_handle(a), b_in = input_handle(b);
  sibling<T>::gemm(&queue, QORV_COL_MAJOR, transpose_of(transa), transpose_of(transb), m, n, k, alpha, &a_in, lda, &b_in,
                   ldb, beta, &c, ldc, standard_compute_mode, a_offset, b_offset, c_offset);
}

template <typename T, typename I, typename R>
void gemm_batch_strided QORV_BLAS_BUF_GEMM_BATCH_STRIDED_PARAMS(T, I) {
  if (on_cpu(queue)) return;
  sycl::buffer<T, 1> a_in = input_handle(a), b_in = input_handle(b);
  sibling<T>::gemm_batch(&queue, QORV_COL_MAJOR, transpose_of(transa), transpose_of(transb), m, n, k, alpha, &a_in, lda,
                         stride_a, &b_in, ldb, stride_b, beta, &c, ldc, stride_c, batch_size, standard_compute_mode,
                         a_offset, b_offset, c_offset);
}

template <typename T, typename I, typename R>
void trsm QORV_BLAS_BUF_TRXM_PARAMS(T, I) {
  if (on_cpu(queue)) return;
  sycl::buffer<T, 1> a_in = input_handle(a);
  sibling<T>::trsm(&queue, QORV_COL_MAJOR, side_of(side), uplo_of(uplo), transpose_of(trans), diag_of(diag), m, n,
                   alpha, &a_in, lda, &b, ldb, standard_compute_mode, a_offset, b_offset);
}

template <typename T, typename I, typename R>
void trmm QORV_BLAS_BUF_TRXM_PARAMS(T, I) {
  if (on_cpu(queue)) return;
  sycl::buffer<T, 1> a_in = input_handle(a);
  sibling<T>::trmm(&queue, QORV_COL_MAJOR, side_of(side), uplo_of(uplo), transpose_of(trans), diag_of(diag), m, n,
                   alpha, &a_in, lda, &b, ldb, standard_compute_mode, a_offset, b_offset);
}

template <typename T, typename I, typename R>
void symm QORV_BLAS_BUF_XYMM_PARAMS(T, I) {
  if (on_cpu(queue)) return;
  sycl::buffer<T, 1> a_in = input_handle(a), b_in = input_handle(b);
  sibling<T>::symm(&queue, QORV_COL_MAJOR, side_of(side), uplo_of(uplo), m, n, alpha, &a_in, lda, &b_in, ldb, beta, &c,
                   ldc, standard_compute_mode, a_offset, b_offset, c_offset);
}

template <typename T, typename I, typename R>
void hemm QORV_BLAS_BUF_XYMM_PARAMS(T, I) {
  if (on_cpu(queue)) return;
  sycl::buffer<T, 1> a_in = input_handle(a), b_in = input_handle(b);
  sibling<T>::hemm(&queue, QORV_COL_MAJOR, side_of(side), uplo_of(uplo), m, n, alpha, &a_in, lda, &b_in, ldb, beta, &c,
                   ldc, standard_compute_mode, a_offset, b_offset, c_offset);
}

template <typename T, typename I, typename R>
void syr2k QORV_BLAS_BUF_XYR2K_PARAMS(T, I, T) {
  if (on_cpu(queue)) return;
  sycl::buffer<T, 1> a_in = input_handle(a), b_in = input_handle(b);
  sibling<T>::syr2k(&queue, QORV_COL_MAJOR, uplo_of(uplo), transpose_of(trans), n, k, alpha, &a_in, lda, &b_in, ldb,
                    beta, &c, ldc, standard_compute_mode, a_offset, b_offset, c_offset);
}

template <typename T, typename I, typename R>
void her2k QORV_BLAS_BUF_XYR2K_PARAMS(T, I, R) {
  if (on_cpu(queue)) return;
  sycl::buffer<T, 1> a_in = input_handle(a), b_in = input_handle(b);
  sibling<T>::her2k(&queue, QORV_COL_MAJOR, uplo_of(uplo), transpose_of(trans), n, k, alpha, &a_in, lda, &b_in, ldb,
                    beta, &c, ldc, standard_compute_mode, a_offset, b_offset, c_offset);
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
