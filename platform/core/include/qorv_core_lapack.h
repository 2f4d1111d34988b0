/* Host LAPACK of the host math core library.
 *
 * Calling convention of every qorv_lapack_<p><routine> (p = s, d, c, z):
 * - every argument by address, in the order of the LAPACK routine of the same name; integers (sizes,
 *   leading dimensions, pivots, info, iwork) are 64-bit QORV_INT, matrices column-major;
 * - a character option is a pointer to one character; after the last argument follows one hidden length
 *   (size_t, value 1) per character argument, in the order of those arguments;
 * - a call is synchronous, runs on the calling thread and may be made from several threads at once;
 * - an illegal argument sets info to minus its position, changes nothing else and prints nothing;
 * - a workspace query (a length argument of -1) writes the optimal lengths, never below 1, into the first
 *   element of each workspace (the real part for complex work).
 *
 * The forwarded routines follow the published LAPACK contracts; the routines that LAPACK lacks (unpivoted
 * LU and the batch forms) are described below their declarations. */
#ifndef QORV_CORE_LAPACK_H
#define QORV_CORE_LAPACK_H

#include "qorv_core_types.h"

/* Routine families: F(X, p, T, R, stem) expands to X(p, stem, parameters, arguments, query), where query
 * is QORV_NOQ or QORV_Q(workspace, length, ...) naming the workspace pairs of a workspace query. */
#define QORV_CORE_L_GETRF(X, p, T, R, stem)                                                                    \
  X(p, stem,                                                                                                 \
    (const QORV_INT* m, const QORV_INT* n, T* a, const QORV_INT* lda, QORV_INT* ipiv, QORV_INT* info),        \
    (m, n, a, lda, ipiv, info), QORV_NOQ)
#define QORV_CORE_L_GETRS(X, p, T, R, stem)                                                                    \
  X(p, stem,                                                                                                 \
    (const char* trans, const QORV_INT* n, const QORV_INT* nrhs, const T* a, const QORV_INT* lda,             \
     const QORV_INT* ipiv, T* b, const QORV_INT* ldb, QORV_INT* info, size_t trans_len),                      \
    (trans, n, nrhs, a, lda, ipiv, b, ldb, info, trans_len), QORV_NOQ)
#define QORV_CORE_L_GETRI(X, p, T, R, stem)                                                                    \
  X(p, stem,                                                                                                 \
    (const QORV_INT* n, T* a, const QORV_INT* lda, const QORV_INT* ipiv, T* work, const QORV_INT* lwork,      \
     QORV_INT* info),                                                                                        \
    (n, a, lda, ipiv, work, lwork, info), QORV_Q(work, lwork))
#define QORV_CORE_L_GESV(X, p, T, R, stem)                                                                     \
  X(p, stem,                                                                                                 \
    (const QORV_INT* n, const QORV_INT* nrhs, T* a, const QORV_INT* lda, QORV_INT* ipiv, T* b,                \
     const QORV_INT* ldb, QORV_INT* info),                                                                   \
    (n, nrhs, a, lda, ipiv, b, ldb, info), QORV_NOQ)
/* potrf, potri */
#define QORV_CORE_L_POTRF(X, p, T, R, stem)                                                                    \
  X(p, stem, (const char* uplo, const QORV_INT* n, T* a, const QORV_INT* lda, QORV_INT* info, size_t uplo_len), \
    (uplo, n, a, lda, info, uplo_len), QORV_NOQ)
#define QORV_CORE_L_POTRS(X, p, T, R, stem)                                                                    \
  X(p, stem,                                                                                                 \
    (const char* uplo, const QORV_INT* n, const QORV_INT* nrhs, const T* a, const QORV_INT* lda, T* b,        \
     const QORV_INT* ldb, QORV_INT* info, size_t uplo_len),                                                  \
    (uplo, n, nrhs, a, lda, b, ldb, info, uplo_len), QORV_NOQ)
#define QORV_CORE_L_TRTRI(X, p, T, R, stem)                                                                    \
  X(p, stem,                                                                                                 \
    (const char* uplo, const char* diag, const QORV_INT* n, T* a, const QORV_INT* lda, QORV_INT* info,        \
     size_t uplo_len, size_t diag_len),                                                                      \
    (uplo, diag, n, a, lda, info, uplo_len, diag_len), QORV_NOQ)
#define QORV_CORE_L_TRTRS(X, p, T, R, stem)                                                                    \
  X(p, stem,                                                                                                 \
    (const char* uplo, const char* trans, const char* diag, const QORV_INT* n, const QORV_INT* nrhs,          \
     const T* a, const QORV_INT* lda, T* b, const QORV_INT* ldb, QORV_INT* info, size_t uplo_len,             \
     size_t trans_len, size_t diag_len),                                                                     \
    (uplo, trans, diag, n, nrhs, a, lda, b, ldb, info, uplo_len, trans_len, diag_len), QORV_NOQ)
/* geqrf, gerqf */
#define QORV_CORE_L_GEQRF(X, p, T, R, stem)                                                                    \
  X(p, stem,                                                                                                 \
    (const QORV_INT* m, const QORV_INT* n, T* a, const QORV_INT* lda, T* tau, T* work, const QORV_INT* lwork, \
     QORV_INT* info),                                                                                        \
    (m, n, a, lda, tau, work, lwork, info), QORV_Q(work, lwork))
#define QORV_CORE_L_GEQR2(X, p, T, R, stem)                                                                    \
  X(p, stem,                                                                                                 \
    (const QORV_INT* m, const QORV_INT* n, T* a, const QORV_INT* lda, T* tau, T* work, QORV_INT* info),       \
    (m, n, a, lda, tau, work, info), QORV_NOQ)
#define QORV_CORE_L_GELS(X, p, T, R, stem)                                                                     \
  X(p, stem,                                                                                                 \
    (const char* trans, const QORV_INT* m, const QORV_INT* n, const QORV_INT* nrhs, T* a, const QORV_INT* lda, \
     T* b, const QORV_INT* ldb, T* work, const QORV_INT* lwork, QORV_INT* info, size_t trans_len),             \
    (trans, m, n, nrhs, a, lda, b, ldb, work, lwork, info, trans_len), QORV_Q(work, lwork))
