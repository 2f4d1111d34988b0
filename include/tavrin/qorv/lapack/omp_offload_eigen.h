/* C entry points for OpenMP target-offload programs (part of omp_offload.h, whose conventions they
 * share and which this header includes): the standard eigen-solvers (syev/heev, syevd/heevd,
 * syevx/heevx), the generalized ones (sygvd/hegvd, sygvx/hegvx), the reduction to tridiagonal form
 * (sytrd/hetrd), the tridiagonal QR iteration (steqr), Q generation and application (orgqr/ungqr,
 * ormqr/unmqr) and the triangular solve (trtrs). The sy-, or- routines have s and d forms, the he-,
 * un- routines c and z forms, steqr and trtrs all four.
 *
 * Workspace queries: lwork = -1 (for the divide-and-conquer drivers also lrwork or liwork = -1)
 * writes the lengths into work[0] (and rwork[0], iwork[0]) and computes nothing; it leaves info as
 * it was, but for syevd's, which sets it to 0. The LP64 forms keep 64-bit copies of their integer
 * results in the caller's arrays: info in front of work (syev, heev, sytrd, hetrd, orgqr, ungqr,
 * ormqr, unmqr), m, iwork, ifail and info in front of work (the expert drivers), iwork and info in
 * iwork (the divide-and-conquer drivers); their answers are that much larger than the ILP64 ones,
 * and an LP64 array shorter than its answer is refused (-i), as is an LP64 call whose iwork answer
 * an int cannot hold (at liwork's position, the query too). An ILP64 work array (and rwork, iwork)
 * shorter than its answer is refused too where the call works on the device (the generalized
 * drivers from n = 2 off a CPU device, the two-stage road of code 6). The expert drivers write
 * ifail only with eigenvectors. */
#ifndef TAVRIN_QORV_LAPACK_OMP_OFFLOAD_EIGEN_H
#define TAVRIN_QORV_LAPACK_OMP_OFFLOAD_EIGEN_H

#include <tavrin/qorv/lapack/c_noexcept.h>
#include <tavrin/qorv/lapack/omp_offload.h>

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

/* trtrs (LAPACK ?trtrs): solves op(A) X = B with the n x n triangular matrix a; uplo 'U' or 'L',
 * trans 'N', 'T' or 'C', diag 'N' or 'U'; b (n x nrhs) is overwritten by X; info > 0: A(info, info)
 * is exactly zero. */
void qorv_lapack_strtrs_omp_offload_lp64(const char* uplo, const char* trans, const char* diag, const int* n,
                                         const int* nrhs, const float* a, const int* lda, float* b, const int* ldb,
                                         int* info, void* interop) QORV_NOEXCEPT;
/* Every integer here, info included, is reached through a pointer to long. Passing the address of
   an int would make the call read or write eight bytes of a four-byte object, so the integer types
   and the suffix of the name have to change together. */
void qorv_lapack_strtrs_omp_offload_ilp64(const char* uplo, const char* trans, const char* diag, const long* n,
                                          const long* nrhs, const float* a, const long* lda, float* b, const long* ldb,
                                          long* info, void* interop) QORV_NOEXCEPT;
/* lda and ldb count elements from one column's start to the next, not bytes, and must be at least
   max(1, n). Counting from 1, A(i, j) sits at a[(i - 1) + (j - 1) * lda]: with lda = 5, A(2, 3) is
   a[11]. */
void qorv_lapack_dtrtrs_omp_offload_lp64(const char* uplo, const char* trans, const char* diag, const int* n,
                                         const int* nrhs, const double* a, const int* lda, double* b, const int* ldb,
                                         int* info, void* interop) QORV_NOEXCEPT;
/* Test info before using b: info = 3 means that a[2 + 2 * lda] is zero, and by LAPACK's rule the
   solve is then not done, so b holds no solution. With diag 'U' the diagonal is taken as ones and
   not read, so no zero is reported. */
void qorv_lapack_dtrtrs_omp_offload_ilp64(const char* uplo, const char* trans, const char* diag, const long* n,
                                          const long* nrhs, const double* a, const long* lda, double* b,
                                          const long* ldb, long* info, void* interop) QORV_NOEXCEPT;
/* In the complex forms 'T' transposes only while 'C' also conjugates, so the two give different
   solutions; in the s and d forms they mean the same. The triangle not named by uplo is not read
   and may hold other data, such as the reflectors geqrf leaves below R. */
void qorv_lapack_ctrtrs_omp_offload_lp64(const char* uplo, const char* trans, const char* diag, const int* n,
                                         const int* nrhs, const qorv_omp_complex8* a, const int* lda,
                                         qorv_omp_complex8* b, const int* ldb, int* info, void* interop) QORV_NOEXCEPT;
/* For a least-squares solve this call comes last: unmqr with side 'L' and trans 'C' turns B into
   Q^H B, then trtrs with 'U', 'N', 'N' solves R X = Q^H B from its first n rows. The same array a
   serves both calls, since each takes it as const. */
void qorv_lapack_ctrtrs_omp_offload_ilp64(const char* uplo, const char* trans, const char* diag, const long* n,
                                          const long* nrhs, const qorv_omp_complex8* a, const long* lda,
                                          qorv_omp_complex8* b, const long* ldb, long* info,
                                          void* interop) QORV_NOEXCEPT;
/* The dimensions have to fit an int, but their product need not: n = lda = 50000 gives
   2,500,000,000 elements, above the int limit of 2,147,483,647. A caller that computes sizes or
   offsets of its own needs 64-bit arithmetic even with this form. */
