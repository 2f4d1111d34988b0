/* The eigen, tridiagonal, orthogonal and trtrs OpenMP C entry points called from C. */
#include "eigen_calls.h"

#include <tavrin/qorv/lapack/omp_offload.h>

/* Runs REAL(p, wd, I, T, R) for 's' and 'd', CPLX(p, wd, I, T, R) for 'c' and 'z', with the
 * scalars of the width ilp64 asks for. */
#define PICK_RC(p, ilp64, REAL, CPLX)                                 \
  do {                                                                \
    switch (p) {                                                      \
      case 's':                                                       \
        if (ilp64) REAL(s, ilp64, long, float, float)                 \
        else REAL(s, lp64, int, float, float)                         \
        break;                                                        \
      case 'd':                                                       \
        if (ilp64) REAL(d, ilp64, long, double, double)               \
        else REAL(d, lp64, int, double, double)                       \
        break;                                                        \
      case 'c':                                                       \
        if (ilp64) CPLX(c, ilp64, long, qorv_omp_complex8, float)     \
        else CPLX(c, lp64, int, qorv_omp_complex8, float)             \
        break;                                                        \
      default:                                                        \
        if (ilp64) CPLX(z, ilp64, long, qorv_omp_complex16, double)   \
        else CPLX(z, lp64, int, qorv_omp_complex16, double)           \
    }                                                                 \
  } while (0)

/* Pastes an entry's full name: ENTRY(d, syev, lp64) gives qorv_lapack_dsyev_omp_offload_lp64. The
   width token comes from PICK_RC, whose own parameter is also spelled ilp64, so that token in its
   REAL(s, ilp64, ...) calls is replaced by whatever argument the caller gave. Each caller must
   therefore pass a variable spelled exactly ilp64, or the pasted suffix changes with it. */
#define ENTRY(p, r, wd) qorv_lapack_##p##r##_omp_offload_##wd

/* trtrs has one name and one argument list in all four precisions, so a single CALL macro serves
   as both the real and the complex branch. The character arguments go over as the addresses of
   this function's own parameters. */
void c_trtrs(char p, int ilp64, char uplo, char trans, char diag, long n, long nrhs, const void* a, long lda, void* b,
             long ldb, void* info, void* interop) {
/* The body must be one braced block with no semicolon after it: PICK_RC sets it between if and
   else, where a second statement would cut the else off. The scalar copies end with the block, so
   an entry can read them only until it returns. */
#define CALL(p, wd, I, T, R)                                                                                   \
  {                                                                                                           \
    I N = (I)n, K = (I)nrhs, L = (I)lda, LB = (I)ldb;                                                         \
    ENTRY(p, trtrs, wd)(&uplo, &trans, &diag, &N, &K, (const T*)a, &L, (T*)b, &LB, (I*)info, interop);         \
  }
  /* A p other than 's', 'd' or 'c' lands in the default branch and is treated as 'z', so the
     letter has to match the element type behind the void pointers. */
  PICK_RC(p, ilp64, CALL, CALL);
#undef CALL
}

/* syev and heev differ in their argument lists as well as in name, hence one macro for each. An
   lwork of -1 is passed through as a workspace query, whose answer the entry leaves in work[0]. */
void c_syev(char p, int ilp64, char jobz, char uplo, long n, void* a, long lda, void* w, void* work, long lwork,
            void* rwork, void* info, void* interop) {
/* For LP64 the casts narrow long to int: -1 stays -1, so a query survives, but a size beyond an
   int does not arrive intact. The macro ends in its own semicolon, so nothing separates it from
   the call that follows. */
#define ARGS(I) I N = (I)n, L = (I)lda, W = (I)lwork;
#define REAL(p, wd, I, T, R) { ARGS(I) ENTRY(p, syev, wd)(&jobz, &uplo, &N, (T*)a, &L, (R*)w, (T*)work, &W, (I*)info, interop); }
/* w is cast to R and not to T because the eigenvalues of a Hermitian matrix are real: for 'c' it
   is a float array beside a complex a. */
#define CPLX(p, wd, I, T, R) \
  { ARGS(I) ENTRY(p, heev, wd)(&jobz, &uplo, &N, (T*)a, &L, (R*)w, (T*)work, &W, (R*)rwork, (I*)info, interop); }
  PICK_RC(p, ilp64, REAL, CPLX);
#undef ARGS
#undef REAL
#undef CPLX
}

