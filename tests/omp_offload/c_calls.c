/* The OpenMP C entry points called from C, as an OpenMP offload program calls them. */
#include "c_calls.h"

#include <tavrin/qorv/lapack/omp_offload.h>

#include <stdlib.h>

/* Runs `call` with the scalars of width I; F(p, w) names the entry. */
#define PICK(p, ilp64, CALL)           \
  do {                                 \
    switch (p) {                       \
      case 's':                        \
        if (ilp64) CALL(s, ilp64, long, float, float)    \
        else CALL(s, lp64, int, float, float)            \
        break;                         \
      case 'd':                        \
        if (ilp64) CALL(d, ilp64, long, double, double)  \
        else CALL(d, lp64, int, double, double)          \
        break;                         \
      case 'c':                        \
        if (ilp64) CALL(c, ilp64, long, qorv_omp_complex8, float)  \
        else CALL(c, lp64, int, qorv_omp_complex8, float)          \
        break;                         \
      default:                         \
        if (ilp64) CALL(z, ilp64, long, qorv_omp_complex16, double) \
        else CALL(z, lp64, int, qorv_omp_complex16, double)         \
    }                                  \
  } while (0)

/* Pastes an entry name from precision letter, routine and width: p = 'c' with ilp64 = 0 reaches
   ENTRY(c, getrf, lp64), which gives qorv_lapack_cgetrf_omp_offload_lp64. The operands of ## are
   not expanded first, so ENTRY has to be used inside CALL, REAL or COMPLEX, whose own parameters
   have already been replaced by plain tokens. */
#define ENTRY(p, r, w) qorv_lapack_##p##r##_omp_offload_##w

/* The dimensions arrive as long for both widths, but a, ipiv and info are only cast. The caller
   must therefore allocate ipiv and info as long when ilp64 is non-zero and as int otherwise; the
   wrong width makes the entry read or write elements of the wrong size. */
void c_getrf(char p, int ilp64, long m, long n, void* a, long lda, void* ipiv, void* info, void* interop) {
/* The copies M, N and L exist because the entry takes addresses: &m would point at a long even
   where the LP64 entry reads an int. The body is a braced block, so PICK can put it before an else
   without a semicolon. R is unused here but must be accepted, since PICK passes five arguments. */
#define CALL(p, w, I, T, R)                                                        \
  {                                                                                \
    I M = (I)m, N = (I)n, L = (I)lda;                                              \
    ENTRY(p, getrf, w)(&M, &N, (T*)a, &L, (I*)ipiv, (I*)info, interop);            \
  }
  /* The second argument must be spelled ilp64. PICK tests it as a value and also hands the same
     token to CALL as the name suffix, so a variable called wide would produce an entry name ending
     in _wide. CALL is expanded here, so it has to be defined at this point; the #undef after it
     lets the next function define its own. */
  PICK(p, ilp64, CALL);
#undef CALL
}

/* Same path as c_getrf, but the argument list has no ipiv, so info directly follows the leading
   dimension. */
void c_getrfnp(char p, int ilp64, long m, long n, void* a, long lda, void* info, void* interop) {
#define CALL(p, w, I, T, R)                                                        \
  {                                                                                \
    I M = (I)m, N = (I)n, L = (I)lda;                                              \
    ENTRY(p, getrfnp, w)(&M, &N, (T*)a, &L, (I*)info, interop);                    \
  }
  PICK(p, ilp64, CALL);
#undef CALL
}

/* Takes one dimension, as the matrix is square. The pivots are input only, hence the const, and
   must be in the same integer width as the factorization wrote them. */
void c_getri(char p, int ilp64, long n, void* a, long lda, const void* ipiv, void* work, long lwork, void* info,
             void* interop) {
/* work is cast to the element type, and lwork is passed on as given. A negative value survives the
   conversion, so -1 arrives as -1 in either width. */
#define CALL(p, w, I, T, R)                                                          \
  {                                                                                  \
    I N = (I)n, L = (I)lda, W = (I)lwork;                                            \
    ENTRY(p, getri, w)(&N, (T*)a, &L, (const I*)ipiv, (T*)work, &W, (I*)info, interop); \
  }
  PICK(p, ilp64, CALL);
#undef CALL
}

/* a and ipiv hold a factorization that is only read; b is the writable argument. trans is not
   converted, because a char is the same in both widths. */
void c_getrs(char p, int ilp64, char trans, long n, long nrhs, const void* a, long lda, const void* ipiv, void* b,
             long ldb, void* info, void* interop) {
#define CALL(p, w, I, T, R)                                                                       \
  {                                                                                               \
    I N = (I)n, K = (I)nrhs, L = (I)lda, LB = (I)ldb;                                             \
    ENTRY(p, getrs, w)(&trans, &N, &K, (const T*)a, &L, (const I*)ipiv, (T*)b, &LB, (I*)info, interop); \
  }
  PICK(p, ilp64, CALL);
#undef CALL
}