void qorv_lapack_ztrtrs_omp_offload_lp64(const char* uplo, const char* trans, const char* diag, const int* n,
                                         const int* nrhs, const qorv_omp_complex16* a, const int* lda,
                                         qorv_omp_complex16* b, const int* ldb, int* info, void* interop) QORV_NOEXCEPT;
/* A negative info names the bad argument by its place in the list, counted from 1. ldb is the
   ninth, so a value below max(1, n) is reported as -9. */
void qorv_lapack_ztrtrs_omp_offload_ilp64(const char* uplo, const char* trans, const char* diag, const long* n,
                                          const long* nrhs, const qorv_omp_complex16* a, const long* lda,
                                          qorv_omp_complex16* b, const long* ldb, long* info,
                                          void* interop) QORV_NOEXCEPT;

/* steqr (LAPACK ?steqr): eigenvalues, and with compz 'V' or 'I' eigenvectors, of the symmetric
 * tridiagonal matrix with diagonal d and off-diagonal e, by the implicit QR iteration; d receives the
 * eigenvalues, z (n x n, leading dimension ldz) the vectors (with 'V', z holds Q on entry). */
void qorv_lapack_ssteqr_omp_offload_lp64(const char* compz, const int* n, float* d, float* e, float* z, const int* ldz,
                                         float* work, int* info, void* interop) QORV_NOEXCEPT;
/* There is no lwork, so work can be neither queried nor checked for length. LAPACK's rule is
   max(1, 2n - 2) real elements with 'V' or 'I', for example 1998 for n = 1000; with 'N' work is
   not used. */
void qorv_lapack_ssteqr_omp_offload_ilp64(const char* compz, const long* n, float* d, float* e, float* z,
                                          const long* ldz, float* work, long* info, void* interop) QORV_NOEXCEPT;
/* e has n - 1 entries and is destroyed, so copy it first if the tridiagonal matrix is needed
   again. On success d is in ascending order; info > 0 counts the off-diagonal entries that did not
   converge to zero. */
void qorv_lapack_dsteqr_omp_offload_lp64(const char* compz, const int* n, double* d, double* e, double* z,
                                         const int* ldz, double* work, int* info, void* interop) QORV_NOEXCEPT;
/* With 'I' z need not be set and receives the vectors of the tridiagonal matrix itself. With 'V'
   the rotations are multiplied into what z already holds, so an unset z, or one still holding
   sytrd's reflectors instead of Q, gives meaningless vectors without an error. */
void qorv_lapack_dsteqr_omp_offload_ilp64(const char* compz, const long* n, double* d, double* e, double* z,
                                          const long* ldz, double* work, long* info, void* interop) QORV_NOEXCEPT;
/* d, e and work stay real although z is complex: a Hermitian matrix reduces to a real tridiagonal
   one, and only the Q that carries the vectors back is complex. */
void qorv_lapack_csteqr_omp_offload_lp64(const char* compz, const int* n, float* d, float* e, qorv_omp_complex8* z,
                                         const int* ldz, float* work, int* info, void* interop) QORV_NOEXCEPT;
void qorv_lapack_csteqr_omp_offload_ilp64(const char* compz, const long* n, float* d, float* e, qorv_omp_complex8* z,
                                          const long* ldz, float* work, long* info, void* interop) QORV_NOEXCEPT;
/* ldz must be at least 1 even with 'N', where z is not used, and at least max(1, n) once vectors
   are wanted. It is the sixth argument, so a bad value is reported as -6. */
void qorv_lapack_zsteqr_omp_offload_lp64(const char* compz, const int* n, double* d, double* e, qorv_omp_complex16* z,
                                         const int* ldz, double* work, int* info, void* interop) QORV_NOEXCEPT;
/* To get the vectors of a full Hermitian matrix, run zhetrd, form Q explicitly in z, then call
   this with 'V' and hetrd's d and e. With 'N' the step that forms Q can be left out. */
void qorv_lapack_zsteqr_omp_offload_ilp64(const char* compz, const long* n, double* d, double* e, qorv_omp_complex16* z,
                                          const long* ldz, double* work, long* info, void* interop) QORV_NOEXCEPT;

/* syev, heev (LAPACK ?syev, ?heev): eigenvalues w, and with jobz 'V' eigenvectors in a, of the
 * symmetric or Hermitian n x n matrix a (triangle uplo); heev takes the real workspace rwork. */
void qorv_lapack_ssyev_omp_offload_lp64(const char* jobz, const char* uplo, const int* n, float* a, const int* lda,
                                        float* w, float* work, const int* lwork, int* info,
                                        void* interop) QORV_NOEXCEPT;
/* Query and compute through the same form. A length obtained here lacks the room the LP64 form
   needs for its 64-bit info, so that form would refuse it. */
void qorv_lapack_ssyev_omp_offload_ilp64(const char* jobz, const char* uplo, const long* n, float* a, const long* lda,
                                         float* w, float* work, const long* lwork, long* info,
                                         void* interop) QORV_NOEXCEPT;
/* The 64-bit info takes eight bytes of work: one double here, but two floats in the ssyev LP64
   form. lwork is the eighth argument, so a length below the answer is reported as -8. */
void qorv_lapack_dsyev_omp_offload_lp64(const char* jobz, const char* uplo, const int* n, double* a, const int* lda,
                                        double* w, double* work, const int* lwork, int* info,
                                        void* interop) QORV_NOEXCEPT;
/* Make the query with the jobz, uplo, n and lda of the real call, since the length may depend on
   them. lwork counts elements of work, so for doubles the allocation is eight times that many
   bytes. */
void qorv_lapack_dsyev_omp_offload_ilp64(const char* jobz, const char* uplo, const long* n, double* a, const long* lda,
                                         double* w, double* work, const long* lwork, long* info,
                                         void* interop) QORV_NOEXCEPT;