#define QORV_CORE_L_GEBRD(X, p, T, R, stem)                                                                    \
  X(p, stem,                                                                                                 \
    (const QORV_INT* m, const QORV_INT* n, T* a, const QORV_INT* lda, R* d, R* e, T* tauq, T* taup, T* work,  \
     const QORV_INT* lwork, QORV_INT* info),                                                                 \
    (m, n, a, lda, d, e, tauq, taup, work, lwork, info), QORV_Q(work, lwork))
#define QORV_CORE_L_GESVD_REAL(X, p, T, R, stem)                                                               \
  X(p, stem,                                                                                                 \
    (const char* jobu, const char* jobvt, const QORV_INT* m, const QORV_INT* n, T* a, const QORV_INT* lda,    \
     R* s, T* u, const QORV_INT* ldu, T* vt, const QORV_INT* ldvt, T* work, const QORV_INT* lwork,            \
     QORV_INT* info, size_t jobu_len, size_t jobvt_len),                                                     \
    (jobu, jobvt, m, n, a, lda, s, u, ldu, vt, ldvt, work, lwork, info, jobu_len, jobvt_len),                 \
    QORV_Q(work, lwork))
#define QORV_CORE_L_GESVD_COMPLEX(X, p, T, R, stem)                                                            \
  X(p, stem,                                                                                                 \
    (const char* jobu, const char* jobvt, const QORV_INT* m, const QORV_INT* n, T* a, const QORV_INT* lda,    \
     R* s, T* u, const QORV_INT* ldu, T* vt, const QORV_INT* ldvt, T* work, const QORV_INT* lwork, R* rwork,  \
     QORV_INT* info, size_t jobu_len, size_t jobvt_len),                                                     \
    (jobu, jobvt, m, n, a, lda, s, u, ldu, vt, ldvt, work, lwork, rwork, info, jobu_len, jobvt_len),          \
    QORV_Q(work, lwork))
#define QORV_CORE_L_LARFT(X, p, T, R, stem)                                                                    \
  X(p, stem,                                                                                                 \
    (const char* direct, const char* storev, const QORV_INT* n, const QORV_INT* k, const T* v,               \
     const QORV_INT* ldv, const T* tau, T* t, const QORV_INT* ldt, size_t direct_len, size_t storev_len),     \
    (direct, storev, n, k, v, ldv, tau, t, ldt, direct_len, storev_len), QORV_NOQ)
#define QORV_CORE_L_LARFB(X, p, T, R, stem)                                                                    \
  X(p, stem,                                                                                                 \
    (const char* side, const char* trans, const char* direct, const char* storev, const QORV_INT* m,         \
     const QORV_INT* n, const QORV_INT* k, const T* v, const QORV_INT* ldv, const T* t, const QORV_INT* ldt,  \
     T* c, const QORV_INT* ldc, T* work, const QORV_INT* ldwork, size_t side_len, size_t trans_len,           \
     size_t direct_len, size_t storev_len),                                                                  \
    (side, trans, direct, storev, m, n, k, v, ldv, t, ldt, c, ldc, work, ldwork, side_len, trans_len,         \
     direct_len, storev_len),                                                                                \
    QORV_NOQ)
#define QORV_CORE_L_LASET(X, p, T, R, stem)                                                                    \
  X(p, stem,                                                                                                 \
    (const char* uplo, const QORV_INT* m, const QORV_INT* n, const T* alpha, const T* beta, T* a,             \
     const QORV_INT* lda, size_t uplo_len),                                                                  \
    (uplo, m, n, alpha, beta, a, lda, uplo_len), QORV_NOQ)
#define QORV_CORE_L_LACPY(X, p, T, R, stem)                                                                    \
  X(p, stem,                                                                                                 \
    (const char* uplo, const QORV_INT* m, const QORV_INT* n, const T* a, const QORV_INT* lda, T* b,           \
     const QORV_INT* ldb, size_t uplo_len),                                                                  \
    (uplo, m, n, a, lda, b, ldb, uplo_len), QORV_NOQ)
#define QORV_CORE_L_LASWP(X, p, T, R, stem)                                                                    \
  X(p, stem,                                                                                                 \
    (const QORV_INT* n, T* a, const QORV_INT* lda, const QORV_INT* k1, const QORV_INT* k2,                    \
     const QORV_INT* ipiv, const QORV_INT* incx),                                                            \
    (n, a, lda, k1, k2, ipiv, incx), QORV_NOQ)
/* orgqr, ungqr */
#define QORV_CORE_L_ORGQR(X, p, T, R, stem)                                                                    \
  X(p, stem,                                                                                                 \
    (const QORV_INT* m, const QORV_INT* n, const QORV_INT* k, T* a, const QORV_INT* lda, const T* tau,        \
     T* work, const QORV_INT* lwork, QORV_INT* info),                                                        \
    (m, n, k, a, lda, tau, work, lwork, info), QORV_Q(work, lwork))
/* ormqr, unmqr, ormrq, unmrq */
#define QORV_CORE_L_ORMQR(X, p, T, R, stem)                                                                    \
  X(p, stem,                                                                                                 \
    (const char* side, const char* trans, const QORV_INT* m, const QORV_INT* n, const QORV_INT* k, T* a,      \
     const QORV_INT* lda, const T* tau, T* c, const QORV_INT* ldc, T* work, const QORV_INT* lwork,            \
     QORV_INT* info, size_t side_len, size_t trans_len),                                                     \
    (side, trans, m, n, k, a, lda, tau, c, ldc, work, lwork, info, side_len, trans_len), QORV_Q(work, lwork))
/* orgbr, ungbr */
#define QORV_CORE_L_ORGBR(X, p, T, R, stem)                                                                    \
  X(p, stem,                                                                                                 \
    (const char* vect, const QORV_INT* m, const QORV_INT* n, const QORV_INT* k, T* a, const QORV_INT* lda,    \
     const T* tau, T* work, const QORV_INT* lwork, QORV_INT* info, size_t vect_len),                          \
    (vect, m, n, k, a, lda, tau, work, lwork, info, vect_len), QORV_Q(work, lwork))
