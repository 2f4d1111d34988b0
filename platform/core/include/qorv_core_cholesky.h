/* The batched Cholesky factorizations of the host math core library, which LAPACK lacks, in the shape of
 * QORV_CORE_LAPACK_TABLE (qorv_core_lapack.h). C linkage; qorv_core.h includes it.
 *
 * potrf_batch (uplo[], n[], a[], lda[], group_count, group_sizes[], info[], 0) and potrf_batch_strided (uplo,
 *   n, a, lda, stride_a, batch_size, info[], 0): the Cholesky factorization of every matrix, as potrf does it;
 *   the grouped form's uplo is one letter per group ('U' or 'L', either case; no hidden lengths), its other
 *   arrays as getrf_batch's, the strided form's matrix k at a + k*stride_a. Per-matrix statuses: potrf's info,
 *   or minus the position of an illegal argument shared by the batch (or group): uplo 1, n 2, a 3, lda 4,
 *   stride_a 5; otherwise as the LU batches (qorv_core_lapack.h). The matrices are spread over the cores. */
#ifndef QORV_CORE_CHOLESKY_H
#define QORV_CORE_CHOLESKY_H

#include "qorv_core_types.h"

#define QORV_CORE_O_POTRF_BATCH(X, p, T, R, stem)                                                              \
  X(p, stem,                                                                                                 \
    (const char* uplo, const QORV_INT* n, T* const* a, const QORV_INT* lda, const QORV_INT* group_count,      \
     const QORV_INT* group_sizes, QORV_INT* info, int reserved),                                             \
    (uplo, n, a, lda, group_count, group_sizes, info, reserved), QORV_NOQ)
#define QORV_CORE_O_POTRF_BATCH_STRIDED(X, p, T, R, stem)                                                      \
  X(p, stem,                                                                                                 \
    (const char* uplo, const QORV_INT* n, T* a, const QORV_INT* lda, const QORV_INT* stride_a,                \
     const QORV_INT* batch_size, QORV_INT* info, int reserved),                                              \
    (uplo, n, a, lda, stride_a, batch_size, info, reserved), QORV_NOQ)

/* The table of the Cholesky batches (lu_batch.cpp). */
#define QORV_CORE_LAPACK_OWN_CHOLESKY_TABLE(X)                                                                 \
  QORV_CORE_SDCZ(QORV_CORE_O_POTRF_BATCH, X, potrf_batch)                                                     \
  QORV_CORE_SDCZ(QORV_CORE_O_POTRF_BATCH_STRIDED, X, potrf_batch_strided)

QORV_CORE_EXTERN_C_BEGIN
#define QORV_CORE_DECLARE_CHOLESKY(p, stem, params, args, query) QORV_CORE_API void qorv_lapack_##p##stem params;
QORV_CORE_LAPACK_OWN_CHOLESKY_TABLE(QORV_CORE_DECLARE_CHOLESKY)
#undef QORV_CORE_DECLARE_CHOLESKY
QORV_CORE_EXTERN_C_END

#endif
