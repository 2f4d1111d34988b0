/* Calls of the OpenMP C entry points of the eigen-solvers, the tridiagonal routines, Q generation and
 * application and trtrs, made from C (eigen_calls.c) as c_calls.h makes them: precision p, width
 * (ilp64 non-zero: the _ilp64 entry), scalars by address in that width. The sy/or names pick the
 * he/un entry for 'c' and 'z'; rwork and lrwork reach the complex entries only. Real scalars (vl,
 * vu, abstol) are passed in the precision's real type. */
#ifndef OMP_EIGEN_CALLS_H
#define OMP_EIGEN_CALLS_H

#ifdef __cplusplus
extern "C" {
#endif

void c_trtrs(char p, int ilp64, char uplo, char trans, char diag, long n, long nrhs, const void* a, long lda, void* b,
             long ldb, void* info, void* interop);
void c_syev(char p, int ilp64, char jobz, char uplo, long n, void* a, long lda, void* w, void* work, long lwork,
            void* rwork, void* info, void* interop);
void c_syevd(char p, int ilp64, char jobz, char uplo, long n, void* a, long lda, void* w, void* work, long lwork,
             void* rwork, long lrwork, void* iwork, long liwork, void* info, void* interop);
void c_syevx(char p, int ilp64, char jobz, char range, char uplo, long n, void* a, long lda, double vl, double vu,
             long il, long iu, double abstol, void* m, void* w, void* z, long ldz, void* work, long lwork, void* rwork,
             void* iwork, void* ifail, void* info, void* interop);
void c_sygvd(char p, int ilp64, long itype, char jobz, char uplo, long n, void* a, long lda, void* b, long ldb, void* w,
             void* work, long lwork, void* rwork, long lrwork, void* iwork, long liwork, void* info, void* interop);
void c_sygvx(char p, int ilp64, long itype, char jobz, char range, char uplo, long n, void* a, long lda, void* b,
             long ldb, double vl, double vu, long il, long iu, double abstol, void* m, void* w, void* z, long ldz,
             void* work, long lwork, void* rwork, void* iwork, void* ifail, void* info, void* interop);
void c_sytrd(char p, int ilp64, char uplo, long n, void* a, long lda, void* d, void* e, void* tau, void* work,
             long lwork, void* info, void* interop);
void c_steqr(char p, int ilp64, char compz, long n, void* d, void* e, void* z, long ldz, void* work, void* info,
             void* interop);
void c_orgqr(char p, int ilp64, long m, long n, long k, void* a, long lda, const void* tau, void* work, long lwork,
             void* info, void* interop);
void c_ormqr(char p, int ilp64, char side, char trans, long m, long n, long k, const void* a, long lda,
             const void* tau, void* c, long ldc, void* work, long lwork, void* info, void* interop);

#ifdef __cplusplus
}
#endif

#endif