/* orgtr, ungtr */
#define QORV_CORE_L_ORGTR(X, p, T, R, stem)                                                                    \
  X(p, stem,                                                                                                 \
    (const char* uplo, const QORV_INT* n, T* a, const QORV_INT* lda, const T* tau, T* work,                  \
     const QORV_INT* lwork, QORV_INT* info, size_t uplo_len),                                                \
    (uplo, n, a, lda, tau, work, lwork, info, uplo_len), QORV_Q(work, lwork))
/* ormtr, unmtr */
#define QORV_CORE_L_ORMTR(X, p, T, R, stem)                                                                    \
  X(p, stem,                                                                                                 \
    (const char* side, const char* uplo, const char* trans, const QORV_INT* m, const QORV_INT* n, T* a,       \
     const QORV_INT* lda, const T* tau, T* c, const QORV_INT* ldc, T* work, const QORV_INT* lwork,            \
     QORV_INT* info, size_t side_len, size_t uplo_len, size_t trans_len),                                    \
    (side, uplo, trans, m, n, a, lda, tau, c, ldc, work, lwork, info, side_len, uplo_len, trans_len),         \
    QORV_Q(work, lwork))
/* sytrd, hetrd */
#define QORV_CORE_L_SYTRD(X, p, T, R, stem)                                                                    \
  X(p, stem,                                                                                                 \
    (const char* uplo, const QORV_INT* n, T* a, const QORV_INT* lda, R* d, R* e, T* tau, T* work,             \
     const QORV_INT* lwork, QORV_INT* info, size_t uplo_len),                                                \
    (uplo, n, a, lda, d, e, tau, work, lwork, info, uplo_len), QORV_Q(work, lwork))
/* sytrf, hetrf */
#define QORV_CORE_L_SYTRF(X, p, T, R, stem)                                                                    \
  X(p, stem,                                                                                                 \
    (const char* uplo, const QORV_INT* n, T* a, const QORV_INT* lda, QORV_INT* ipiv, T* work,                \
     const QORV_INT* lwork, QORV_INT* info, size_t uplo_len),                                                \
    (uplo, n, a, lda, ipiv, work, lwork, info, uplo_len), QORV_Q(work, lwork))
#define QORV_CORE_L_SYEV(X, p, T, R, stem)                                                                     \
  X(p, stem,                                                                                                 \
    (const char* jobz, const char* uplo, const QORV_INT* n, T* a, const QORV_INT* lda, R* w, T* work,         \
     const QORV_INT* lwork, QORV_INT* info, size_t jobz_len, size_t uplo_len),                               \
    (jobz, uplo, n, a, lda, w, work, lwork, info, jobz_len, uplo_len), QORV_Q(work, lwork))
#define QORV_CORE_L_HEEV(X, p, T, R, stem)                                                                     \
  X(p, stem,                                                                                                 \
    (const char* jobz, const char* uplo, const QORV_INT* n, T* a, const QORV_INT* lda, R* w, T* work,         \
     const QORV_INT* lwork, R* rwork, QORV_INT* info, size_t jobz_len, size_t uplo_len),                     \
    (jobz, uplo, n, a, lda, w, work, lwork, rwork, info, jobz_len, uplo_len), QORV_Q(work, lwork))
#define QORV_CORE_L_SYEVD(X, p, T, R, stem)                                                                    \
  X(p, stem,                                                                                                 \
    (const char* jobz, const char* uplo, const QORV_INT* n, T* a, const QORV_INT* lda, R* w, T* work,         \
     const QORV_INT* lwork, QORV_INT* iwork, const QORV_INT* liwork, QORV_INT* info, size_t jobz_len,         \
     size_t uplo_len),                                                                                       \
    (jobz, uplo, n, a, lda, w, work, lwork, iwork, liwork, info, jobz_len, uplo_len),                        \
    QORV_Q(work, lwork, iwork, liwork))
#define QORV_CORE_L_HEEVD(X, p, T, R, stem)                                                                    \
  X(p, stem,                                                                                                 \
    (const char* jobz, const char* uplo, const QORV_INT* n, T* a, const QORV_INT* lda, R* w, T* work,         \
     const QORV_INT* lwork, R* rwork, const QORV_INT* lrwork, QORV_INT* iwork, const QORV_INT* liwork,        \
     QORV_INT* info, size_t jobz_len, size_t uplo_len),                                                      \
    (jobz, uplo, n, a, lda, w, work, lwork, rwork, lrwork, iwork, liwork, info, jobz_len, uplo_len),          \
    QORV_Q(work, lwork, rwork, lrwork, iwork, liwork))
#define QORV_CORE_L_SYEVX(X, p, T, R, stem)                                                                    \
  X(p, stem,                                                                                                 \
    (const char* jobz, const char* range, const char* uplo, const QORV_INT* n, T* a, const QORV_INT* lda,     \
     const R* vl, const R* vu, const QORV_INT* il, const QORV_INT* iu, const R* abstol, QORV_INT* m, R* w,    \
     T* z, const QORV_INT* ldz, T* work, const QORV_INT* lwork, QORV_INT* iwork, QORV_INT* ifail,             \
     QORV_INT* info, size_t jobz_len, size_t range_len, size_t uplo_len),                                    \
    (jobz, range, uplo, n, a, lda, vl, vu, il, iu, abstol, m, w, z, ldz, work, lwork, iwork, ifail, info,     \
     jobz_len, range_len, uplo_len),                                                                         \
    QORV_Q(work, lwork))
#define QORV_CORE_L_HEEVX(X, p, T, R, stem)                                                                    \
  X(p, stem,                                                                                                 \
    (const char* jobz, const char* range, const char* uplo, const QORV_INT* n, T* a, const QORV_INT* lda,     \
     const R* vl, const R* vu, const QORV_INT* il, const QORV_INT* iu, const R* abstol, QORV_INT* m, R* w,    \
     T* z, const QORV_INT* ldz, T* work, const QORV_INT* lwork, R* rwork, QORV_INT* iwork, QORV_INT* ifail,   \
     QORV_INT* info, size_t jobz_len, size_t range_len, size_t uplo_len),                                    \
    (jobz, range, uplo, n, a, lda, vl, vu, il, iu, abstol, m, w, z, ldz, work, lwork, rwork, iwork, ifail,    \
     info, jobz_len, range_len, uplo_len),                                                                   \
    QORV_Q(work, lwork))
