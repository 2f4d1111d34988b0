/* Calls of the batched inverse and solve, least-squares, QR and Cholesky-family OpenMP C entries
 * made from C (c_solver_calls.c), in the manner of c_calls.h: p picks the precision, ilp64 the
 * width; scalars are passed by address in that width. Integer arrays are int (LP64) or long (ILP64) arrays. */
#ifndef OMP_C_SOLVER_CALLS_H
#define OMP_C_SOLVER_CALLS_H

#ifdef __cplusplus
extern "C" {
#endif

void c_getri_oop_batch_strided(char p, int ilp64, long n, const void* a, long lda, long stride_a, const void* ipiv,
                               long stride_ipiv, void* ainv, long ldainv, long stride_ainv, long batch_size,
                               void* info, void* interop);
/* n, lda, ldainv and group_sizes: arrays of group_count longs (narrowed for LP64; null stays null). */
void c_getri_oop_batch(char p, int ilp64, const long* n, const void* const* a, const long* lda, const void* const* ipiv,
                       void* const* ainv, const long* ldainv, long group_count, const long* group_sizes, void* info,
                       void* interop);
void c_getrs_batch_strided(char p, int ilp64, char trans, long n, long nrhs, const void* a, long lda, long stride_a,
                           const void* ipiv, long stride_ipiv, void* b, long ldb, long stride_b, long batch_size,
                           void* info, void* interop);
void c_getrsnp_batch_strided(char p, int ilp64, char trans, long n, long nrhs, const void* a, long lda, long stride_a,
                             void* b, long ldb, long stride_b, long batch_size, void* info, void* interop);
void c_gels(char p, int ilp64, char trans, long m, long n, long nrhs, void* a, long lda, void* b, long ldb, void* work,
            long lwork, void* info, void* interop);
void c_geqrf(char p, int ilp64, long m, long n, void* a, long lda, void* tau, void* work, long lwork, void* info,
             void* interop);
void c_gels_batch_strided(char p, int ilp64, char trans, long m, long n, long nrhs, void* a, long lda, long stride_a,
                          void* b, long ldb, long stride_b, long batchsize, void* info, void* interop);
void c_potrf(char p, int ilp64, char uplo, long n, void* a, long lda, void* info, void* interop);
void c_potri(char p, int ilp64, char uplo, long n, void* a, long lda, void* info, void* interop);
void c_potrs(char p, int ilp64, char uplo, long n, long nrhs, const void* a, long lda, void* b, long ldb, void* info,
             void* interop);
void c_trtri(char p, int ilp64, char uplo, char diag, long n, void* a, long lda, void* info, void* interop);
/* potrf with a null n, and trtri with a null diag: scalars the caller failed to pass. */
void c_potrf_null_n(char p, int ilp64, char uplo, void* a, long lda, void* info, void* interop);
void c_trtri_null_diag(char p, int ilp64, char uplo, long n, void* a, long lda, void* info, void* interop);

#ifdef __cplusplus
}
#endif

#endif