/* The real list ends work, lwork, iwork, liwork, info and the complex one puts rwork and lrwork
   before iwork. An argument error at liwork is therefore reported as position 10 for 's' and 'd'
   but 12 for 'c' and 'z'. */
void c_syevd(char p, int ilp64, char jobz, char uplo, long n, void* a, long lda, void* w, void* work, long lwork,
             void* rwork, long lrwork, void* iwork, long liwork, void* info, void* interop) {
/* RW is declared for both branches but the real call has no place for it; the cast to void keeps
   that branch from warning about an unused variable. */
#define ARGS(I) I N = (I)n, L = (I)lda, W = (I)lwork, RW = (I)lrwork, IW = (I)liwork; (void)RW;
#define REAL(p, wd, I, T, R)                                                                                  \
  {                                                                                                          \
    ARGS(I) ENTRY(p, syevd, wd)(&jobz, &uplo, &N, (T*)a, &L, (R*)w, (T*)work, &W, (I*)iwork, &IW, (I*)info,   \
                               interop);                                                                     \
  }
/* All three lengths go by address, so each can carry -1 on its own. iwork is read as an array of
   I: the caller must hand over ints for LP64 and longs for ILP64. */
#define CPLX(p, wd, I, T, R)                                                                                  \
  {                                                                                                          \
    ARGS(I) ENTRY(p, heevd, wd)(&jobz, &uplo, &N, (T*)a, &L, (R*)w, (T*)work, &W, (R*)rwork, &RW, (I*)iwork, \
                               &IW, (I*)info, interop);                                                      \
  }
  PICK_RC(p, ilp64, REAL, CPLX);
#undef ARGS
#undef REAL
#undef CPLX
}

/* vl, vu and abstol come in as doubles for every precision. m, iwork, ifail and info are all
   arrays of the chosen width, and z has the element type of a. */
void c_syevx(char p, int ilp64, char jobz, char range, char uplo, long n, void* a, long lda, double vl, double vu,
             long il, long iu, double abstol, void* m, void* w, void* z, long ldz, void* work, long lwork, void* rwork,
             void* iwork, void* ifail, void* info, void* interop) {
/* The real scalars need copies of type R, since the entry reads them through a pointer: the
   address of a double taken for a float would yield half of its bytes and not its value. */
#define ARGS(I, R) \
  I N = (I)n, L = (I)lda, IL = (I)il, IU = (I)iu, LZ = (I)ldz, W = (I)lwork; R VL = (R)vl, VU = (R)vu, TOL = (R)abstol;
#define REAL(p, wd, I, T, R)                                                                                        \
  {                                                                                                                \
    ARGS(I, R) ENTRY(p, syevx, wd)(&jobz, &range, &uplo, &N, (T*)a, &L, &VL, &VU, &IL, &IU, &TOL, (I*)m, (R*)w,    \
                                  (T*)z, &LZ, (T*)work, &W, (I*)iwork, (I*)ifail, (I*)info, interop);              \
  }
/* heevx takes rwork between lwork and iwork. No length goes with it, nor with iwork, so a query
   cannot size them and the caller has to know what they need. */
#define CPLX(p, wd, I, T, R)                                                                                        \
  {                                                                                                                \
    ARGS(I, R) ENTRY(p, heevx, wd)(&jobz, &range, &uplo, &N, (T*)a, &L, &VL, &VU, &IL, &IU, &TOL, (I*)m, (R*)w,    \
                                  (T*)z, &LZ, (T*)work, &W, (R*)rwork, (I*)iwork, (I*)ifail, (I*)info, interop);   \
  }
  PICK_RC(p, ilp64, REAL, CPLX);
#undef ARGS
#undef REAL
#undef CPLX
}