/* sygst, hegst */
#define QORV_CORE_L_SYGST(X, p, T, R, stem)                                                                    \
  X(p, stem,                                                                                                 \
    (const QORV_INT* itype, const char* uplo, const QORV_INT* n, T* a, const QORV_INT* lda, const T* b,       \
     const QORV_INT* ldb, QORV_INT* info, size_t uplo_len),                                                  \
    (itype, uplo, n, a, lda, b, ldb, info, uplo_len), QORV_NOQ)
#define QORV_CORE_L_SYGVD(X, p, T, R, stem)                                                                    \
  X(p, stem,                                                                                                 \
    (const QORV_INT* itype, const char* jobz, const char* uplo, const QORV_INT* n, T* a, const QORV_INT* lda, \
     T* b, const QORV_INT* ldb, R* w, T* work, const QORV_INT* lwork, QORV_INT* iwork, const QORV_INT* liwork, \
     QORV_INT* info, size_t jobz_len, size_t uplo_len),                                                      \
    (itype, jobz, uplo, n, a, lda, b, ldb, w, work, lwork, iwork, liwork, info, jobz_len, uplo_len),          \
    QORV_Q(work, lwork, iwork, liwork))
#define QORV_CORE_L_HEGVD(X, p, T, R, stem)                                                                    \
  X(p, stem,                                                                                                 \
    (const QORV_INT* itype, const char* jobz, const char* uplo, const QORV_INT* n, T* a, const QORV_INT* lda, \
     T* b, const QORV_INT* ldb, R* w, T* work, const QORV_INT* lwork, R* rwork, const QORV_INT* lrwork,       \
     QORV_INT* iwork, const QORV_INT* liwork, QORV_INT* info, size_t jobz_len, size_t uplo_len),              \
    (itype, jobz, uplo, n, a, lda, b, ldb, w, work, lwork, rwork, lrwork, iwork, liwork, info, jobz_len,      \
     uplo_len),                                                                                              \
    QORV_Q(work, lwork, rwork, lrwork, iwork, liwork))
#define QORV_CORE_L_SYGVX(X, p, T, R, stem)                                                                    \
  X(p, stem,                                                                                                 \
    (const QORV_INT* itype, const char* jobz, const char* range, const char* uplo, const QORV_INT* n, T* a,   \
     const QORV_INT* lda, T* b, const QORV_INT* ldb, const R* vl, const R* vu, const QORV_INT* il,            \
     const QORV_INT* iu, const R* abstol, QORV_INT* m, R* w, T* z, const QORV_INT* ldz, T* work,              \
     const QORV_INT* lwork, QORV_INT* iwork, QORV_INT* ifail, QORV_INT* info, size_t jobz_len,                \
     size_t range_len, size_t uplo_len),                                                                     \
    (itype, jobz, range, uplo, n, a, lda, b, ldb, vl, vu, il, iu, abstol, m, w, z, ldz, work, lwork, iwork,   \
     ifail, info, jobz_len, range_len, uplo_len),                                                            \
    QORV_Q(work, lwork))
#define QORV_CORE_L_HEGVX(X, p, T, R, stem)                                                                    \
  X(p, stem,                                                                                                 \
    (const QORV_INT* itype, const char* jobz, const char* range, const char* uplo, const QORV_INT* n, T* a,   \
     const QORV_INT* lda, T* b, const QORV_INT* ldb, const R* vl, const R* vu, const QORV_INT* il,            \
     const QORV_INT* iu, const R* abstol, QORV_INT* m, R* w, T* z, const QORV_INT* ldz, T* work,              \
     const QORV_INT* lwork, R* rwork, QORV_INT* iwork, QORV_INT* ifail, QORV_INT* info, size_t jobz_len,      \
     size_t range_len, size_t uplo_len),                                                                     \
    (itype, jobz, range, uplo, n, a, lda, b, ldb, vl, vu, il, iu, abstol, m, w, z, ldz, work, lwork, rwork,   \
     iwork, ifail, info, jobz_len, range_len, uplo_len),                                                     \
    QORV_Q(work, lwork))
/* larfg (n, alpha, x, incx, tau): the elementary reflector of LAPACK. */
#define QORV_CORE_L_LARFG(X, p, T, R, stem)                                                                    \
  X(p, stem, (const QORV_INT* n, T* alpha, T* x, const QORV_INT* incx, T* tau), (n, alpha, x, incx, tau),      \
    QORV_NOQ)
/* stebz and stein of the real types: bisection and inverse iteration on a tridiagonal matrix. */
#define QORV_CORE_L_STEBZ(X, p, T, R, stem)                                                                    \
  X(p, stem,                                                                                                 \
    (const char* range, const char* order, const QORV_INT* n, const R* vl, const R* vu, const QORV_INT* il,   \
     const QORV_INT* iu, const R* abstol, const R* d, const R* e, QORV_INT* m, QORV_INT* nsplit, R* w,         \
     QORV_INT* iblock, QORV_INT* isplit, R* work, QORV_INT* iwork, QORV_INT* info, size_t range_len,           \
     size_t order_len),                                                                                      \
    (range, order, n, vl, vu, il, iu, abstol, d, e, m, nsplit, w, iblock, isplit, work, iwork, info,          \
     range_len, order_len),                                                                                  \
    QORV_NOQ)
#define QORV_CORE_L_STEIN(X, p, T, R, stem)                                                                    \
  X(p, stem,                                                                                                 \
    (const QORV_INT* n, const R* d, const R* e, const QORV_INT* m, const R* w, const QORV_INT* iblock,        \
     const QORV_INT* isplit, T* z, const QORV_INT* ldz, R* work, QORV_INT* iwork, QORV_INT* ifail,            \
     QORV_INT* info),                                                                                        \
    (n, d, e, m, w, iblock, isplit, z, ldz, work, iwork, ifail, info), QORV_NOQ)
