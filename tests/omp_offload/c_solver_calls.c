/* The batched inverse and solve, least-squares, QR and Cholesky-family OpenMP C entries called from
 * C, as an OpenMP offload program calls them. */
#include "c_solver_calls.h"

#include <tavrin/qorv/lapack/omp_offload.h>

#include <stdlib.h>

/* Selects on precision first and width second, then expands CALL with four arguments: letter,
   width suffix, integer type and element type. No real type is passed, as the routines called here
   take no real arrays beside complex ones. A letter other than 's', 'd' or 'c' falls to the z
   entries. The argument for ilp64 must itself be spelled ilp64, because that token also becomes
   the name suffix. */
#define PICK(p, ilp64, CALL)                                        \
  do {                                                              \
    switch (p) {                                                    \
      case 's':                                                     \
        if (ilp64) CALL(s, ilp64, long, float)                      \
        else CALL(s, lp64, int, float)                              \
        break;                                                      \
      case 'd':                                                     \
        if (ilp64) CALL(d, ilp64, long, double)                     \
        else CALL(d, lp64, int, double)                             \
        break;                                                      \
      case 'c':                                                     \
        if (ilp64) CALL(c, ilp64, long, qorv_omp_complex8)          \
        else CALL(c, lp64, int, qorv_omp_complex8)                  \
        break;                                                      \
      default:                                                      \
        if (ilp64) CALL(z, ilp64, long, qorv_omp_complex16)         \
        else CALL(z, lp64, int, qorv_omp_complex16)                 \
    }                                                               \
  } while (0)

/* Joins the tokens into one identifier: ENTRY(d, potrf, lp64) becomes
   qorv_lapack_dpotrf_omp_offload_lp64. A routine name that doesn't exist for some precision or
   width shows up when building, since PICK expands all eight combinations. */
#define ENTRY(p, r, w) qorv_lapack_##p##r##_omp_offload_##w

/* The inverse goes to ainv, with its own leading dimension and stride, so a and ipiv are const.
   ipiv and info must be int arrays for LP64 and long arrays for ILP64, because only their pointers
   are cast. */
void c_getri_oop_batch_strided(char p, int ilp64, long n, const void* a, long lda, long stride_a, const void* ipiv,
                               long stride_ipiv, void* ainv, long ldainv, long stride_ainv, long batch_size,
                               void* info, void* interop) {
/* LI and SI describe ainv, while L and SA describe a. Both pairs have the same type, so swapping
   them would compile without complaint and give the entry the wrong layout. */
#define CALL(p, w, I, T)                                                                                         \
  {                                                                                                              \
    I N = (I)n, L = (I)lda, SA = (I)stride_a, SP = (I)stride_ipiv, LI = (I)ldainv, SI = (I)stride_ainv,          \
      B = (I)batch_size;                                                                                         \
    ENTRY(p, getri_oop_batch_strided, w)(&N, (const T*)a, &L, &SA, (const I*)ipiv, &SP, (T*)ainv, &LI, &SI, &B, \
                                         (I*)info, interop);                                                     \
  }
  PICK(p, ilp64, CALL);
#undef CALL
}

/* n, lda, ldainv and group_sizes hold one long per group and are converted to the entry's width.
   The pointer arrays a, ipiv and ainv are passed without copying, so what they point to must
   already have the right element type and integer width. */
void c_getri_oop_batch(char p, int ilp64, const long* n, const void* const* a, const long* lda, const void* const* ipiv,
                       void* const* ainv, const long* ldainv, long group_count, const long* group_sizes, void* info,
                       void* interop) {
#define CALL(p, w, I, T)                                                                                   \
  {                                                                                                        \
    I G = (I)group_count;                                                                                  \
    size_t count = group_count > 0 ? (size_t)group_count : 1;                                              \
    I* N = n ? malloc(count * sizeof(I)) : NULL;                                                           \
    I* L = lda ? malloc(count * sizeof(I)) : NULL;                                                         \
    I* LI = ldainv ? malloc(count * sizeof(I)) : NULL;                                                     \
    I* S = group_sizes ? malloc(count * sizeof(I)) : NULL;                                                 \
    for (long g = 0; g < group_count; ++g) {                                                               \
      if (N) N[g] = (I)n[g];                                                                               \
      if (L) L[g] = (I)lda[g];                                                                             \
      if (LI) LI[g] = (I)ldainv[g];                                                                        \
      if (S) S[g] = (I)group_sizes[g];                                                                     \
    }                                                                                                      \
    ENTRY(p, getri_oop_batch, w)(N, (const T**)a, L, (const I**)ipiv, (T**)ainv, LI, &G, S, (I*)info, interop); \
    free(N);                                                                                               \
    free(L);                                                                                               \
    free(LI);                                                                                              \
    free(S);                                                                                               \
  }
  PICK(p, ilp64, CALL);
#undef CALL
}