/* The query covers only work, as rwork has no length argument and cannot be checked. LAPACK's rule
   for it is max(1, 3n - 2) reals, for example 298 for n = 100. */
void qorv_lapack_cheev_omp_offload_lp64(const char* jobz, const char* uplo, const int* n, qorv_omp_complex8* a,
                                        const int* lda, float* w, qorv_omp_complex8* work, const int* lwork,
                                        float* rwork, int* info, void* interop) QORV_NOEXCEPT;
/* The eigenvalues of a Hermitian matrix are real, hence the real w beside a complex a. The query's
   answer arrives in the real part of the complex work[0]. */
void qorv_lapack_cheev_omp_offload_ilp64(const char* jobz, const char* uplo, const long* n, qorv_omp_complex8* a,
                                         const long* lda, float* w, qorv_omp_complex8* work, const long* lwork,
                                         float* rwork, long* info, void* interop) QORV_NOEXCEPT;
/* Only the triangle named by uplo is read, and the imaginary parts of the diagonal are taken as
   zero. On return a no longer holds the matrix: 'V' fills it with the vectors, column j belonging
   to w[j - 1], and 'N' destroys the triangle that was read. */
void qorv_lapack_zheev_omp_offload_lp64(const char* jobz, const char* uplo, const int* n, qorv_omp_complex16* a,
                                        const int* lda, double* w, qorv_omp_complex16* work, const int* lwork,
                                        double* rwork, int* info, void* interop) QORV_NOEXCEPT;
/* info > 0 means that the iteration did not converge, so w and a must not be used as a full
   result. On success w is in ascending order, which puts the largest eigenvalue in w[n - 1]. */
void qorv_lapack_zheev_omp_offload_ilp64(const char* jobz, const char* uplo, const long* n, qorv_omp_complex16* a,
                                         const long* lda, double* w, qorv_omp_complex16* work, const long* lwork,
                                         double* rwork, long* info, void* interop) QORV_NOEXCEPT;

/* syevd, heevd (LAPACK ?syevd, ?heevd): as syev and heev, by divide and conquer; work, rwork and
 * iwork with their lengths lwork, lrwork and liwork. */
void qorv_lapack_ssyevd_omp_offload_lp64(const char* jobz, const char* uplo, const int* n, float* a, const int* lda,
                                         float* w, float* work, const int* lwork, int* iwork, const int* liwork,
                                         int* info, void* interop) QORV_NOEXCEPT;
/* The answer in work[0] is a float, which represents every integer exactly only up to 16,777,216,
   so a longer length may come back rounded. The answer in iwork[0] is an integer and has no such
   limit. */
void qorv_lapack_ssyevd_omp_offload_ilp64(const char* jobz, const char* uplo, const long* n, float* a, const long* lda,
                                          float* w, float* work, const long* lwork, long* iwork, const long* liwork,
                                          long* info, void* interop) QORV_NOEXCEPT;
/* Each 64-bit integer fills two ints of iwork, and info needs two more, so k integers of workspace
   ask for at least 2k + 2 ints. From k = 1,073,741,823 on that exceeds an int, and the call then
   returns -10, liwork being the tenth argument. */
void qorv_lapack_dsyevd_omp_offload_lp64(const char* jobz, const char* uplo, const int* n, double* a, const int* lda,
                                         double* w, double* work, const int* lwork, int* iwork, const int* liwork,
                                         int* info, void* interop) QORV_NOEXCEPT;
/* A -1 in either length turns the whole call into a query, even if the other length is valid, so
   both must be real lengths when computing. The query itself still needs one writable element in
   work and one in iwork. */
void qorv_lapack_dsyevd_omp_offload_ilp64(const char* jobz, const char* uplo, const long* n, double* a, const long* lda,
                                          double* w, double* work, const long* lwork, long* iwork, const long* liwork,
                                          long* info, void* interop) QORV_NOEXCEPT;
/* Unlike syevd's query, this one does not touch info. A caller that tests info after the query has
   to set it to 0 beforehand, or it will read an old value. */
void qorv_lapack_cheevd_omp_offload_lp64(const char* jobz, const char* uplo, const int* n, qorv_omp_complex8* a,
                                         const int* lda, float* w, qorv_omp_complex8* work, const int* lwork,
                                         float* rwork, const int* lrwork, int* iwork, const int* liwork, int* info,
                                         void* interop) QORV_NOEXCEPT;
/* The three lengths count different element types: lwork complex8 values, lrwork floats and liwork
   longs. A length of 100 therefore stands for 800, 400 and 800 bytes in turn. */
void qorv_lapack_cheevd_omp_offload_ilp64(const char* jobz, const char* uplo, const long* n, qorv_omp_complex8* a,
                                          const long* lda, float* w, qorv_omp_complex8* work, const long* lwork,
                                          float* rwork, const long* lrwork, long* iwork, const long* liwork, long* info,
                                          void* interop) QORV_NOEXCEPT;
/* rwork and lrwork move the integer workspace two places back from where syevd has it: lwork is
   argument 8, lrwork 10 and liwork 12. An iwork answer too large for an int is thus reported as
   -12 here. */
void qorv_lapack_zheevd_omp_offload_lp64(const char* jobz, const char* uplo, const int* n, qorv_omp_complex16* a,
                                         const int* lda, double* w, qorv_omp_complex16* work, const int* lwork,
                                         double* rwork, const int* lrwork, int* iwork, const int* liwork, int* info,
                                         void* interop) QORV_NOEXCEPT;
/* With vectors the workspace grows with the square of n: LAPACK's own minimum for lrwork is 1 + 5n
   + 2n^2, or 2,005,001 doubles for n = 1000. Take the lengths from the query instead of this
   formula, as the answer here may be larger. */