/* steqr: real d, e and work for every type; z of the element type. */
#define QORV_CORE_L_STEQR(X, p, T, R, stem)                                                                    \
  X(p, stem,                                                                                                 \
    (const char* compz, const QORV_INT* n, R* d, R* e, T* z, const QORV_INT* ldz, R* work, QORV_INT* info,    \
     size_t compz_len),                                                                                      \
    (compz, n, d, e, z, ldz, work, info, compz_len), QORV_NOQ)

/* The forwarded LAPACK table: X(p, stem, parameters, arguments, query) for every qorv_lapack_<p><stem>. */
#define QORV_CORE_LAPACK_TABLE(X)                                                                              \
  QORV_CORE_SDCZ(QORV_CORE_L_GETRI, X, getri)                                                                 \
  QORV_CORE_SDCZ(QORV_CORE_L_POTRF, X, potrf)                                                                 \
  QORV_CORE_SDCZ(QORV_CORE_L_POTRF, X, potri)                                                                 \
  QORV_CORE_SDCZ(QORV_CORE_L_POTRS, X, potrs)                                                                 \
  QORV_CORE_SDCZ(QORV_CORE_L_TRTRI, X, trtri)                                                                 \
  QORV_CORE_SDCZ(QORV_CORE_L_GEQRF, X, geqrf)                                                                 \
  QORV_CORE_SDCZ(QORV_CORE_L_GEQRF, X, gerqf)                                                                 \
  QORV_CORE_SDCZ(QORV_CORE_L_GEQR2, X, geqr2)                                                                 \
  QORV_CORE_SDCZ(QORV_CORE_L_GELS, X, gels)                                                                   \
  QORV_CORE_SDCZ(QORV_CORE_L_GEBRD, X, gebrd)                                                                 \
  QORV_CORE_SD(QORV_CORE_L_GESVD_REAL, X, gesvd)                                                              \
  QORV_CORE_CZ(QORV_CORE_L_GESVD_COMPLEX, X, gesvd)                                                           \
  QORV_CORE_SDCZ(QORV_CORE_L_LARFT, X, larft)                                                                 \
  QORV_CORE_SDCZ(QORV_CORE_L_LARFB, X, larfb)                                                                 \
  QORV_CORE_SDCZ(QORV_CORE_L_LASET, X, laset)                                                                 \
  QORV_CORE_SDCZ(QORV_CORE_L_LACPY, X, lacpy)                                                                 \
  QORV_CORE_SDCZ(QORV_CORE_L_LASWP, X, laswp)                                                                 \
  QORV_CORE_SD(QORV_CORE_L_ORGQR, X, orgqr)                                                                   \
  QORV_CORE_CZ(QORV_CORE_L_ORGQR, X, ungqr)                                                                   \
  QORV_CORE_SD(QORV_CORE_L_ORMQR, X, ormqr)                                                                   \
  QORV_CORE_CZ(QORV_CORE_L_ORMQR, X, unmqr)                                                                   \
  QORV_CORE_SD(QORV_CORE_L_ORMQR, X, ormrq)                                                                   \
  QORV_CORE_CZ(QORV_CORE_L_ORMQR, X, unmrq)                                                                   \
  QORV_CORE_SD(QORV_CORE_L_ORGBR, X, orgbr)                                                                   \
  QORV_CORE_CZ(QORV_CORE_L_ORGBR, X, ungbr)                                                                   \
  QORV_CORE_SD(QORV_CORE_L_ORGTR, X, orgtr)                                                                   \
  QORV_CORE_CZ(QORV_CORE_L_ORGTR, X, ungtr)                                                                   \
  QORV_CORE_SD(QORV_CORE_L_ORMTR, X, ormtr)                                                                   \
  QORV_CORE_CZ(QORV_CORE_L_ORMTR, X, unmtr)                                                                   \
  QORV_CORE_SD(QORV_CORE_L_SYTRD, X, sytrd)                                                                   \
  QORV_CORE_CZ(QORV_CORE_L_SYTRD, X, hetrd)                                                                   \
  QORV_CORE_SDCZ(QORV_CORE_L_SYTRF, X, sytrf)                                                                 \
  QORV_CORE_CZ(QORV_CORE_L_SYTRF, X, hetrf)                                                                   \
  QORV_CORE_SD(QORV_CORE_L_SYEV, X, syev)                                                                     \
  QORV_CORE_CZ(QORV_CORE_L_HEEV, X, heev)                                                                     \
  QORV_CORE_SD(QORV_CORE_L_SYEVD, X, syevd)                                                                   \
  QORV_CORE_CZ(QORV_CORE_L_HEEVD, X, heevd)                                                                   \
  QORV_CORE_SD(QORV_CORE_L_SYEVX, X, syevx)                                                                   \
  QORV_CORE_CZ(QORV_CORE_L_HEEVX, X, heevx)                                                                   \
  QORV_CORE_SD(QORV_CORE_L_SYGST, X, sygst)                                                                   \
  QORV_CORE_CZ(QORV_CORE_L_SYGST, X, hegst)                                                                   \
  QORV_CORE_SD(QORV_CORE_L_SYGVD, X, sygvd)                                                                   \
  QORV_CORE_CZ(QORV_CORE_L_HEGVD, X, hegvd)                                                                   \
  QORV_CORE_SD(QORV_CORE_L_SYGVX, X, sygvx)                                                                   \
  QORV_CORE_CZ(QORV_CORE_L_HEGVX, X, hegvx)                                                                   \
  QORV_CORE_SDCZ(QORV_CORE_L_STEQR, X, steqr)                                                                 \
  QORV_CORE_SDCZ(QORV_CORE_L_GEQRF, X, geqlf)                                                                 \
  QORV_CORE_SDCZ(QORV_CORE_L_LARFG, X, larfg)                                                                 \
  QORV_CORE_SD(QORV_CORE_L_STEBZ, X, stebz)                                                                   \
  QORV_CORE_SD(QORV_CORE_L_STEIN, X, stein)