/* The factors and pivots are read only; b is the writable argument. Three strides are involved,
   one each for a, ipiv and b, and each is passed right after its array, or after the leading
   dimension where there is one. */
void c_getrs_batch_strided(char p, int ilp64, char trans, long n, long nrhs, const void* a, long lda, long stride_a,
                           const void* ipiv, long stride_ipiv, void* b, long ldb, long stride_b, long batch_size,
                           void* info, void* interop) {
/* &trans is the address of this function's own parameter, valid until the function returns. The
   other scalars need converted copies, since a long's address can't stand in for an int's. */
#define CALL(p, w, I, T)                                                                                     \
  {                                                                                                          \
    I N = (I)n, K = (I)nrhs, L = (I)lda, SA = (I)stride_a, SP = (I)stride_ipiv, LB = (I)ldb, SB = (I)stride_b, \
      B = (I)batch_size;                                                                                     \
    ENTRY(p, getrs_batch_strided, w)(&trans, &N, &K, (const T*)a, &L, &SA, (const I*)ipiv, &SP, (T*)b, &LB,   \
                                     &SB, &B, (I*)info, interop);                                            \
  }
  PICK(p, ilp64, CALL);
#undef CALL
}

/* Differs from c_getrs_batch_strided in having neither ipiv nor its stride, so b follows stride_a
   directly. */
void c_getrsnp_batch_strided(char p, int ilp64, char trans, long n, long nrhs, const void* a, long lda, long stride_a,
                             void* b, long ldb, long stride_b, long batch_size, void* info, void* interop) {
#define CALL(p, w, I, T)                                                                                     \
  {                                                                                                          \
    I N = (I)n, K = (I)nrhs, L = (I)lda, SA = (I)stride_a, LB = (I)ldb, SB = (I)stride_b, B = (I)batch_size;  \
    ENTRY(p, getrsnp_batch_strided, w)(&trans, &N, &K, (const T*)a, &L, &SA, (T*)b, &LB, &SB, &B, (I*)info,  \
                                       interop);                                                             \
  }
  PICK(p, ilp64, CALL);
#undef CALL
}

/* b is both input and output: in LAPACK's gels it holds the right-hand sides on entry and the
   solution on return. Its leading dimension must therefore cover the larger of m and n; for m = 3
   and n = 5, ldb must be at least 5. */
void c_gels(char p, int ilp64, char trans, long m, long n, long nrhs, void* a, long lda, void* b, long ldb, void* work,
            long lwork, void* info, void* interop) {
/* work has the matrix element type and lwork is forwarded unchecked, so -1 reaches the entry as -1
   in both widths. */
#define CALL(p, w, I, T)                                                                                  \
  {                                                                                                       \
    I M = (I)m, N = (I)n, K = (I)nrhs, L = (I)lda, LB = (I)ldb, W = (I)lwork;                             \
    ENTRY(p, gels, w)(&trans, &M, &N, &K, (T*)a, &L, (T*)b, &LB, (T*)work, &W, (I*)info, interop);        \
  }
  PICK(p, ilp64, CALL);
#undef CALL
}

/* tau has the matrix element type, so for 'c' and 'z' it must be a complex array. In LAPACK's
   geqrf it holds min(m, n) scalars: a 6 by 4 matrix needs 4. */
void c_geqrf(char p, int ilp64, long m, long n, void* a, long lda, void* tau, void* work, long lwork, void* info,
             void* interop) {
#define CALL(p, w, I, T)                                                                  \
  {                                                                                       \
    I M = (I)m, N = (I)n, L = (I)lda, W = (I)lwork;                                       \
    ENTRY(p, geqrf, w)(&M, &N, (T*)a, &L, (T*)tau, (T*)work, &W, (I*)info, interop);      \
  }
  PICK(p, ilp64, CALL);
#undef CALL
}

/* Unlike c_gels there is no work or lwork argument; the strides and the batch size take their
   place in the call. */