void qorv_lapack_zheevd_omp_offload_ilp64(const char* jobz, const char* uplo, const long* n, qorv_omp_complex16* a,
                                          const long* lda, double* w, qorv_omp_complex16* work, const long* lwork,
                                          double* rwork, const long* lrwork, long* iwork, const long* liwork,
                                          long* info, void* interop) QORV_NOEXCEPT;

/* syevx, heevx (LAPACK ?syevx, ?heevx): selected eigenvalues (range 'A' all, 'V' in (vl, vu], 'I' the
 * il-th to iu-th) to within abstol; m receives their count, w the values, z (leading dimension ldz)
 * the vectors with jobz 'V', ifail the indices of those that did not converge. */
void qorv_lapack_ssyevx_omp_offload_lp64(const char* jobz, const char* range, const char* uplo, const int* n, float* a,
                                         const int* lda, const float* vl, const float* vu, const int* il, const int* iu,
                                         const float* abstol, int* m, float* w, float* z, const int* ldz, float* work,
                                         const int* lwork, int* iwork, int* ifail, int* info,
                                         void* interop) QORV_NOEXCEPT;
/* m is an output, so z has to be sized before the count is known. Range 'I' gives iu - il + 1
   columns, five for il = 3 and iu = 7, but with 'V' the count depends on the matrix, and n columns
   are the sure upper bound. */
void qorv_lapack_ssyevx_omp_offload_ilp64(const char* jobz, const char* range, const char* uplo, const long* n,
                                          float* a, const long* lda, const float* vl, const float* vu, const long* il,
                                          const long* iu, const float* abstol, long* m, float* w, float* z,
                                          const long* ldz, float* work, const long* lwork, long* iwork, long* ifail,
                                          long* info, void* interop) QORV_NOEXCEPT;
/* The interval of range 'V' is open below and closed above: with vl = 0 and vu = 2 an eigenvalue
   of exactly 0 is left out and one of exactly 2 is found. Neighbouring intervals that share a
   bound therefore count no eigenvalue twice. vl must be less than vu. */
void qorv_lapack_dsyevx_omp_offload_lp64(const char* jobz, const char* range, const char* uplo, const int* n, double* a,
                                         const int* lda, const double* vl, const double* vu, const int* il,
                                         const int* iu, const double* abstol, int* m, double* w, double* z,
                                         const int* ldz, double* work, const int* lwork, int* iwork, int* ifail,
                                         int* info, void* interop) QORV_NOEXCEPT;
/* info > 0 is the number of vectors that failed to converge, and ifail then names them by index.
   With jobz 'N' ifail keeps its old contents, so do not read it after such a call. */
void qorv_lapack_dsyevx_omp_offload_ilp64(const char* jobz, const char* range, const char* uplo, const long* n,
                                          double* a, const long* lda, const double* vl, const double* vu,
                                          const long* il, const long* iu, const double* abstol, long* m, double* w,
                                          double* z, const long* ldz, double* work, const long* lwork, long* iwork,
                                          long* ifail, long* info, void* interop) QORV_NOEXCEPT;
/* lwork is the only length here, so the query says nothing about rwork and iwork. LAPACK's rule is
   7n reals and 5n integers, for example 1400 and 1000 for n = 200, and ifail needs n entries. */
void qorv_lapack_cheevx_omp_offload_lp64(const char* jobz, const char* range, const char* uplo, const int* n,
                                         qorv_omp_complex8* a, const int* lda, const float* vl, const float* vu,
                                         const int* il, const int* iu, const float* abstol, int* m, float* w,
                                         qorv_omp_complex8* z, const int* ldz, qorv_omp_complex8* work,
                                         const int* lwork, float* rwork, int* iwork, int* ifail, int* info,
                                         void* interop) QORV_NOEXCEPT;
/* The arguments a range does not use keep their places in the list: vl and vu matter only with
   'V', il and iu only with 'I'. For 'I' the indices count from 1 in ascending order of the
   eigenvalues, with 1 <= il <= iu <= n when n > 0. */
void qorv_lapack_cheevx_omp_offload_ilp64(const char* jobz, const char* range, const char* uplo, const long* n,
                                          qorv_omp_complex8* a, const long* lda, const float* vl, const float* vu,
                                          const long* il, const long* iu, const float* abstol, long* m, float* w,
                                          qorv_omp_complex8* z, const long* ldz, qorv_omp_complex8* work,
                                          const long* lwork, float* rwork, long* iwork, long* ifail, long* info,
                                          void* interop) QORV_NOEXCEPT;
/* The 64-bit integers kept in work grow with n, so the LP64 answer exceeds the ILP64 one by more
   than a constant. For n = 1000 an ifail of 64-bit entries alone takes 8000 bytes, the size of 500
   complex16 elements. */
void qorv_lapack_zheevx_omp_offload_lp64(const char* jobz, const char* range, const char* uplo, const int* n,
                                         qorv_omp_complex16* a, const int* lda, const double* vl, const double* vu,
                                         const int* il, const int* iu, const double* abstol, int* m, double* w,
                                         qorv_omp_complex16* z, const int* ldz, qorv_omp_complex16* work,
                                         const int* lwork, double* rwork, int* iwork, int* ifail, int* info,
                                         void* interop) QORV_NOEXCEPT;
/* An abstol of zero or less does not ask for exact values: LAPACK then uses a tolerance derived
   from the machine precision and the norm of the tridiagonal matrix. A larger abstol trades
   accuracy for speed. */
