/* C entry points for OpenMP target-offload programs (included by omp_offload.h, whose conventions
 * they share): the standard eigen-solvers (syev/heev, syevd/heevd, syevx/heevx), the generalized
 * ones (sygvd/hegvd, sygvx/hegvx), the reduction to tridiagonal form (sytrd/hetrd), the tridiagonal
 * QR iteration (steqr), Q generation and application (orgqr/ungqr, ormqr/unmqr) and the triangular
 * solve (trtrs). The sy-, or- routines have s and d forms, the he-, un- routines c and z forms,
 * steqr and trtrs all four.
 *
 * Workspace queries: lwork = -1 (for the divide-and-conquer drivers also lrwork or liwork = -1)
 * writes the lengths into work[0] (and rwork[0], iwork[0]) and computes nothing. The LP64 forms keep
 * 64-bit copies of their integer results in the caller's arrays: info in front of work (syev, heev,
 * sytrd, hetrd, orgqr, ungqr, ormqr, unmqr), m, iwork, ifail and info in front of work (the expert
 * drivers), iwork and info in iwork (the divide-and-conquer drivers); their answers are that much
 * larger than the ILP64 ones, and an LP64 array shorter than its answer is refused (-i). The expert
 * drivers write ifail only with eigenvectors. */
#ifndef TAVRIN_QORV_LAPACK_OMP_OFFLOAD_EIGEN_H
#define TAVRIN_QORV_LAPACK_OMP_OFFLOAD_EIGEN_H