/* Routines that LAPACK lacks, built here on the routines above. Per-matrix statuses use getrf's meaning:
 * 0, or the 1-based position of the first exactly zero diagonal element of U (the factorization being
 * completed all the same). An illegal argument shared by a whole batch (or group) sets minus its position
 * in the status of every matrix of the batch (or group) and changes nothing else; a negative batch size,
 * group count or group size leaves every status untouched, since there is no slot to report into. The
 * trailing integer of the batch forms is reserved and must be 0.
 *
 * getrfnp (m, n, a, lda, info): A = L*U without row interchanges, in place; rows m..lda-1 untouched.
 *
 * getrf_batch (m[], n[], a[], lda[], ipiv[], group_count, group_sizes[], info[], 0): grouped batch of
 *   getrf. m, n, lda, group_sizes: one entry per group; a, ipiv, info: one entry per matrix, group 0's
 *   matrices first. getrfnp_batch: the same without ipiv.
 * getrf_batch_strided (m, n, a, lda, stride_a, ipiv, stride_ipiv, batch_size, info[], 0): matrix k at
 *   a + k*stride_a, its pivots at ipiv + k*stride_ipiv, its status in info[k]. getrfnp_batch_strided:
 *   the same without ipiv and stride_ipiv.
 * getri_oop_batch (n[], a[], lda[], ipiv[], out[], ld_out[], group_count, group_sizes[], info[], 0) and
 *   getri_oop_batch_strided (n, a, lda, stride_a, ipiv, stride_ipiv, out, ld_out, stride_out, batch_size,
 *   info[], 0): the inverse of every LU-factored matrix (factors and pivots of getrf) into its output
 *   matrix; a and ipiv are only read. Status: 0, or i > 0 when U(i,i) is exactly zero (the output is then
 *   left unspecified).
 * getrs_batch_strided (trans, n, nrhs, a, lda, stride_a, ipiv, stride_ipiv, b, ldb, stride_b, batch_size,
 *   info[], 0) and getrsnp_batch_strided (trans, n, nrhs, a, lda, stride_a, b, ldb, stride_b, batch_size,
 *   info[], 0): solve op(A_k) X = B_k in place in B_k from the factors of getrf (getrfnp); trans 'N', 'T'
 *   or 'C' (either case; 'C' means 'T' for real types). Status 0 or minus the illegal argument's position.
 *   The character has no hidden length: the trailing 0 takes its place. */
#define QORV_CORE_O_GETRFNP(X, p, T, R, stem)                                                                  \
  X(p, stem, (const QORV_INT* m, const QORV_INT* n, T* a, const QORV_INT* lda, QORV_INT* info),               \
    (m, n, a, lda, info), QORV_NOQ)
#define QORV_CORE_O_GETRF_BATCH(X, p, T, R, stem)                                                              \
  X(p, stem,                                                                                                 \
    (const QORV_INT* m, const QORV_INT* n, T* const* a, const QORV_INT* lda, QORV_INT* const* ipiv,           \
     const QORV_INT* group_count, const QORV_INT* group_sizes, QORV_INT* info, int reserved),                 \
    (m, n, a, lda, ipiv, group_count, group_sizes, info, reserved), QORV_NOQ)
#define QORV_CORE_O_GETRF_BATCH_STRIDED(X, p, T, R, stem)                                                      \
  X(p, stem,                                                                                                 \
    (const QORV_INT* m, const QORV_INT* n, T* a, const QORV_INT* lda, const QORV_INT* stride_a,               \
     QORV_INT* ipiv, const QORV_INT* stride_ipiv, const QORV_INT* batch_size, QORV_INT* info, int reserved),  \
    (m, n, a, lda, stride_a, ipiv, stride_ipiv, batch_size, info, reserved), QORV_NOQ)
#define QORV_CORE_O_GETRFNP_BATCH(X, p, T, R, stem)                                                            \
  X(p, stem,                                                                                                 \
    (const QORV_INT* m, const QORV_INT* n, T* const* a, const QORV_INT* lda, const QORV_INT* group_count,     \
     const QORV_INT* group_sizes, QORV_INT* info, int reserved),                                             \
    (m, n, a, lda, group_count, group_sizes, info, reserved), QORV_NOQ)
#define QORV_CORE_O_GETRFNP_BATCH_STRIDED(X, p, T, R, stem)                                                    \
  X(p, stem,                                                                                                 \
    (const QORV_INT* m, const QORV_INT* n, T* a, const QORV_INT* lda, const QORV_INT* stride_a,               \
     const QORV_INT* batch_size, QORV_INT* info, int reserved),                                              \
    (m, n, a, lda, stride_a, batch_size, info, reserved), QORV_NOQ)
#define QORV_CORE_O_GETRI_OOP_BATCH(X, p, T, R, stem)                                                          \
  X(p, stem,                                                                                                 \
    (const QORV_INT* n, const T* const* a, const QORV_INT* lda, const QORV_INT* const* ipiv, T* const* out,   \
     const QORV_INT* ld_out, const QORV_INT* group_count, const QORV_INT* group_sizes, QORV_INT* info,        \
     int reserved),                                                                                          \
    (n, a, lda, ipiv, out, ld_out, group_count, group_sizes, info, reserved), QORV_NOQ)
#define QORV_CORE_O_GETRI_OOP_BATCH_STRIDED(X, p, T, R, stem)                                                  \
  X(p, stem,                                                                                                 \
    (const QORV_INT* n, const T* a, const QORV_INT* lda, const QORV_INT* stride_a, const QORV_INT* ipiv,      \
     const QORV_INT* stride_ipiv, T* out, const QORV_INT* ld_out, const QORV_INT* stride_out,                 \
     const QORV_INT* batch_size, QORV_INT* info, int reserved),                                              \
    (n, a, lda, stride_a, ipiv, stride_ipiv, out, ld_out, stride_out, batch_size, info, reserved), QORV_NOQ)