void qorv_lapack_zheevx_omp_offload_ilp64(const char* jobz, const char* range, const char* uplo, const long* n,
                                          qorv_omp_complex16* a, const long* lda, const double* vl, const double* vu,
                                          const long* il, const long* iu, const double* abstol, long* m, double* w,
                                          qorv_omp_complex16* z, const long* ldz, qorv_omp_complex16* work,
                                          const long* lwork, double* rwork, long* iwork, long* ifail, long* info,
                                          void* interop) QORV_NOEXCEPT;

/* sygvd, hegvd (LAPACK ?sygvd, ?hegvd): the generalized problem (itype 1: A x = l B x, 2: A B x = l x,
 * 3: B A x = l x) with B positive definite, by divide and conquer; b is overwritten by its Cholesky
 * factor. */
void qorv_lapack_ssygvd_omp_offload_lp64(const int* itype, const char* jobz, const char* uplo, const int* n, float* a,
                                         const int* lda, float* b, const int* ldb, float* w, float* work,
                                         const int* lwork, int* iwork, const int* liwork, int* info,
                                         void* interop) QORV_NOEXCEPT;
/* itype is a pointer to long as well. Being first, it shifts every later argument by one against
   syevd: a bad itype is -1, and a bad n is -4 instead of -3. */
void qorv_lapack_ssygvd_omp_offload_ilp64(const long* itype, const char* jobz, const char* uplo, const long* n,
                                          float* a, const long* lda, float* b, const long* ldb, float* w, float* work,
                                          const long* lwork, long* iwork, const long* liwork, long* info,
                                          void* interop) QORV_NOEXCEPT;
/* A positive info has two meanings. Up to n the eigenvalue step failed; above n the leading minor
   of order info - n of B is not positive definite. With n = 4, info = 6 points to the minor of
   order 2, and no eigenvalues were computed. */
void qorv_lapack_dsygvd_omp_offload_lp64(const int* itype, const char* jobz, const char* uplo, const int* n, double* a,
                                         const int* lda, double* b, const int* ldb, double* w, double* work,
                                         const int* lwork, int* iwork, const int* liwork, int* info,
                                         void* interop) QORV_NOEXCEPT;
/* uplo names the triangle for both a and b, so the two matrices must be stored the same way. Copy
   b first if B itself is needed later, for instance for a residual or for a second solve, because
   a repeated call would take the factor for B. */
void qorv_lapack_dsygvd_omp_offload_ilp64(const long* itype, const char* jobz, const char* uplo, const long* n,
                                          double* a, const long* lda, double* b, const long* ldb, double* w,
                                          double* work, const long* lwork, long* iwork, const long* liwork, long* info,
                                          void* interop) QORV_NOEXCEPT;
/* The real workspace sits between the complex and the integer one, so lwork is argument 11, lrwork
   13 and liwork 15. An iwork answer too large for an int is reported as -15, against -13 in the s
   and d forms. */
void qorv_lapack_chegvd_omp_offload_lp64(const int* itype, const char* jobz, const char* uplo, const int* n,
                                         qorv_omp_complex8* a, const int* lda, qorv_omp_complex8* b, const int* ldb,
                                         float* w, qorv_omp_complex8* work, const int* lwork, float* rwork,
                                         const int* lrwork, int* iwork, const int* liwork, int* info,
                                         void* interop) QORV_NOEXCEPT;
/* Off a CPU device the lengths are held against the answer only from n = 2 on. A short array that
   passes with n = 1 can thus be refused for a larger matrix, so take all three lengths from the
   query. */
void qorv_lapack_chegvd_omp_offload_ilp64(const long* itype, const char* jobz, const char* uplo, const long* n,
                                          qorv_omp_complex8* a, const long* lda, qorv_omp_complex8* b, const long* ldb,
                                          float* w, qorv_omp_complex8* work, const long* lwork, float* rwork,
                                          const long* lrwork, long* iwork, const long* liwork, long* info,
                                          void* interop) QORV_NOEXCEPT;
/* The vectors are not orthonormal in the usual sense. For itype 1 and 2 they satisfy Z^H B Z = I,
   for itype 3 Z^H inv(B) Z = I, so a check of Z^H Z against the identity fails for a general B. */
void qorv_lapack_zhegvd_omp_offload_lp64(const int* itype, const char* jobz, const char* uplo, const int* n,
                                         qorv_omp_complex16* a, const int* lda, qorv_omp_complex16* b, const int* ldb,
                                         double* w, qorv_omp_complex16* work, const int* lwork, double* rwork,
                                         const int* lrwork, int* iwork, const int* liwork, int* info,
                                         void* interop) QORV_NOEXCEPT;
/* The factor B = L L^H makes itype 1 a standard problem for inv(L) A inv(L^H) with the same
   eigenvalues, and its vectors y give x = inv(L^H) y. This is why B must be positive definite, and
   why an ill-conditioned B costs accuracy even if A is well behaved. */
void qorv_lapack_zhegvd_omp_offload_ilp64(const long* itype, const char* jobz, const char* uplo, const long* n,
                                          qorv_omp_complex16* a, const long* lda, qorv_omp_complex16* b,
                                          const long* ldb, double* w, qorv_omp_complex16* work, const long* lwork,
                                          double* rwork, const long* lrwork, long* iwork, const long* liwork,
                                          long* info, void* interop) QORV_NOEXCEPT;

/* sygvx, hegvx (LAPACK ?sygvx, ?hegvx): selected eigenvalues and vectors of the generalized problem,
 * itype and b as sygvd's, range, vl, vu, il, iu, abstol, m, z and ifail as syevx's. */