#ifdef __cplusplus
extern "C" {
#endif

/* The forms of the real and of the complex routines: X(p, T, R, I, width). */
#define QORV_OMP_REAL_FORMS(X)      \
  X(s, float, float, int, lp64)     \
  X(s, float, float, long, ilp64)   \
  X(d, double, double, int, lp64)   \
  X(d, double, double, long, ilp64)
#define QORV_OMP_COMPLEX_FORMS(X)                     \
  X(c, qorv_omp_complex8, float, int, lp64)           \
  X(c, qorv_omp_complex8, float, long, ilp64)         \
  X(z, qorv_omp_complex16, double, int, lp64)         \
  X(z, qorv_omp_complex16, double, long, ilp64)

#define QORV_OMP_TRTRS_ARGS(T, R, I)                                                                          \
  (const char* uplo, const char* trans, const char* diag, const I* n, const I* nrhs, const T* a, const I* lda, \
   T* b, const I* ldb, I* info, void* interop)
#define QORV_OMP_SYEV_ARGS(T, R, I)                                                                        \
  (const char* jobz, const char* uplo, const I* n, T* a, const I* lda, R* w, T* work, const I* lwork, I* info, \
   void* interop)
#define QORV_OMP_HEEV_ARGS(T, R, I)                                                                        \
  (const char* jobz, const char* uplo, const I* n, T* a, const I* lda, R* w, T* work, const I* lwork, R* rwork, \
   I* info, void* interop)
#define QORV_OMP_SYEVD_ARGS(T, R, I)                                                                       \
  (const char* jobz, const char* uplo, const I* n, T* a, const I* lda, R* w, T* work, const I* lwork, I* iwork, \
   const I* liwork, I* info, void* interop)
#define QORV_OMP_HEEVD_ARGS(T, R, I)                                                                       \
  (const char* jobz, const char* uplo, const I* n, T* a, const I* lda, R* w, T* work, const I* lwork, R* rwork, \
   const I* lrwork, I* iwork, const I* liwork, I* info, void* interop)
#define QORV_OMP_SYEVX_ARGS(T, R, I)                                                                          \
  (const char* jobz, const char* range, const char* uplo, const I* n, T* a, const I* lda, const R* vl,         \
   const R* vu, const I* il, const I* iu, const R* abstol, I* m, R* w, T* z, const I* ldz, T* work,           \
   const I* lwork, I* iwork, I* ifail, I* info, void* interop)
#define QORV_OMP_HEEVX_ARGS(T, R, I)                                                                          \
  (const char* jobz, const char* range, const char* uplo, const I* n, T* a, const I* lda, const R* vl,         \
   const R* vu, const I* il, const I* iu, const R* abstol, I* m, R* w, T* z, const I* ldz, T* work,           \
   const I* lwork, R* rwork, I* iwork, I* ifail, I* info, void* interop)
#define QORV_OMP_SYGVD_ARGS(T, R, I)                                                                          \
  (const I* itype, const char* jobz, const char* uplo, const I* n, T* a, const I* lda, T* b, const I* ldb,    \
   R* w, T* work, const I* lwork, I* iwork, const I* liwork, I* info, void* interop)
#define QORV_OMP_HEGVD_ARGS(T, R, I)                                                                          \
  (const I* itype, const char* jobz, const char* uplo, const I* n, T* a, const I* lda, T* b, const I* ldb,    \
   R* w, T* work, const I* lwork, R* rwork, const I* lrwork, I* iwork, const I* liwork, I* info, void* interop)
#define QORV_OMP_SYGVX_ARGS(T, R, I)                                                                          \
  (const I* itype, const char* jobz, const char* range, const char* uplo, const I* n, T* a, const I* lda,     \
   T* b, const I* ldb, const R* vl, const R* vu, const I* il, const I* iu, const R* abstol, I* m, R* w, T* z, \
   const I* ldz, T* work, const I* lwork, I* iwork, I* ifail, I* info, void* interop)
#define QORV_OMP_HEGVX_ARGS(T, R, I)                                                                          \
  (const I* itype, const char* jobz, const char* range, const char* uplo, const I* n, T* a, const I* lda,     \
   T* b, const I* ldb, const R* vl, const R* vu, const I* il, const I* iu, const R* abstol, I* m, R* w, T* z, \
   const I* ldz, T* work, const I* lwork, R* rwork, I* iwork, I* ifail, I* info, void* interop)
#define QORV_OMP_SYTRD_ARGS(T, R, I)                                                                    \
  (const char* uplo, const I* n, T* a, const I* lda, R* d, R* e, T* tau, T* work, const I* lwork, I* info, \
   void* interop)
#define QORV_OMP_STEQR_ARGS(T, R, I) \
  (const char* compz, const I* n, R* d, R* e, T* z, const I* ldz, R* work, I* info, void* interop)
#define QORV_OMP_ORGQR_ARGS(T, R, I)                                                                         \
  (const I* m, const I* n, const I* k, T* a, const I* lda, const T* tau, T* work, const I* lwork, I* info, \
   void* interop)
#define QORV_OMP_ORMQR_ARGS(T, R, I)                                                                         \
  (const char* side, const char* trans, const I* m, const I* n, const I* k, const T* a, const I* lda,       \
   const T* tau, T* c, const I* ldc, T* work, const I* lwork, I* info, void* interop)

#define QORV_OMP_DECLARE_ANY(p, T, R, I, w)                                      \
  void qorv_lapack_##p##trtrs_omp_offload_##w QORV_OMP_TRTRS_ARGS(T, R, I);     \
  void qorv_lapack_##p##steqr_omp_offload_##w QORV_OMP_STEQR_ARGS(T, R, I);
#define QORV_OMP_DECLARE_REAL(p, T, R, I, w)                                     \
  void qorv_lapack_##p##syev_omp_offload_##w QORV_OMP_SYEV_ARGS(T, R, I);       \
  void qorv_lapack_##p##syevd_omp_offload_##w QORV_OMP_SYEVD_ARGS(T, R, I);     \
  void qorv_lapack_##p##syevx_omp_offload_##w QORV_OMP_SYEVX_ARGS(T, R, I);     \
  void qorv_lapack_##p##sygvd_omp_offload_##w QORV_OMP_SYGVD_ARGS(T, R, I);     \
  void qorv_lapack_##p##sygvx_omp_offload_##w QORV_OMP_SYGVX_ARGS(T, R, I);     \
  void qorv_lapack_##p##sytrd_omp_offload_##w QORV_OMP_SYTRD_ARGS(T, R, I);     \
  void qorv_lapack_##p##orgqr_omp_offload_##w QORV_OMP_ORGQR_ARGS(T, R, I);     \
  void qorv_lapack_##p##ormqr_omp_offload_##w QORV_OMP_ORMQR_ARGS(T, R, I);
#define QORV_OMP_DECLARE_COMPLEX(p, T, R, I, w)                                  \
  void qorv_lapack_##p##heev_omp_offload_##w QORV_OMP_HEEV_ARGS(T, R, I);       \
  void qorv_lapack_##p##heevd_omp_offload_##w QORV_OMP_HEEVD_ARGS(T, R, I);     \
  void qorv_lapack_##p##heevx_omp_offload_##w QORV_OMP_HEEVX_ARGS(T, R, I);     \
  void qorv_lapack_##p##hegvd_omp_offload_##w QORV_OMP_HEGVD_ARGS(T, R, I);     \
  void qorv_lapack_##p##hegvx_omp_offload_##w QORV_OMP_HEGVX_ARGS(T, R, I);     \
  void qorv_lapack_##p##hetrd_omp_offload_##w QORV_OMP_SYTRD_ARGS(T, R, I);     \
  void qorv_lapack_##p##ungqr_omp_offload_##w QORV_OMP_ORGQR_ARGS(T, R, I);     \
  void qorv_lapack_##p##unmqr_omp_offload_##w QORV_OMP_ORMQR_ARGS(T, R, I);
QORV_OMP_FORMS(QORV_OMP_DECLARE_ANY)
QORV_OMP_REAL_FORMS(QORV_OMP_DECLARE_REAL)
QORV_OMP_COMPLEX_FORMS(QORV_OMP_DECLARE_COMPLEX)
#undef QORV_OMP_DECLARE_ANY
#undef QORV_OMP_DECLARE_REAL
#undef QORV_OMP_DECLARE_COMPLEX

#ifdef __cplusplus
}
#endif

#endif