#define QORV_CORE_O_GETRS_BATCH_STRIDED(X, p, T, R, stem)                                                      \
  X(p, stem,                                                                                                 \
    (const char* trans, const QORV_INT* n, const QORV_INT* nrhs, const T* a, const QORV_INT* lda,             \
     const QORV_INT* stride_a, const QORV_INT* ipiv, const QORV_INT* stride_ipiv, T* b, const QORV_INT* ldb,  \
     const QORV_INT* stride_b, const QORV_INT* batch_size, QORV_INT* info, int reserved),                    \
    (trans, n, nrhs, a, lda, stride_a, ipiv, stride_ipiv, b, ldb, stride_b, batch_size, info, reserved),      \
    QORV_NOQ)
#define QORV_CORE_O_GETRSNP_BATCH_STRIDED(X, p, T, R, stem)                                                    \
  X(p, stem,                                                                                                 \
    (const char* trans, const QORV_INT* n, const QORV_INT* nrhs, const T* a, const QORV_INT* lda,             \
     const QORV_INT* stride_a, T* b, const QORV_INT* ldb, const QORV_INT* stride_b,                          \
     const QORV_INT* batch_size, QORV_INT* info, int reserved),                                              \
    (trans, n, nrhs, a, lda, stride_a, b, ldb, stride_b, batch_size, info, reserved), QORV_NOQ)

/* LAPACK routines whose arguments are checked here, in LAPACK's order and without regard to case, before
 * the host library's routine runs, or that are done here (getrf, and gesv through it: LAPACK's scaling of
 * subnormal pivots). */
#define QORV_CORE_LAPACK_CHECKED_TABLE(X)                                                                      \
  QORV_CORE_SDCZ(QORV_CORE_L_GETRF, X, getrf)                                                                 \
  QORV_CORE_SDCZ(QORV_CORE_L_GESV, X, gesv)                                                                   \
  QORV_CORE_SDCZ(QORV_CORE_L_GETRS, X, getrs)                                                                 \
  QORV_CORE_SDCZ(QORV_CORE_L_TRTRS, X, trtrs)

/* gesvda_batch_strided (iparm, irank[], m, n, a, lda, stride_a, s, stride_s, u, ldu, stride_u, vt, ldvt,
 *   stride_vt, tolerance, residual[], work, lwork, batch_size, info[], 0): for k < batch_size the thin
 *   singular value decomposition A_k = U_k * diag(s_k) * V_k^H of the m x n matrix at a + k*stride_a
 *   (overwritten): s_k (min(m, n) values, descending) at s + k*stride_s, U_k (m x min(m, n)) at
 *   u + k*stride_u, V_k^H (min(m, n) x n) at vt + k*stride_vt. irank[k] receives the number of singular
 *   values above tolerance * s_k[0] (tolerance below 0: max(m, n) * eps), residual[k] the 2-norm of the
 *   singular values not counted there, info[k] gesvd's status (i > 0: i superdiagonals did not converge).
 *   iparm (16 entries) is reserved and not read. Constraints (the strides at least the footprint
 *   (cols - 1)*ld + rows of one matrix, 0 when it is empty): lda >= max(1, m), stride_a >= (n - 1)*lda + m,
 *   stride_s >= min(m, n), ldu >= max(1, m), stride_u >= (k - 1)*ldu + m, ldvt >= max(1, k),
 *   stride_vt >= (n - 1)*ldvt + k with k = min(m, n), lwork >= the query's answer. lwork = -1 is a workspace query: work[0] receives
 *   the length (at least 1) and nothing else is touched. */
#define QORV_CORE_O_GESVDA_BATCH_STRIDED(X, p, T, R, stem)                                                     \
  X(p, stem,                                                                                                 \
    (const QORV_INT* iparm, QORV_INT* irank, const QORV_INT* m, const QORV_INT* n, T* a, const QORV_INT* lda,  \
     const QORV_INT* stride_a, R* s, const QORV_INT* stride_s, T* u, const QORV_INT* ldu,                     \
     const QORV_INT* stride_u, T* vt, const QORV_INT* ldvt, const QORV_INT* stride_vt, const R* tolerance,    \
     R* residual, T* work, const QORV_INT* lwork, const QORV_INT* batch_size, QORV_INT* info, int reserved),  \
    (iparm, irank, m, n, a, lda, stride_a, s, stride_s, u, ldu, stride_u, vt, ldvt, stride_vt, tolerance,     \
     residual, work, lwork, batch_size, info, reserved),                                                     \
    QORV_Q(work, lwork))

/* The table of the routines built here, in the shape of QORV_CORE_LAPACK_TABLE: the LU family (lu_batch.cpp)
 * and the batched SVD (svd_batch.cpp). */
/* The host steps of the two-stage eigen-solvers (double and double complex only; no status, no checks):
 *
 * dsyrb2m / zherb2m (uplo, m, k, a, lda, tau, v, ldv, w, ldw, work): factor the m x k block a (k <= m) that
 *   lies below (uplo 'L') or above (uplo 'U') a panel's diagonal block. Afterwards the top (lower) or bottom
 *   (upper) k x k of a holds the triangular factor, v (m x k, ldv) the reflector vectors stored densely (unit
 *   entries and zeros included), w = v*T, and I - v*T*v^H is the panel's block reflector H, with
 *   H^H * (a on entry) = the triangular factor padded with zeros. tau receives k factors; work holds
 *   k*(k + 256) elements.
 * dsytrd_sb2st_block_rfg / zhetrd_hb2st_block_rfg (uplo, n, kd, ab, ldab, v, ldv, tau, work, lwork): one
 *   block of kd bulge-chasing sweeps on the band ab of order n, stored lower (row r of column j holds
 *   B(j + r, j); uplo must be 'L': an upper band is turned into this layout by the caller) with ldab >=
 *   2*kd + 1 and rows kd + 1 .. 2*kd zero on the first call (they hold the bulge between calls). Sweep s
 *   (s < kd) reduces column s; its step t makes the reflector of index t*kd + s, which acts on rows and
 *   columns s + 1 + t*kd .. s + t*kd + kd (clipped at n): column t*kd + s of v (ldv = kd) holds its kd
 *   elements (leading 1, zeros past its length), tau its factor. Reflectors with no rows are zero vectors
 *   with factor 0; n columns of v and n factors are written. The transformation of the block is the
 *   product of the reflectors taken sweep by sweep, step by step; afterwards columns 0 .. kd - 1 are
 *   tridiagonal with a real off-diagonal. lwork = -1 stores the scratch need in work[0].
 * dstedc_merge (compz, level, n, nb, d, e, base, work, lwork): one level of the divide-and-conquer tree of
 *   the symmetric tridiagonal matrix (d, e): level 0 solves the leaves of nb rows, each level above merges
 *   pairs of blocks of the level below (blocks of nb * 2^level rows; a last partial block no longer than
 *   half a block is carried). Level i writes its block eigenvector matrices into its area of base, at
 *   nb * n * (2^i - 1), min(n, nb * 2^i) rows by n columns (block j in its columns j*m, a partial block of w
 *   rows in rows 0 .. w - 1 of the last w columns), and each block's eigenvalues, ascending, into its rows
 *   of d; it reads the areas of the lower levels. e is only read. After the top level d holds the
 *   eigenvalues in ascending order and the product of the levels' block-diagonal matrices is the
 *   eigenvector matrix. lwork = -1 (d, e, base null) stores the scratch need in doubles in work[0]. */
