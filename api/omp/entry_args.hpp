// The argument lists of the exported OpenMP entries, one per routine over T (element), R (its real
// type) and I (int for LP64, long for ILP64), for the definitions' QORV_OMP_<ROUTINE>_ENTRY lines. The
// public headers spell each prototype out, and entries.hpp includes omp_offload.h before any
// definition: a list that drifts from its prototype makes a conflicting declaration of a C function.
#pragma once

// LU, inverse and solve, bidiagonal reduction, SVD.
#define QORV_OMP_GETRF_ARGS(T, R, I) (const I* m, const I* n, T* a, const I* lda, I* ipiv, I* info, void* interop)
#define QORV_OMP_GETRFNP_ARGS(T, R, I) (const I* m, const I* n, T* a, const I* lda, I* info, void* interop)
// The interop pointer closes each list and is not counted, so info is argument 7 here. Moving a
// parameter changes the error codes callers see.
#define QORV_OMP_GETRI_ARGS(T, R, I) \
  (const I* n, T* a, const I* lda, const I* ipiv, T* work, const I* lwork, I* info, void* interop)
// a and ipiv are const because they are the finished factorization; b is read as the right-hand
// sides and written with the solutions.
#define QORV_OMP_GETRS_ARGS(T, R, I)                                                                      \
  (const char* trans, const I* n, const I* nrhs, const T* a, const I* lda, const I* ipiv, T* b, const I* ldb, \
   I* info, void* interop)
// The sizes, lda and strides are single values shared by all matrices, passed by pointer like the
// other scalars.
#define QORV_OMP_GETRF_BATCH_STRIDED_ARGS(T, R, I)                                                         \
  (const I* m, const I* n, T* a, const I* lda, const I* stride_a, I* ipiv, const I* stride_ipiv,           \
   const I* batch_size, I* info, void* interop)
// Dropping ipiv and stride_ipiv moves batch_size from 8 to 6 and info from 9 to 7, as the checks
// in entries.hpp expect.
#define QORV_OMP_GETRFNP_BATCH_STRIDED_ARGS(T, R, I) \
  (const I* m, const I* n, T* a, const I* lda, const I* stride_a, const I* batch_size, I* info, void* interop)
// The grouped form, matching the batch_group template: T** and I** hold one pointer per matrix,
// and m, n, lda and group_sizes one element per group.
#define QORV_OMP_GETRF_BATCH_ARGS(T, R, I)                                                              \
  (const I* m, const I* n, T** a, const I* lda, I** ipiv, const I* group_count, const I* group_sizes, \
   I* info, void* interop)
// With one argument fewer than the pivoting form, group_count, group_sizes and info are at 5, 6
// and 7.
#define QORV_OMP_GETRFNP_BATCH_ARGS(T, R, I) \
  (const I* m, const I* n, T** a, const I* lda, const I* group_count, const I* group_sizes, I* info, void* interop)
// The diagonals d and e are R*, the reflector scalars tauq and taup T*; for real T the two types
// coincide.
#define QORV_OMP_GEBRD_ARGS(T, R, I)                                                                      \
  (const I* m, const I* n, T* a, const I* lda, R* d, R* e, T* tauq, T* taup, T* work, const I* lwork, \
   I* info, void* interop)
// There is no rwork here, but the shared gesvd template has a parameter for it, so the real
// definitions must pass null in that place.
#define QORV_OMP_GESVD_REAL_ARGS(T, R, I)                                                                  \
  (const char* jobu, const char* jobvt, const I* m, const I* n, T* a, const I* lda, R* s, T* u,          \
   const I* ldu, T* vt, const I* ldvt, T* work, const I* lwork, I* info, void* interop)
// rwork sits between lwork and info, which makes info argument 15 instead of 14.
#define QORV_OMP_GESVD_CMPLX_ARGS(T, R, I)                                                                 \
  (const char* jobu, const char* jobvt, const I* m, const I* n, T* a, const I* lda, R* s, T* u,          \
   const I* ldu, T* vt, const I* ldvt, T* work, const I* lwork, R* rwork, I* info, void* interop)
// The strided form, 21 arguments before interop. One list serves real and complex T since it has
// no rwork; tolerance is an R input and residual an R output.
#define QORV_OMP_GESVDA_BATCH_ARGS(T, R, I)                                                                 \
  (const I* iparm, I* irank, const I* m, const I* n, T* a, const I* lda, const I* stride_a, R* s,          \
   const I* stride_s, T* u, const I* ldu, const I* stride_u, T* vt, const I* ldvt, const I* stride_vt,     \
   const R* tolerance, R* residual, T* work, const I* lwork, const I* batch_size, I* info, void* interop)