/* The generalized drivers put itype first and b, ldb after lda, which moves every later argument
   three places on from syevd: liwork is number 13 in the real list and 15 in the complex one. */
void c_sygvd(char p, int ilp64, long itype, char jobz, char uplo, long n, void* a, long lda, void* b, long ldb, void* w,
             void* work, long lwork, void* rwork, long lrwork, void* iwork, long liwork, void* info, void* interop) {
/* K holds itype here, narrowed and passed by address like the sizes. */
#define ARGS(I) \
  I K = (I)itype, N = (I)n, L = (I)lda, LB = (I)ldb, W = (I)lwork, RW = (I)lrwork, IW = (I)liwork; (void)RW;
#define REAL(p, wd, I, T, R)                                                                                       \
  {                                                                                                               \
    ARGS(I) ENTRY(p, sygvd, wd)(&K, &jobz, &uplo, &N, (T*)a, &L, (T*)b, &LB, (R*)w, (T*)work, &W, (I*)iwork, &IW, \
                               (I*)info, interop);                                                                \
  }
#define CPLX(p, wd, I, T, R)                                                                                       \
  {                                                                                                               \
    ARGS(I) ENTRY(p, hegvd, wd)(&K, &jobz, &uplo, &N, (T*)a, &L, (T*)b, &LB, (R*)w, (T*)work, &W, (R*)rwork, &RW, \
                               (I*)iwork, &IW, (I*)info, interop);                                                \
  }
  PICK_RC(p, ilp64, REAL, CPLX);
#undef ARGS
#undef REAL
#undef CPLX
}

/* The arguments join those of sygvd (itype, b, ldb) to those of syevx (range, bounds, m, z,
   ifail). As in syevx, the lone length is that of work. */
void c_sygvx(char p, int ilp64, long itype, char jobz, char range, char uplo, long n, void* a, long lda, void* b,
             long ldb, double vl, double vu, long il, long iu, double abstol, void* m, void* w, void* z, long ldz,
             void* work, long lwork, void* rwork, void* iwork, void* ifail, void* info, void* interop) {
#define ARGS(I, R)                                                                                  \
  I K = (I)itype, N = (I)n, L = (I)lda, LB = (I)ldb, IL = (I)il, IU = (I)iu, LZ = (I)ldz, W = (I)lwork; \
  R VL = (R)vl, VU = (R)vu, TOL = (R)abstol;
#define REAL(p, wd, I, T, R)                                                                                          \
  {                                                                                                                  \
    ARGS(I, R) ENTRY(p, sygvx, wd)(&K, &jobz, &range, &uplo, &N, (T*)a, &L, (T*)b, &LB, &VL, &VU, &IL, &IU, &TOL,    \
                                  (I*)m, (R*)w, (T*)z, &LZ, (T*)work, &W, (I*)iwork, (I*)ifail, (I*)info, interop);  \
  }
#define CPLX(p, wd, I, T, R)                                                                                          \
  {                                                                                                                  \
    ARGS(I, R) ENTRY(p, hegvx, wd)(&K, &jobz, &range, &uplo, &N, (T*)a, &L, (T*)b, &LB, &VL, &VU, &IL, &IU, &TOL,    \
                                  (I*)m, (R*)w, (T*)z, &LZ, (T*)work, &W, (R*)rwork, (I*)iwork, (I*)ifail, (I*)info, \
                                  interop);                                                                          \
  }
  PICK_RC(p, ilp64, REAL, CPLX);
#undef ARGS
#undef REAL
#undef CPLX
}

/* The diagonal d and off-diagonal e are real in every precision, while tau holds reflector factors
   and so has the matrix's type T. */
