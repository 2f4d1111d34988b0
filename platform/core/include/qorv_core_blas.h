/* Host BLAS of the host math core library.
 *
 * qorv_blas_<p><op> is the reference BLAS routine <p><op> (p = s, d, c, z) with the Fortran calling
 * convention: every argument by address, integers 64-bit (QORV_INT), matrices column-major, option
 * characters as pointers to one character, and after the last argument one hidden length (size_t, 1) per
 * character argument, in the order of those arguments. A call is synchronous: the result is complete in
 * the host arrays when it returns. An illegal argument leaves every operand unchanged and prints nothing.
 *
 * qorv_trans_qorv_<p>omatcopy(ordering, trans, rows, cols, alpha, a, lda, b, ldb, 1, 1) is the
 * out-of-place scaled copy B := alpha * op(A), with its characters, sizes, alpha and leading dimensions
 * passed by value: ordering 'C' (column-major) or 'R' (row-major); trans 'N' (A), 'T' (A^T),
 * 'C' (A^H, A^T for real types) or 'R' (conj(A), A for real types); A is rows x cols in the given
 * ordering, B is rows x cols for 'N'/'R' and cols x rows for 'T'/'C'. Illegal arguments leave B
 * unchanged. */
#ifndef QORV_CORE_BLAS_H
#define QORV_CORE_BLAS_H

#include "qorv_core_types.h"

#define QORV_CORE_BLAS_GEMM(X, p, T, R, stem)                                                                  \
  X(p, stem,                                                                                                 \
    (const char* transa, const char* transb, const QORV_INT* m, const QORV_INT* n, const QORV_INT* k,         \
     const T* alpha, const T* a, const QORV_INT* lda, const T* b, const QORV_INT* ldb, const T* beta, T* c,    \
     const QORV_INT* ldc, size_t transa_len, size_t transb_len),                                             \
    (transa, transb, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc, transa_len, transb_len), QORV_NOQ)
/* symm and hemm */
#define QORV_CORE_BLAS_SYMM(X, p, T, R, stem)                                                                  \
  X(p, stem,                                                                                                 \
    (const char* side, const char* uplo, const QORV_INT* m, const QORV_INT* n, const T* alpha, const T* a,    \
     const QORV_INT* lda, const T* b, const QORV_INT* ldb, const T* beta, T* c, const QORV_INT* ldc,          \
     size_t side_len, size_t uplo_len),                                                                      \
    (side, uplo, m, n, alpha, a, lda, b, ldb, beta, c, ldc, side_len, uplo_len), QORV_NOQ)
/* syrk (alpha, beta of type T) and herk (alpha, beta real): A is the element type, S the scalar type. */
#define QORV_CORE_BLAS_RANKK(X, p, A, S, stem)                                                                 \
  X(p, stem,                                                                                                 \
    (const char* uplo, const char* trans, const QORV_INT* n, const QORV_INT* k, const S* alpha, const A* a,   \
     const QORV_INT* lda, const S* beta, A* c, const QORV_INT* ldc, size_t uplo_len, size_t trans_len),       \
    (uplo, trans, n, k, alpha, a, lda, beta, c, ldc, uplo_len, trans_len), QORV_NOQ)
#define QORV_CORE_BLAS_SYRK(X, p, T, R, stem) QORV_CORE_BLAS_RANKK(X, p, T, T, stem)
#define QORV_CORE_BLAS_HERK(X, p, T, R, stem) QORV_CORE_BLAS_RANKK(X, p, T, R, stem)
/* syr2k (beta of type T) and her2k (beta real) */
#define QORV_CORE_BLAS_RANK2K(X, p, A, B, stem)                                                                \
  X(p, stem,                                                                                                 \
    (const char* uplo, const char* trans, const QORV_INT* n, const QORV_INT* k, const A* alpha, const A* a,   \
     const QORV_INT* lda, const A* b, const QORV_INT* ldb, const B* beta, A* c, const QORV_INT* ldc,          \
     size_t uplo_len, size_t trans_len),                                                                     \
    (uplo, trans, n, k, alpha, a, lda, b, ldb, beta, c, ldc, uplo_len, trans_len), QORV_NOQ)
#define QORV_CORE_BLAS_SYR2K(X, p, T, R, stem) QORV_CORE_BLAS_RANK2K(X, p, T, T, stem)
#define QORV_CORE_BLAS_HER2K(X, p, T, R, stem) QORV_CORE_BLAS_RANK2K(X, p, T, R, stem)
/* trmm and trsm */
#define QORV_CORE_BLAS_TRXM(X, p, T, R, stem)                                                                  \
  X(p, stem,                                                                                                 \
    (const char* side, const char* uplo, const char* transa, const char* diag, const QORV_INT* m,            \
     const QORV_INT* n, const T* alpha, const T* a, const QORV_INT* lda, T* b, const QORV_INT* ldb,           \
     size_t side_len, size_t uplo_len, size_t transa_len, size_t diag_len),                                  \
    (side, uplo, transa, diag, m, n, alpha, a, lda, b, ldb, side_len, uplo_len, transa_len, diag_len),        \
    QORV_NOQ)

/* The host BLAS table: X(p, stem, parameters, arguments, query) for every routine qorv_blas_<p><stem>. */
#define QORV_CORE_BLAS_TABLE(X)                                                                                \
  QORV_CORE_SDCZ(QORV_CORE_BLAS_GEMM, X, gemm)                                                                \
  QORV_CORE_SDCZ(QORV_CORE_BLAS_SYMM, X, symm)                                                                \
  QORV_CORE_CZ(QORV_CORE_BLAS_SYMM, X, hemm)                                                                  \
  QORV_CORE_SDCZ(QORV_CORE_BLAS_SYRK, X, syrk)                                                                \
  QORV_CORE_CZ(QORV_CORE_BLAS_HERK, X, herk)                                                                  \
  QORV_CORE_SDCZ(QORV_CORE_BLAS_SYR2K, X, syr2k)                                                              \
  QORV_CORE_CZ(QORV_CORE_BLAS_HER2K, X, her2k)                                                                \
  QORV_CORE_SDCZ(QORV_CORE_BLAS_TRXM, X, trmm)                                                                \
  QORV_CORE_SDCZ(QORV_CORE_BLAS_TRXM, X, trsm)

#define QORV_CORE_OMATCOPY(X, p, T, R, stem)                                                                   \
  QORV_CORE_API void qorv_trans_qorv_##p##omatcopy(char ordering, char trans, size_t rows, size_t cols, T alpha,            \
                                     const T* a, size_t lda, T* b, size_t ldb, size_t ordering_len,           \
                                     size_t trans_len);

QORV_CORE_EXTERN_C_BEGIN
#define QORV_CORE_DECLARE_BLAS(p, stem, params, args, query) QORV_CORE_API void qorv_blas_##p##stem params;
QORV_CORE_BLAS_TABLE(QORV_CORE_DECLARE_BLAS)
#undef QORV_CORE_DECLARE_BLAS
QORV_CORE_SDCZ(QORV_CORE_OMATCOPY, _, omatcopy)
QORV_CORE_EXTERN_C_END

#endif