void c_getrf_batch_strided(char p, int ilp64, long m, long n, void* a, long lda, long stride_a, void* ipiv,
                           long stride_ipiv, long batch_size, void* info, void* interop) {
/* Strides and batch size follow the same width as the dimensions. They are handed on unscaled:
   nothing here multiplies a stride by the element size. */
#define CALL(p, w, I, T, R)                                                                             \
  {                                                                                                     \
    I M = (I)m, N = (I)n, L = (I)lda, SA = (I)stride_a, SP = (I)stride_ipiv, B = (I)batch_size;         \
    ENTRY(p, getrf_batch_strided, w)(&M, &N, (T*)a, &L, &SA, (I*)ipiv, &SP, &B, (I*)info, interop);      \
  }
  PICK(p, ilp64, CALL);
#undef CALL
}

void c_getrfnp_batch_strided(char p, int ilp64, long m, long n, void* a, long lda, long stride_a, long batch_size,
                             void* info, void* interop) {
#define CALL(p, w, I, T, R)                                                             \
  {                                                                                     \
    I M = (I)m, N = (I)n, L = (I)lda, SA = (I)stride_a, B = (I)batch_size;              \
    ENTRY(p, getrfnp_batch_strided, w)(&M, &N, (T*)a, &L, &SA, &B, (I*)info, interop);  \
  }
  PICK(p, ilp64, CALL);
#undef CALL
}

/* The group arrays in width I (heap copies; a null array stays null). */
#define GROUP_ARRAYS(I)                                                   \
  I G = (I)group_count;                                                   \
  size_t count = group_count > 0 ? (size_t)group_count : 1;               \
  I* M = m ? malloc(count * sizeof(I)) : NULL;                            \
  I* N = n ? malloc(count * sizeof(I)) : NULL;                            \
  I* L = lda ? malloc(count * sizeof(I)) : NULL;                          \
  I* S = group_sizes ? malloc(count * sizeof(I)) : NULL;                  \
  for (long g = 0; g < group_count; ++g) {                                \
    if (M) M[g] = (I)m[g];                                                \
    if (N) N[g] = (I)n[g];                                                \
    if (L) L[g] = (I)lda[g];                                              \
    if (S) S[g] = (I)group_sizes[g];                                      \
  }
/* Releases what GROUP_ARRAYS allocated and must run in the same block, where M, N, L and S are
   declared. An array that stayed null needs no test, because free(NULL) does nothing. The last
   line has no semicolon; the place of use supplies it. */
#define FREE_GROUP_ARRAYS() \
  free(M);                  \
  free(N);                  \
  free(L);                  \
  free(S)

/* a and ipiv are arrays of pointers and are only cast, while m, n, lda and group_sizes are copied
   element by element. With ilp64 = 0 and m = {4, 8}, the entry sees an int array {4, 8} instead of
   the caller's longs. */
void c_getrf_batch(char p, int ilp64, const long* m, const long* n, void** a, const long* lda, void** ipiv,
                   long group_count, const long* group_sizes, void* info, void* interop) {
/* GROUP_ARRAYS reads m, n, lda, group_count and group_sizes by name, so the function's parameters
   must keep those names. Its minimum of one element avoids malloc(0), which may return null and
   would look like an array the caller left out. A zero or negative group_count still reaches the
   entry through G. The copies are freed once the call returns. */
#define CALL(p, w, I, T, R)                                                               \
  {                                                                                       \
    GROUP_ARRAYS(I)                                                                       \
    ENTRY(p, getrf_batch, w)(M, N, (T**)a, L, (I**)ipiv, &G, S, (I*)info, interop);       \
    FREE_GROUP_ARRAYS();                                                                  \
  }
  PICK(p, ilp64, CALL);
#undef CALL
}

void c_getrfnp_batch(char p, int ilp64, const long* m, const long* n, void** a, const long* lda, long group_count,
                     const long* group_sizes, void* info, void* interop) {
/* Uses the same copies as c_getrf_batch; only the pivot pointers are absent from the call. */
#define CALL(p, w, I, T, R)                                                     \
  {                                                                             \
    GROUP_ARRAYS(I)                                                             \
    ENTRY(p, getrfnp_batch, w)(M, N, (T**)a, L, &G, S, (I*)info, interop);      \
    FREE_GROUP_ARRAYS();                                                        \
  }
  PICK(p, ilp64, CALL);
#undef CALL
}