void qorv_lapack_ssygvx_omp_offload_lp64(const int* itype, const char* jobz, const char* range, const char* uplo,
                                         const int* n, float* a, const int* lda, float* b, const int* ldb,
                                         const float* vl, const float* vu, const int* il, const int* iu,
                                         const float* abstol, int* m, float* w, float* z, const int* ldz, float* work,
                                         const int* lwork, int* iwork, int* ifail, int* info,
                                         void* interop) QORV_NOEXCEPT;
/* itype, b and ldb come on top of syevx's list, which moves lwork from argument 17 to 20. Code
   that decodes a negative info needs a separate table for each driver. */
void qorv_lapack_ssygvx_omp_offload_ilp64(const long* itype, const char* jobz, const char* range, const char* uplo,
                                          const long* n, float* a, const long* lda, float* b, const long* ldb,
                                          const float* vl, const float* vu, const long* il, const long* iu,
                                          const float* abstol, long* m, float* w, float* z, const long* ldz,
                                          float* work, const long* lwork, long* iwork, long* ifail, long* info,
                                          void* interop) QORV_NOEXCEPT;
/* info tells which outputs can be used. With n = 10, info = 3 means that three vectors failed and
   ifail names them, whereas info = 13 means that the minor of order 3 of B is not positive
   definite, so that m, w, z and ifail carry no result. */
void qorv_lapack_dsygvx_omp_offload_lp64(const int* itype, const char* jobz, const char* range, const char* uplo,
                                         const int* n, double* a, const int* lda, double* b, const int* ldb,
                                         const double* vl, const double* vu, const int* il, const int* iu,
                                         const double* abstol, int* m, double* w, double* z, const int* ldz,
                                         double* work, const int* lwork, int* iwork, int* ifail, int* info,
                                         void* interop) QORV_NOEXCEPT;
/* b is overwritten by its factor however few eigenvalues are selected. Scanning several intervals
   with repeated calls therefore needs fresh copies of both a and b each time. */
void qorv_lapack_dsygvx_omp_offload_ilp64(const long* itype, const char* jobz, const char* range, const char* uplo,
                                          const long* n, double* a, const long* lda, double* b, const long* ldb,
                                          const double* vl, const double* vu, const long* il, const long* iu,
                                          const double* abstol, long* m, double* w, double* z, const long* ldz,
                                          double* work, const long* lwork, long* iwork, long* ifail, long* info,
                                          void* interop) QORV_NOEXCEPT;
/* As with heevx, only work has a length, so rwork, iwork and ifail must be sized by the caller
   from n, and a short one goes unnoticed by the argument checks. */
void qorv_lapack_chegvx_omp_offload_lp64(const int* itype, const char* jobz, const char* range, const char* uplo,
                                         const int* n, qorv_omp_complex8* a, const int* lda, qorv_omp_complex8* b,
                                         const int* ldb, const float* vl, const float* vu, const int* il, const int* iu,
                                         const float* abstol, int* m, float* w, qorv_omp_complex8* z, const int* ldz,
                                         qorv_omp_complex8* work, const int* lwork, float* rwork, int* iwork,
                                         int* ifail, int* info, void* interop) QORV_NOEXCEPT;
/* Here iwork and ifail are arrays of long, so m, ifail and info need no 64-bit copies in work.
   That makes this answer smaller than the LP64 one, and the two must not be exchanged. */
void qorv_lapack_chegvx_omp_offload_ilp64(const long* itype, const char* jobz, const char* range, const char* uplo,
                                          const long* n, qorv_omp_complex8* a, const long* lda, qorv_omp_complex8* b,
                                          const long* ldb, const float* vl, const float* vu, const long* il,
                                          const long* iu, const float* abstol, long* m, float* w, qorv_omp_complex8* z,
                                          const long* ldz, qorv_omp_complex8* work, const long* lwork, float* rwork,
                                          long* iwork, long* ifail, long* info, void* interop) QORV_NOEXCEPT;
/* vl and vu bound the eigenvalues l of the generalized problem, not those of A, so itype changes
   what an interval selects. For the 1 x 1 case A = 6, B = 2, itype 1 gives l = 3 and itype 2 gives
   l = 12: the interval (0, 4] holds the first but not the second. */
void qorv_lapack_zhegvx_omp_offload_lp64(const int* itype, const char* jobz, const char* range, const char* uplo,
                                         const int* n, qorv_omp_complex16* a, const int* lda, qorv_omp_complex16* b,
                                         const int* ldb, const double* vl, const double* vu, const int* il,
                                         const int* iu, const double* abstol, int* m, double* w, qorv_omp_complex16* z,
                                         const int* ldz, qorv_omp_complex16* work, const int* lwork, double* rwork,
                                         int* iwork, int* ifail, int* info, void* interop) QORV_NOEXCEPT;
/* The vectors go to z, one column for each of the m values in w, whereas hegvd returns them in a.
   The input in a is destroyed all the same, so neither array holds A afterwards. */
void qorv_lapack_zhegvx_omp_offload_ilp64(const long* itype, const char* jobz, const char* range, const char* uplo,
                                          const long* n, qorv_omp_complex16* a, const long* lda, qorv_omp_complex16* b,
                                          const long* ldb, const double* vl, const double* vu, const long* il,
                                          const long* iu, const double* abstol, long* m, double* w,
                                          qorv_omp_complex16* z, const long* ldz, qorv_omp_complex16* work,
                                          const long* lwork, double* rwork, long* iwork, long* ifail, long* info,
                                          void* interop) QORV_NOEXCEPT;

/* sytrd, hetrd (LAPACK ?sytrd, ?hetrd): reduces the symmetric or Hermitian n x n matrix a (triangle
 * uplo) to tridiagonal form Q^H A Q = T: d and e receive T's diagonal and off-diagonal, tau the
 * n - 1 reflectors' scalars. */