// Eigen-solvers, tridiagonal reduction and QR iteration, Q generation and application, trtrs.
#define QORV_OMP_TRTRS_ARGS(T, R, I)                                                                          \
  (const char* uplo, const char* trans, const char* diag, const I* n, const I* nrhs, const T* a, const I* lda, \
   T* b, const I* ldb, I* info, void* interop)
// The eigenvalues w are real for each element type, hence R*.
#define QORV_OMP_SYEV_ARGS(T, R, I)                                                                        \
  (const char* jobz, const char* uplo, const I* n, T* a, const I* lda, R* w, T* work, const I* lwork, I* info, \
   void* interop)
// Adds rwork before info to the real list. No length argument comes with it, so the caller must
// size it from n.
#define QORV_OMP_HEEV_ARGS(T, R, I)                                                                        \
  (const char* jobz, const char* uplo, const I* n, T* a, const I* lda, R* w, T* work, const I* lwork, R* rwork, \
   I* info, void* interop)
// Two workspaces, each followed by its own length: work with lwork, then iwork with liwork.
#define QORV_OMP_SYEVD_ARGS(T, R, I)                                                                       \
  (const char* jobz, const char* uplo, const I* n, T* a, const I* lda, R* w, T* work, const I* lwork, I* iwork, \
   const I* liwork, I* info, void* interop)
// Three workspaces with three lengths, in the order work, rwork, iwork; info becomes argument 13,
// against 11 in the real list.
#define QORV_OMP_HEEVD_ARGS(T, R, I)                                                                       \
  (const char* jobz, const char* uplo, const I* n, T* a, const I* lda, R* w, T* work, const I* lwork, R* rwork, \
   const I* lrwork, I* iwork, const I* liwork, I* info, void* interop)
// m is not const here: it returns the number of eigenvalues found, unlike the row count of the
// same name in the LU lists. iwork has no length argument.
#define QORV_OMP_SYEVX_ARGS(T, R, I)                                                                          \
  (const char* jobz, const char* range, const char* uplo, const I* n, T* a, const I* lda, const R* vl,         \
   const R* vu, const I* il, const I* iu, const R* abstol, I* m, R* w, T* z, const I* ldz, T* work,           \
   const I* lwork, I* iwork, I* ifail, I* info, void* interop)
// The same list with rwork placed before iwork, so iwork, ifail and info each move one place, to
// 19, 20 and 21.
#define QORV_OMP_HEEVX_ARGS(T, R, I)                                                                          \
  (const char* jobz, const char* range, const char* uplo, const I* n, T* a, const I* lda, const R* vl,         \
   const R* vu, const I* il, const I* iu, const R* abstol, I* m, R* w, T* z, const I* ldz, T* work,           \
   const I* lwork, R* rwork, I* iwork, I* ifail, I* info, void* interop)
// The generalized problem adds itype in front and a second matrix. b is not const, because its
// Cholesky factor overwrites it.
#define QORV_OMP_SYGVD_ARGS(T, R, I)                                                                          \
  (const I* itype, const char* jobz, const char* uplo, const I* n, T* a, const I* lda, T* b, const I* ldb,    \
   R* w, T* work, const I* lwork, I* iwork, const I* liwork, I* info, void* interop)
// rwork and lrwork come between lwork and iwork, which puts info at 16 instead of 14.
#define QORV_OMP_HEGVD_ARGS(T, R, I)                                                                          \
  (const I* itype, const char* jobz, const char* uplo, const I* n, T* a, const I* lda, T* b, const I* ldb,    \
   R* w, T* work, const I* lwork, R* rwork, const I* lrwork, I* iwork, const I* liwork, I* info, void* interop)
// Combines the itype and b of the generalized form with the range selection of the expert one; the
// output count m is argument 15.
#define QORV_OMP_SYGVX_ARGS(T, R, I)                                                                          \
  (const I* itype, const char* jobz, const char* range, const char* uplo, const I* n, T* a, const I* lda,     \
   T* b, const I* ldb, const R* vl, const R* vu, const I* il, const I* iu, const R* abstol, I* m, R* w, T* z, \
   const I* ldz, T* work, const I* lwork, I* iwork, I* ifail, I* info, void* interop)
// One rwork more than the real list, without a length; info is argument 24.
#define QORV_OMP_HEGVX_ARGS(T, R, I)                                                                          \
  (const I* itype, const char* jobz, const char* range, const char* uplo, const I* n, T* a, const I* lda,     \
   T* b, const I* ldb, const R* vl, const R* vu, const I* il, const I* iu, const R* abstol, I* m, R* w, T* z, \
   const I* ldz, T* work, const I* lwork, R* rwork, I* iwork, I* ifail, I* info, void* interop)
// d and e receive a real tridiagonal matrix even when T is complex, while tau keeps the element
// type.
#define QORV_OMP_SYTRD_ARGS(T, R, I)                                                                    \
  (const char* uplo, const I* n, T* a, const I* lda, R* d, R* e, T* tau, T* work, const I* lwork, I* info, \
   void* interop)