void c_gebrd(char p, int ilp64, long m, long n, void* a, long lda, void* d, void* e, void* tauq, void* taup,
             void* work, long lwork, void* info, void* interop) {
/* d and e are cast to R, the real type, while tauq, taup and work use T. For p = 'z' that means
   double for d and e, and qorv_omp_complex16 for the rest. */
#define CALL(p, w, I, T, R)                                                                                 \
  {                                                                                                         \
    I M = (I)m, N = (I)n, L = (I)lda, W = (I)lwork;                                                         \
    ENTRY(p, gebrd, w)(&M, &N, (T*)a, &L, (R*)d, (R*)e, (T*)tauq, (T*)taup, (T*)work, &W, (I*)info, interop); \
  }
  PICK(p, ilp64, CALL);
#undef CALL
}

/* PICK is not used here because the real and complex entries differ in their argument count. rwork
   is passed on only for 'c' and 'z'; for 's' and 'd' it is ignored. */
void c_gesvd(char p, int ilp64, char jobu, char jobvt, long m, long n, void* a, long lda, void* s, void* u, long ldu,
             void* vt, long ldvt, void* work, long lwork, void* rwork, void* info, void* interop) {
#define SCALARS(I) I M = (I)m, N = (I)n, L = (I)lda, LU = (I)ldu, LV = (I)ldvt, W = (I)lwork;
/* With a real element type the singular values have type T as well, so no separate R is needed. */
#define REAL(p, w, I, T)                                                                                 \
  {                                                                                                      \
    SCALARS(I)                                                                                           \
    ENTRY(p, gesvd, w)(&jobu, &jobvt, &M, &N, (T*)a, &L, (T*)s, (T*)u, &LU, (T*)vt, &LV, (T*)work, &W, (I*)info, \
                       interop);                                                                         \
  }
/* Adds rwork between lwork and info, and casts both s and rwork to the real type R. */
#define COMPLEX(p, w, I, T, R)                                                                            \
  {                                                                                                       \
    SCALARS(I)                                                                                            \
    ENTRY(p, gesvd, w)(&jobu, &jobvt, &M, &N, (T*)a, &L, (R*)s, (T*)u, &LU, (T*)vt, &LV, (T*)work, &W,  \
                       (R*)rwork, (I*)info, interop);                                                     \
  }
  switch (p) {
    case 's':
      /* The macros expand to braced blocks, so the break after the else branch belongs to the case
         and runs for both widths. */
      if (ilp64) REAL(s, ilp64, long, float) else REAL(s, lp64, int, float) break;
    case 'd':
      if (ilp64) REAL(d, ilp64, long, double) else REAL(d, lp64, int, double) break;
    case 'c':
      if (ilp64) COMPLEX(c, ilp64, long, qorv_omp_complex8, float) else COMPLEX(c, lp64, int, qorv_omp_complex8, float)
      break;
    /* Takes 'z' and also any letter not listed above, as PICK does. */
    default:
      if (ilp64) COMPLEX(z, ilp64, long, qorv_omp_complex16, double)
      else COMPLEX(z, lp64, int, qorv_omp_complex16, double)
  }
#undef SCALARS
#undef REAL
#undef COMPLEX
}

void c_gesvda_batch(char p, int ilp64, const void* iparm, void* irank, long m, long n, void* a, long lda,
                    long stride_a, void* s, long stride_s, void* u, long ldu, long stride_u, void* vt, long ldvt,
                    long stride_vt, double tolerance, void* residual, void* work, long lwork, long batch_size,
                    void* info, void* interop) {
/* tolerance comes in as double and is rounded to R first, so 's' and 'c' pass the address of a
   float. iparm and irank are integer arrays of width I, whereas s and residual are real arrays
   even for complex matrices. */
#define CALL(p, w, I, T, R)                                                                                       \
  {                                                                                                               \
    I M = (I)m, N = (I)n, L = (I)lda, SA = (I)stride_a, SS = (I)stride_s, LU = (I)ldu, SU = (I)stride_u,         \
      LV = (I)ldvt, SV = (I)stride_vt, W = (I)lwork, B = (I)batch_size;                                           \
    R tol = (R)tolerance;                                                                                         \
    ENTRY(p, gesvda_batch, w)((const I*)iparm, (I*)irank, &M, &N, (T*)a, &L, &SA, (R*)s, &SS, (T*)u, &LU, &SU,    \
                              (T*)vt, &LV, &SV, &tol, (R*)residual, (T*)work, &W, &B, (I*)info, interop);        \
  }
  PICK(p, ilp64, CALL);
#undef CALL
}
