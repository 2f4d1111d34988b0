/* Calls of the OpenMP C entry points made from C (c_calls.c): each picks the entry of precision p
 * ('s', 'd', 'c', 'z') and width (ilp64 non-zero: the _ilp64 entry) and passes the scalars by
 * address in that width. Integer arrays are int (LP64) or long (ILP64) arrays; the other arrays
 * are of the precision's element type. */
#ifndef OMP_C_CALLS_H
#define OMP_C_CALLS_H

#ifdef __cplusplus
extern "C" {
#endif

void c_getrf(char p, int ilp64, long m, long n, void* a, long lda, void* ipiv, void* info, void* interop);
void c_getrfnp(char p, int ilp64, long m, long n, void* a, long lda, void* info, void* interop);
void c_getri(char p, int ilp64, long n, void* a, long lda, const void* ipiv, void* work, long lwork, void* info,
             void* interop);
void c_getrs(char p, int ilp64, char trans, long n, long nrhs, const void* a, long lda, const void* ipiv, void* b,
             long ldb, void* info, void* interop);
void c_getrf_batch_strided(char p, int ilp64, long m, long n, void* a, long lda, long stride_a, void* ipiv,
                           long stride_ipiv, long batch_size, void* info, void* interop);
void c_getrfnp_batch_strided(char p, int ilp64, long m, long n, void* a, long lda, long stride_a, long batch_size,
                             void* info, void* interop);
/* Grouped batches: m, n, lda and group_sizes are arrays of group_count longs, narrowed for LP64. */
void c_getrf_batch(char p, int ilp64, const long* m, const long* n, void** a, const long* lda, void** ipiv,
                   long group_count, const long* group_sizes, void* info, void* interop);
void c_getrfnp_batch(char p, int ilp64, const long* m, const long* n, void** a, const long* lda, long group_count,
                     const long* group_sizes, void* info, void* interop);
void c_gebrd(char p, int ilp64, long m, long n, void* a, long lda, void* d, void* e, void* tauq, void* taup,
             void* work, long lwork, void* info, void* interop);
void c_gesvd(char p, int ilp64, char jobu, char jobvt, long m, long n, void* a, long lda, void* s, void* u, long ldu,
             void* vt, long ldvt, void* work, long lwork, void* rwork, void* info, void* interop);
void c_gesvda_batch(char p, int ilp64, const void* iparm, void* irank, long m, long n, void* a, long lda,
                    long stride_a, void* s, long stride_s, void* u, long ldu, long stride_u, void* vt, long ldvt,
                    long stride_vt, double tolerance, void* residual, void* work, long lwork, long batch_size,
                    void* info, void* interop);

#ifdef __cplusplus
}
#endif

#endif