// The workspace is R* even when z is complex, and with no lwork this list offers no workspace
// query.
#define QORV_OMP_STEQR_ARGS(T, R, I) \
  (const char* compz, const I* n, R* d, R* e, T* z, const I* ldz, R* work, I* info, void* interop)
// tau is const: it comes from an earlier QR factorization, whose reflectors in a are overwritten
// by Q.
#define QORV_OMP_ORGQR_ARGS(T, R, I)                                                                         \
  (const I* m, const I* n, const I* k, T* a, const I* lda, const T* tau, T* work, const I* lwork, I* info, \
   void* interop)
// Q is applied from its reflectors, so a and tau are both const and c is the matrix that changes.
#define QORV_OMP_ORMQR_ARGS(T, R, I)                                                                         \
  (const char* side, const char* trans, const I* m, const I* n, const I* k, const T* a, const I* lda,       \
   const T* tau, T* c, const I* ldc, T* work, const I* lwork, I* info, void* interop)

// Batched inverses and solves, least squares, QR, the Cholesky family and trtri.
#define QORV_OMP_GETRI_OOP_BATCH_ARGS(T, R, I)                                                             \
  (const I* n, const T** a, const I* lda, const I** ipiv, T** ainv, const I* ldainv, const I* group_count, \
   const I* group_sizes, I* info, void* interop)
// Out of place: a and ipiv are const and the inverses go to ainv, which has its own leading
// dimension and stride.
#define QORV_OMP_GETRI_OOP_BATCH_STRIDED_ARGS(T, R, I)                                                     \
  (const I* n, const T* a, const I* lda, const I* stride_a, const I* ipiv, const I* stride_ipiv, T* ainv, \
   const I* ldainv, const I* stride_ainv, const I* batch_size, I* info, void* interop)
// The factors and pivots are const for the whole batch; b has a stride of its own.
#define QORV_OMP_GETRS_BATCH_STRIDED_ARGS(T, R, I)                                                         \
  (const char* trans, const I* n, const I* nrhs, const T* a, const I* lda, const I* stride_a, const I* ipiv, \
   const I* stride_ipiv, T* b, const I* ldb, const I* stride_b, const I* batch_size, I* info, void* interop)
// Without ipiv and stride_ipiv, b follows stride_a directly and info is argument 11 instead of 13.
#define QORV_OMP_GETRSNP_BATCH_STRIDED_ARGS(T, R, I)                                                       \
  (const char* trans, const I* n, const I* nrhs, const T* a, const I* lda, const I* stride_a, T* b,        \
   const I* ldb, const I* stride_b, const I* batch_size, I* info, void* interop)
// Neither a nor b is const: a is overwritten by its factorization and b by the solutions.
#define QORV_OMP_GELS_ARGS(T, R, I)                                                                        \
  (const char* trans, const I* m, const I* n, const I* nrhs, T* a, const I* lda, T* b, const I* ldb,       \
   T* work, const I* lwork, I* info, void* interop)
// tau is an output here and the const input of the Q generation and application lists above.
#define QORV_OMP_GEQRF_ARGS(T, R, I) \
  (const I* m, const I* n, T* a, const I* lda, T* tau, T* work, const I* lwork, I* info, void* interop)
// Has no work and lwork, unlike the single form. The count is spelled batchsize, not batch_size as
// in the other strided lists.
#define QORV_OMP_GELS_BATCH_STRIDED_ARGS(T, R, I)                                                          \
  (const char* trans, const I* m, const I* n, const I* nrhs, T* a, const I* lda, const I* stride_a, T* b,  \
   const I* ldb, const I* stride_b, const I* batchsize, I* info, void* interop)
// Only a leading dimension and one triangle selector are needed: no pivots and no workspace, so
// info is argument 5.
#define QORV_OMP_POTRF_ARGS(T, R, I) (const char* uplo, const I* n, T* a, const I* lda, I* info, void* interop)
// The same shape as the factorization, but a enters holding the Cholesky factor and leaves holding
// the inverse.
#define QORV_OMP_POTRI_ARGS(T, R, I) (const char* uplo, const I* n, T* a, const I* lda, I* info, void* interop)
// a is the const Cholesky factor; only b is written.
#define QORV_OMP_POTRS_ARGS(T, R, I)                                                                       \
  (const char* uplo, const I* n, const I* nrhs, const T* a, const I* lda, T* b, const I* ldb, I* info,     \
   void* interop)
// diag tells whether the diagonal is taken as ones, which moves n, a and lda one place on from the
// Cholesky lists.
#define QORV_OMP_TRTRI_ARGS(T, R, I) \
  (const char* uplo, const char* diag, const I* n, T* a, const I* lda, I* info, void* interop)