void c_gels_batch_strided(char p, int ilp64, char trans, long m, long n, long nrhs, void* a, long lda, long stride_a,
                          void* b, long ldb, long stride_b, long batchsize, void* info, void* interop) {
#define CALL(p, w, I, T)                                                                                       \
  {                                                                                                            \
    I M = (I)m, N = (I)n, K = (I)nrhs, L = (I)lda, SA = (I)stride_a, LB = (I)ldb, SB = (I)stride_b,            \
      B = (I)batchsize;                                                                                        \
    ENTRY(p, gels_batch_strided, w)(&trans, &M, &N, &K, (T*)a, &L, &SA, (T*)b, &LB, &SB, &B, (I*)info, interop); \
  }
  PICK(p, ilp64, CALL);
#undef CALL
}

/* uplo names the triangle that is used and is passed by address like the numbers, but without
   conversion. Only n is given, as the matrix is square. */
void c_potrf(char p, int ilp64, char uplo, long n, void* a, long lda, void* info, void* interop) {
#define CALL(p, w, I, T)                                                 \
  {                                                                      \
    I N = (I)n, L = (I)lda;                                              \
    ENTRY(p, potrf, w)(&uplo, &N, (T*)a, &L, (I*)info, interop);         \
  }
  PICK(p, ilp64, CALL);
#undef CALL
}

/* In LAPACK, potri starts from the factor potrf leaves in a, so c_potrf has to come first, with
   the same uplo, n and lda. */
void c_potri(char p, int ilp64, char uplo, long n, void* a, long lda, void* info, void* interop) {
#define CALL(p, w, I, T)                                                 \
  {                                                                      \
    I N = (I)n, L = (I)lda;                                              \
    ENTRY(p, potri, w)(&uplo, &N, (T*)a, &L, (I*)info, interop);         \
  }
  PICK(p, ilp64, CALL);
#undef CALL
}

/* a is const because it already holds the Cholesky factor, and uplo must match the one used to
   compute it. b is overwritten with the solution. */
void c_potrs(char p, int ilp64, char uplo, long n, long nrhs, const void* a, long lda, void* b, long ldb, void* info,
             void* interop) {
#define CALL(p, w, I, T)                                                                      \
  {                                                                                           \
    I N = (I)n, K = (I)nrhs, L = (I)lda, LB = (I)ldb;                                         \
    ENTRY(p, potrs, w)(&uplo, &N, &K, (const T*)a, &L, (T*)b, &LB, (I*)info, interop);        \
  }
  PICK(p, ilp64, CALL);
#undef CALL
}

/* uplo and diag are both chars, so exchanging them would still compile. The entry expects uplo
   first, then diag. */
void c_trtri(char p, int ilp64, char uplo, char diag, long n, void* a, long lda, void* info, void* interop) {
#define CALL(p, w, I, T)                                                     \
  {                                                                          \
    I N = (I)n, L = (I)lda;                                                  \
    ENTRY(p, trtri, w)(&uplo, &diag, &N, (T*)a, &L, (I*)info, interop);      \
  }
  PICK(p, ilp64, CALL);
#undef CALL
}

/* Calls the same entry as c_potrf, but with a null pointer in place of the address of n. c_potrf
   can't make that call, because it passes the address of a local copy, which is not null. Hence
   this function has no n parameter. */
void c_potrf_null_n(char p, int ilp64, char uplo, void* a, long lda, void* info, void* interop) {
/* uplo, lda and info are passed as in c_potrf, which leaves n as the one argument this function
   itself makes null. */
#define CALL(p, w, I, T)                                                 \
  {                                                                      \
    I L = (I)lda;                                                        \
    ENTRY(p, potrf, w)(&uplo, NULL, (T*)a, &L, (I*)info, interop);       \
  }
  PICK(p, ilp64, CALL);
#undef CALL
}

/* The counterpart for a character argument: diag is null while n is still passed as a valid
   address. c_trtri can't produce this, as it takes diag by value and passes its address. */
void c_trtri_null_diag(char p, int ilp64, char uplo, long n, void* a, long lda, void* info, void* interop) {
/* NULL sits in the second position, where c_trtri passes &diag. The remaining arguments keep their
   order and their conversion to width I. */
#define CALL(p, w, I, T)                                                     \
  {                                                                          \
    I N = (I)n, L = (I)lda;                                                  \
    ENTRY(p, trtri, w)(&uplo, NULL, &N, (T*)a, &L, (I*)info, interop);       \
  }
  PICK(p, ilp64, CALL);
#undef CALL
}