void qorv_lapack_ssytrd_omp_offload_lp64(const char* uplo, const int* n, float* a, const int* lda, float* d, float* e,
                                         float* tau, float* work, const int* lwork, int* info,
                                         void* interop) QORV_NOEXCEPT;
/* d needs n entries, but e and tau only n - 1, so for n = 1 there is no off-diagonal entry and no
   reflector. */
void qorv_lapack_ssytrd_omp_offload_ilp64(const char* uplo, const long* n, float* a, const long* lda, float* d,
                                          float* e, float* tau, float* work, const long* lwork, long* info,
                                          void* interop) QORV_NOEXCEPT;
/* With uplo 'L' reflector i lies in column i below the subdiagonal, which is the layout of a QR
   factorization that starts at A(2, 1). ormqr can therefore apply Q with a + 1, the same lda and
   tau, and order and k both n - 1, acting on rows 2 to n of C. */
void qorv_lapack_dsytrd_omp_offload_lp64(const char* uplo, const int* n, double* a, const int* lda, double* d,
                                         double* e, double* tau, double* work, const int* lwork, int* info,
                                         void* interop) QORV_NOEXCEPT;
/* uplo 'U' stores the reflectors above the superdiagonal and multiplies them in the opposite
   order, so orgqr and ormqr cannot take them as they stand. Choose 'L' if these two are to follow. */
void qorv_lapack_dsytrd_omp_offload_ilp64(const char* uplo, const long* n, double* a, const long* lda, double* d,
                                          double* e, double* tau, double* work, const long* lwork, long* info,
                                          void* interop) QORV_NOEXCEPT;
/* d and e are real while tau is complex: the reflectors' scalars also carry the phases that make
   the off-diagonal entries real. A tau allocated as n - 1 floats would be half the size needed. */
void qorv_lapack_chetrd_omp_offload_lp64(const char* uplo, const int* n, qorv_omp_complex8* a, const int* lda, float* d,
                                         float* e, qorv_omp_complex8* tau, qorv_omp_complex8* work, const int* lwork,
                                         int* info, void* interop) QORV_NOEXCEPT;
/* Q exists only as the reflectors in a together with tau. Both must stay unchanged until Q has
   been formed or applied, whereas d and e may be handed to steqr, which overwrites them, at any
   time. */
void qorv_lapack_chetrd_omp_offload_ilp64(const char* uplo, const long* n, qorv_omp_complex8* a, const long* lda,
                                          float* d, float* e, qorv_omp_complex8* tau, qorv_omp_complex8* work,
                                          const long* lwork, long* info, void* interop) QORV_NOEXCEPT;
/* lwork is the ninth argument, so a length below the answer is reported as -9. The diagonal and
   off-diagonal of T are also written into a, but read them from d and e, which have the layout
   steqr expects. */
void qorv_lapack_zhetrd_omp_offload_lp64(const char* uplo, const int* n, qorv_omp_complex16* a, const int* lda,
                                         double* d, double* e, qorv_omp_complex16* tau, qorv_omp_complex16* work,
                                         const int* lwork, int* info, void* interop) QORV_NOEXCEPT;
void qorv_lapack_zhetrd_omp_offload_ilp64(const char* uplo, const long* n, qorv_omp_complex16* a, const long* lda,
                                          double* d, double* e, qorv_omp_complex16* tau, qorv_omp_complex16* work,
                                          const long* lwork, long* info, void* interop) QORV_NOEXCEPT;

/* orgqr, ungqr (LAPACK ?orgqr, ?ungqr): the m x n matrix Q with orthonormal columns from the first
 * n columns of the product of the k reflectors in a and tau (as geqrf leaves them). */
void qorv_lapack_sorgqr_omp_offload_lp64(const int* m, const int* n, const int* k, float* a, const int* lda,
                                         const float* tau, float* work, const int* lwork, int* info,
                                         void* interop) QORV_NOEXCEPT;
/* The sizes must satisfy m >= n >= k >= 0. With m = 5, n = 6 is reported as -2, and with n = 4, k
   = 5 as -3. */
void qorv_lapack_sorgqr_omp_offload_ilp64(const long* m, const long* n, const long* k, float* a, const long* lda,
                                          const float* tau, float* work, const long* lwork, long* info,
                                          void* interop) QORV_NOEXCEPT;
/* Q replaces the whole m x n array, including the upper triangle where geqrf left R. Copy R out
   before this call if a later trtrs is to use it. */
void qorv_lapack_dorgqr_omp_offload_lp64(const int* m, const int* n, const int* k, double* a, const int* lda,
                                         const double* tau, double* work, const int* lwork, int* info,
                                         void* interop) QORV_NOEXCEPT;
/* n may exceed k to extend the basis: after factoring a 6 x 3 matrix, n = 3 gives the three
   columns that span its range and n = 6 the full square Q. In the second case a must have room for
   six columns although geqrf filled only three. */
void qorv_lapack_dorgqr_omp_offload_ilp64(const long* m, const long* n, const long* k, double* a, const long* lda,
                                          const double* tau, double* work, const long* lwork, long* info,
                                          void* interop) QORV_NOEXCEPT;
/* tau is const and survives the call, but the reflectors in a do not. Anything that still needs
   them, such as unmqr, has to run first or work on a copy. */
void qorv_lapack_cungqr_omp_offload_lp64(const int* m, const int* n, const int* k, qorv_omp_complex8* a, const int* lda,
                                         const qorv_omp_complex8* tau, qorv_omp_complex8* work, const int* lwork,
                                         int* info, void* interop) QORV_NOEXCEPT;
/* With k = 0 there are no reflectors, and the result is the first n columns of the identity
   matrix. */
