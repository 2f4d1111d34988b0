/* C entry points for OpenMP target-offload programs, continued (included by omp_offload.h, whose
 * conventions hold): the batched inverses and solves from LU factors, least squares (single and
 * strided batch), the QR factorization, and the Cholesky factorization, inverse and solve and the
 * triangular inverse.
 *
 * They answer through info with these codes:
 *   0          success;
 *   -i         argument i (1-based, the interop object not counted) is illegal: nothing is computed;
 *   > 0        the computation's own result (a zero diagonal element, a minor that is not positive);
 *   1000, 1002 (LP64 batches) the 64-bit copies of the integer arguments could not be had in host
 *              or device memory: nothing is computed;
 *   2000       the interop object could not be resolved when the body was to run;
 *   2001       an OpenCL interop while LIBOMPTARGET_OPENCL_USE_SVM starts with '1' (info written by
 *              OpenCL into the shared virtual memory the plug-in hands out): nothing is computed;
 *   2002, 2003 the library failed (an unsupported device, memory that could not be had, ...).
 * A batched inverse or solve writes its code into every matrix's entry of info (info[0] when the
 * batch size is negative); gels_batch_strided writes a code into info[0] and otherwise each
 * problem's status (0, or the column of the first zero diagonal element of its triangular factor)
 * into its own entry; the others have one info. A workspace query (lwork = -1) answers in the real
 * part of work[0], rounded up to a representable value. When the interop object cannot be
 * resolved to a queue, nothing is computed or written. */
#ifndef TAVRIN_QORV_LAPACK_OMP_OFFLOAD_SOLVERS_H
#define TAVRIN_QORV_LAPACK_OMP_OFFLOAD_SOLVERS_H

#include <tavrin/qorv/lapack/omp_offload.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The argument lists, spelled once. The grouped inverse's n, lda, ldainv and group_sizes are host
 * arrays of group_count values. */
#define QORV_OMP_GETRI_OOP_BATCH_ARGS(T, R, I)                                                             \
  (const I* n, const T** a, const I* lda, const I** ipiv, T** ainv, const I* ldainv, const I* group_count, \
   const I* group_sizes, I* info, void* interop)
#define QORV_OMP_GETRI_OOP_BATCH_STRIDED_ARGS(T, R, I)                                                     \
  (const I* n, const T* a, const I* lda, const I* stride_a, const I* ipiv, const I* stride_ipiv, T* ainv, \
   const I* ldainv, const I* stride_ainv, const I* batch_size, I* info, void* interop)
#define QORV_OMP_GETRS_BATCH_STRIDED_ARGS(T, R, I)                                                         \
  (const char* trans, const I* n, const I* nrhs, const T* a, const I* lda, const I* stride_a, const I* ipiv, \
   const I* stride_ipiv, T* b, const I* ldb, const I* stride_b, const I* batch_size, I* info, void* interop)
#define QORV_OMP_GETRSNP_BATCH_STRIDED_ARGS(T, R, I)                                                       \
  (const char* trans, const I* n, const I* nrhs, const T* a, const I* lda, const I* stride_a, T* b,        \
   const I* ldb, const I* stride_b, const I* batch_size, I* info, void* interop)
#define QORV_OMP_GELS_ARGS(T, R, I)                                                                        \
  (const char* trans, const I* m, const I* n, const I* nrhs, T* a, const I* lda, T* b, const I* ldb,       \
   T* work, const I* lwork, I* info, void* interop)
#define QORV_OMP_GEQRF_ARGS(T, R, I) \
  (const I* m, const I* n, T* a, const I* lda, T* tau, T* work, const I* lwork, I* info, void* interop)
#define QORV_OMP_GELS_BATCH_STRIDED_ARGS(T, R, I)                                                          \
  (const char* trans, const I* m, const I* n, const I* nrhs, T* a, const I* lda, const I* stride_a, T* b,  \
   const I* ldb, const I* stride_b, const I* batchsize, I* info, void* interop)
#define QORV_OMP_POTRF_ARGS(T, R, I) (const char* uplo, const I* n, T* a, const I* lda, I* info, void* interop)
#define QORV_OMP_POTRI_ARGS(T, R, I) (const char* uplo, const I* n, T* a, const I* lda, I* info, void* interop)
#define QORV_OMP_POTRS_ARGS(T, R, I)                                                                       \
  (const char* uplo, const I* n, const I* nrhs, const T* a, const I* lda, T* b, const I* ldb, I* info,     \
   void* interop)
#define QORV_OMP_TRTRI_ARGS(T, R, I) \
  (const char* uplo, const char* diag, const I* n, T* a, const I* lda, I* info, void* interop)

#define QORV_OMP_SOLVERS_DECLARE(p, T, R, I, w)                                                            \
  void qorv_lapack_##p##getri_oop_batch_omp_offload_##w QORV_OMP_GETRI_OOP_BATCH_ARGS(T, R, I);             \
  void qorv_lapack_##p##getri_oop_batch_strided_omp_offload_##w QORV_OMP_GETRI_OOP_BATCH_STRIDED_ARGS(T, R, I); \
  void qorv_lapack_##p##getrs_batch_strided_omp_offload_##w QORV_OMP_GETRS_BATCH_STRIDED_ARGS(T, R, I);     \
  void qorv_lapack_##p##getrsnp_batch_strided_omp_offload_##w QORV_OMP_GETRSNP_BATCH_STRIDED_ARGS(T, R, I); \
  void qorv_lapack_##p##gels_omp_offload_##w QORV_OMP_GELS_ARGS(T, R, I);                                   \
  void qorv_lapack_##p##geqrf_omp_offload_##w QORV_OMP_GEQRF_ARGS(T, R, I);                                 \
  void qorv_lapack_##p##gels_batch_strided_omp_offload_##w QORV_OMP_GELS_BATCH_STRIDED_ARGS(T, R, I);       \
  void qorv_lapack_##p##potrf_omp_offload_##w QORV_OMP_POTRF_ARGS(T, R, I);                                 \
  void qorv_lapack_##p##potri_omp_offload_##w QORV_OMP_POTRI_ARGS(T, R, I);                                 \
  void qorv_lapack_##p##potrs_omp_offload_##w QORV_OMP_POTRS_ARGS(T, R, I);                                 \
  void qorv_lapack_##p##trtri_omp_offload_##w QORV_OMP_TRTRI_ARGS(T, R, I);
QORV_OMP_FORMS(QORV_OMP_SOLVERS_DECLARE)
#undef QORV_OMP_SOLVERS_DECLARE

#ifdef __cplusplus
}
#endif

#endif