#define QORV_CORE_O_SYRB2M(X, p, T, R, stem)                                                                   \
  X(p, stem,                                                                                                 \
    (const char* uplo, const QORV_INT* m, const QORV_INT* k, T* a, const QORV_INT* lda, T* tau, T* v,         \
     const QORV_INT* ldv, T* w, const QORV_INT* ldw, T* work, size_t uplo_len),                               \
    (uplo, m, k, a, lda, tau, v, ldv, w, ldw, work, uplo_len), QORV_NOQ)
#define QORV_CORE_O_SB2ST_BLOCK_RFG(X, p, T, R, stem)                                                          \
  X(p, stem,                                                                                                 \
    (const char* uplo, const QORV_INT* n, const QORV_INT* kd, T* ab, const QORV_INT* ldab, T* v,              \
     const QORV_INT* ldv, T* tau, T* work, const QORV_INT* lwork, size_t uplo_len),                          \
    (uplo, n, kd, ab, ldab, v, ldv, tau, work, lwork, uplo_len), QORV_NOQ)
#define QORV_CORE_O_STEDC_MERGE(X, p, T, R, stem)                                                              \
  X(p, stem,                                                                                                 \
    (const char* compz, const QORV_INT* level, const QORV_INT* n, const QORV_INT* nb, R* d, const R* e,      \
     R* base, R* work, const QORV_INT* lwork, size_t compz_len),                                             \
    (compz, level, n, nb, d, e, base, work, lwork, compz_len), QORV_NOQ)
#define QORV_CORE_LAPACK_OWN_EIGEN_TABLE(X)                                                                    \
  QORV_CORE_O_SYRB2M(X, d, double, double, syrb2m)                                                            \
  QORV_CORE_O_SYRB2M(X, z, QORV_Complex16, double, herb2m)                                                    \
  QORV_CORE_O_SB2ST_BLOCK_RFG(X, d, double, double, sytrd_sb2st_block_rfg)                                   \
  QORV_CORE_O_SB2ST_BLOCK_RFG(X, z, QORV_Complex16, double, hetrd_hb2st_block_rfg)                           \
  QORV_CORE_O_STEDC_MERGE(X, d, double, double, stedc_merge)

#define QORV_CORE_LAPACK_OWN_TABLE(X) \
  QORV_CORE_LAPACK_OWN_LU_TABLE(X) QORV_CORE_LAPACK_OWN_SVD_TABLE(X) QORV_CORE_LAPACK_OWN_EIGEN_TABLE(X)
#define QORV_CORE_LAPACK_OWN_SVD_TABLE(X) QORV_CORE_SDCZ(QORV_CORE_O_GESVDA_BATCH_STRIDED, X, gesvda_batch_strided)
#define QORV_CORE_LAPACK_OWN_LU_TABLE(X)                                                                       \
  QORV_CORE_SDCZ(QORV_CORE_O_GETRFNP, X, getrfnp)                                                             \
  QORV_CORE_SDCZ(QORV_CORE_O_GETRF_BATCH, X, getrf_batch)                                                     \
  QORV_CORE_SDCZ(QORV_CORE_O_GETRF_BATCH_STRIDED, X, getrf_batch_strided)                                     \
  QORV_CORE_SDCZ(QORV_CORE_O_GETRFNP_BATCH, X, getrfnp_batch)                                                 \
  QORV_CORE_SDCZ(QORV_CORE_O_GETRFNP_BATCH_STRIDED, X, getrfnp_batch_strided)                                 \
  QORV_CORE_SDCZ(QORV_CORE_O_GETRI_OOP_BATCH, X, getri_oop_batch)                                             \
  QORV_CORE_SDCZ(QORV_CORE_O_GETRI_OOP_BATCH_STRIDED, X, getri_oop_batch_strided)                             \
  QORV_CORE_SDCZ(QORV_CORE_O_GETRS_BATCH_STRIDED, X, getrs_batch_strided)                                     \
  QORV_CORE_SDCZ(QORV_CORE_O_GETRSNP_BATCH_STRIDED, X, getrsnp_batch_strided)

QORV_CORE_EXTERN_C_BEGIN
#define QORV_CORE_DECLARE_LAPACK(p, stem, params, args, query) QORV_CORE_API void qorv_lapack_##p##stem params;
QORV_CORE_LAPACK_TABLE(QORV_CORE_DECLARE_LAPACK)
QORV_CORE_LAPACK_CHECKED_TABLE(QORV_CORE_DECLARE_LAPACK)
QORV_CORE_LAPACK_OWN_TABLE(QORV_CORE_DECLARE_LAPACK)
#undef QORV_CORE_DECLARE_LAPACK

/* Machine parameters of LAPACK's slamch/dlamch for cmach "E", "S", "B", "P", "N", "R", "M", "U", "L", "O"
 * (no hidden length). */
QORV_CORE_API float qorv_lapack_slamch(const char* cmach);
QORV_CORE_API double qorv_lapack_dlamch(const char* cmach);
QORV_CORE_EXTERN_C_END

#endif