void c_sytrd(char p, int ilp64, char uplo, long n, void* a, long lda, void* d, void* e, void* tau, void* work,
             long lwork, void* info, void* interop) {
#define ARGS(I) I N = (I)n, L = (I)lda, W = (I)lwork;
#define REAL(p, wd, I, T, R) \
  { ARGS(I) ENTRY(p, sytrd, wd)(&uplo, &N, (T*)a, &L, (R*)d, (R*)e, (T*)tau, (T*)work, &W, (I*)info, interop); }
/* The list is the same as the real one; a second macro is still needed because the routine's name
   is a token pasted by ENTRY. */
#define CPLX(p, wd, I, T, R) \
  { ARGS(I) ENTRY(p, hetrd, wd)(&uplo, &N, (T*)a, &L, (R*)d, (R*)e, (T*)tau, (T*)work, &W, (I*)info, interop); }
  PICK_RC(p, ilp64, REAL, CPLX);
#undef ARGS
#undef REAL
#undef CPLX
}

/* steqr keeps its name for complex types, so CALL serves both branches. There z has type T while
   d, e and work stay real, and no length of work is passed, so there is no query. */
void c_steqr(char p, int ilp64, char compz, long n, void* d, void* e, void* z, long ldz, void* work, void* info,
             void* interop) {
#define CALL(p, wd, I, T, R)                                                                      \
  {                                                                                              \
    I N = (I)n, LZ = (I)ldz;                                                                     \
    ENTRY(p, steqr, wd)(&compz, &N, (R*)d, (R*)e, (T*)z, &LZ, (R*)work, (I*)info, interop);        \
  }
  PICK_RC(p, ilp64, CALL, CALL);
#undef CALL
}

/* tau must be the factors that the factorization left together with a; they are read only, while a
   is overwritten with Q. */
void c_orgqr(char p, int ilp64, long m, long n, long k, void* a, long lda, const void* tau, void* work, long lwork,
             void* info, void* interop) {
#define ARGS(I) I M = (I)m, N = (I)n, K = (I)k, L = (I)lda, W = (I)lwork;
#define REAL(p, wd, I, T, R) \
  { ARGS(I) ENTRY(p, orgqr, wd)(&M, &N, &K, (T*)a, &L, (const T*)tau, (T*)work, &W, (I*)info, interop); }
#define CPLX(p, wd, I, T, R) \
  { ARGS(I) ENTRY(p, ungqr, wd)(&M, &N, &K, (T*)a, &L, (const T*)tau, (T*)work, &W, (I*)info, interop); }
  PICK_RC(p, ilp64, REAL, CPLX);
#undef ARGS
#undef REAL
#undef CPLX
}

/* side and trans are passed on as given. The letter is not translated for complex types, so the
   caller chooses 'C' where a real call would use 'T'. */
void c_ormqr(char p, int ilp64, char side, char trans, long m, long n, long k, const void* a, long lda,
             const void* tau, void* c, long ldc, void* work, long lwork, void* info, void* interop) {
#define ARGS(I) I M = (I)m, N = (I)n, K = (I)k, L = (I)lda, LC = (I)ldc, W = (I)lwork;
#define REAL(p, wd, I, T, R)                                                                                   \
  {                                                                                                           \
    ARGS(I) ENTRY(p, ormqr, wd)(&side, &trans, &M, &N, &K, (const T*)a, &L, (const T*)tau, (T*)c, &LC,        \
                               (T*)work, &W, (I*)info, interop);                                              \
  }
#define CPLX(p, wd, I, T, R)                                                                                   \
  {                                                                                                           \
    ARGS(I) ENTRY(p, unmqr, wd)(&side, &trans, &M, &N, &K, (const T*)a, &L, (const T*)tau, (T*)c, &LC,        \
                               (T*)work, &W, (I*)info, interop);                                              \
  }
  /* a and tau are const in both branches; c is the matrix that the product overwrites. */
  PICK_RC(p, ilp64, REAL, CPLX);
#undef ARGS
#undef REAL
#undef CPLX
}