void qorv_lapack_cungqr_omp_offload_ilp64(const long* m, const long* n, const long* k, qorv_omp_complex8* a,
                                          const long* lda, const qorv_omp_complex8* tau, qorv_omp_complex8* work,
                                          const long* lwork, long* info, void* interop) QORV_NOEXCEPT;
/* The 64-bit info takes eight bytes, only half of a complex16 element, but lengths count whole
   elements. Use the answer as given instead of adding a correction to the ILP64 length. */
void qorv_lapack_zungqr_omp_offload_lp64(const int* m, const int* n, const int* k, qorv_omp_complex16* a,
                                         const int* lda, const qorv_omp_complex16* tau, qorv_omp_complex16* work,
                                         const int* lwork, int* info, void* interop) QORV_NOEXCEPT;
void qorv_lapack_zungqr_omp_offload_ilp64(const long* m, const long* n, const long* k, qorv_omp_complex16* a,
                                          const long* lda, const qorv_omp_complex16* tau, qorv_omp_complex16* work,
                                          const long* lwork, long* info, void* interop) QORV_NOEXCEPT;

/* ormqr, unmqr (LAPACK ?ormqr, ?unmqr): C := op(Q) C (side 'L') or C op(Q) (side 'R') for the m x n
 * matrix c, with Q the product of the k reflectors in a and tau; trans 'N', 'T' (ormqr) or 'C'
 * (unmqr). */
void qorv_lapack_sormqr_omp_offload_lp64(const char* side, const char* trans, const int* m, const int* n, const int* k,
                                         const float* a, const int* lda, const float* tau, float* c, const int* ldc,
                                         float* work, const int* lwork, int* info, void* interop) QORV_NOEXCEPT;
/* side decides the order of Q and thereby the shape of a: m x k with 'L', n x k with 'R', where
   lda and k follow the same dimension. For a 100 x 20 matrix c, 'R' allows at most k = 20 and
   needs lda >= 20, 'L' allows k up to 100 and needs lda >= 100. */
void qorv_lapack_sormqr_omp_offload_ilp64(const char* side, const char* trans, const long* m, const long* n,
                                          const long* k, const float* a, const long* lda, const float* tau, float* c,
                                          const long* ldc, float* work, const long* lwork, long* info,
                                          void* interop) QORV_NOEXCEPT;
/* Applying the reflectors directly avoids forming Q, which would take an m x m array for side 'L'.
   a and tau are const, so one factorization can serve any number of calls. */
void qorv_lapack_dormqr_omp_offload_lp64(const char* side, const char* trans, const int* m, const int* n, const int* k,
                                         const double* a, const int* lda, const double* tau, double* c, const int* ldc,
                                         double* work, const int* lwork, int* info, void* interop) QORV_NOEXCEPT;
/* The workspace depends on side: LAPACK's minimum is n elements for 'L' and m for 'R', and blocked
   code wants more. Query with the same side, m, n and k as the real call, or the length may not
   fit it. */
void qorv_lapack_dormqr_omp_offload_ilp64(const char* side, const char* trans, const long* m, const long* n,
                                          const long* k, const double* a, const long* lda, const double* tau, double* c,
                                          const long* ldc, double* work, const long* lwork, long* info,
                                          void* interop) QORV_NOEXCEPT;
/* The plain transpose 'T' is not accepted in the complex forms, and trans is the second argument,
   so it gives -2. Code shared between real and complex types has to choose 'T' or 'C' by type. */
void qorv_lapack_cunmqr_omp_offload_lp64(const char* side, const char* trans, const int* m, const int* n, const int* k,
                                         const qorv_omp_complex8* a, const int* lda, const qorv_omp_complex8* tau,
                                         qorv_omp_complex8* c, const int* ldc, qorv_omp_complex8* work,
                                         const int* lwork, int* info, void* interop) QORV_NOEXCEPT;
/* Q is H(1) H(2) ... H(k), so applying Q from the left starts with the last reflector and applying
   Q^H with the first. A call with 'N' followed by one with 'C' on the same side restores c up to
   rounding. */
void qorv_lapack_cunmqr_omp_offload_ilp64(const char* side, const char* trans, const long* m, const long* n,
                                          const long* k, const qorv_omp_complex8* a, const long* lda,
                                          const qorv_omp_complex8* tau, qorv_omp_complex8* c, const long* ldc,
                                          qorv_omp_complex8* work, const long* lwork, long* info,
                                          void* interop) QORV_NOEXCEPT;
/* lwork is the twelfth argument, so a length below the answer is reported as -12. ldc must be at
   least max(1, m) for either side, as c is m x n in both cases. */
void qorv_lapack_zunmqr_omp_offload_lp64(const char* side, const char* trans, const int* m, const int* n, const int* k,
                                         const qorv_omp_complex16* a, const int* lda, const qorv_omp_complex16* tau,
                                         qorv_omp_complex16* c, const int* ldc, qorv_omp_complex16* work,
                                         const int* lwork, int* info, void* interop) QORV_NOEXCEPT;
/* This is also the last step of a Hermitian eigen-solve built from parts: vectors of T computed by
   zsteqr with 'I' become those of the full matrix when Q from zhetrd is applied with side 'L' and
   trans 'N'. With 'C' the call would apply the inverse of the transformation needed. */
void qorv_lapack_zunmqr_omp_offload_ilp64(const char* side, const char* trans, const long* m, const long* n,
                                          const long* k, const qorv_omp_complex16* a, const long* lda,
                                          const qorv_omp_complex16* tau, qorv_omp_complex16* c, const long* ldc,
                                          qorv_omp_complex16* work, const long* lwork, long* info,
                                          void* interop) QORV_NOEXCEPT;

#pragma GCC visibility pop

#ifdef __cplusplus
}
#endif

#endif
