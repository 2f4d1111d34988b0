/* C entry points for OpenMP target-offload programs, continued (part of omp_offload.h, whose
 * conventions hold and which this header includes): the batched inverses and solves from LU
 * factors, least squares (single and strided batch), the QR factorization, and the Cholesky
 * factorization, inverse and solve and the triangular inverse.
 *
 * They answer through info with these codes:
 *   0          success;
 *   -i         argument i (1-based, the interop object not counted) is illegal: nothing is computed;
 *   > 0        the computation's own result (a zero diagonal element, a minor that is not positive);
 *   1000, 1002 (LP64 batches) the 64-bit copies of the integer arguments could not be had in host
 *              or device memory: nothing is computed;
 *   2001       an OpenCL interop while LIBOMPTARGET_OPENCL_USE_SVM starts with '1' (info written by
 *              OpenCL into the shared virtual memory the plug-in hands out): nothing is computed;
 *   2002, 2003 the library failed (an unsupported device, memory that could not be had, ...).
 * A batched inverse or solve writes its code into every matrix's entry of info (info[0] when the
 * batch size is negative, or so large that its entries' bytes pass 64 bits); gels_batch_strided
 * writes a refusal (-i) into info[0], a failure once its arguments are checked (2002, 2003, or a
 * failure of its work) into every problem's entry (a device it does not support, found before,
 * into info[0]), and otherwise each problem's
 * status (0, or the column of the first zero diagonal element of its triangular factor) into its
 * own entry; the others have one info. A workspace query (lwork = -1) answers in the real part of
 * work[0], rounded up to a representable value, and sets info to 0. When the interop object cannot
 * be resolved to a queue, nothing is computed or written (no entry writes 2000). A failure of the
 * work after its submission reaches info as omp_offload.h says, into the entries a code reaches. */
#ifndef TAVRIN_QORV_LAPACK_OMP_OFFLOAD_SOLVERS_H
#define TAVRIN_QORV_LAPACK_OMP_OFFLOAD_SOLVERS_H

#include <tavrin/qorv/lapack/c_noexcept.h>
#include <tavrin/qorv/lapack/omp_offload.h>

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

/* getri_oop_batch: the inverse of each matrix of a grouped batch from its getrf factors, out of place.
 * n, lda, ldainv and group_sizes are host arrays of group_count values: group g has group_sizes[g]
 * matrices of n[g] x n[g]; a, ipiv and ainv hold one pointer per matrix, group after group. A null
 * pointer of a matrix of order n[g] > 0 is refused (-2, -4, -5) where the host can read the pointer
 * arrays, as for getrf_batch. */
void qorv_lapack_sgetri_oop_batch_omp_offload_lp64(const int* n, const float** a, const int* lda, const int** ipiv,
                                                   float** ainv, const int* ldainv, const int* group_count,
                                                   const int* group_sizes, int* info, void* interop) QORV_NOEXCEPT;
/* Each integer here is a long, the pivots behind ipiv and the entries of info included, so the
   factors must come with long pivots. Where int has 32 bits and long 64 on a little-endian
   machine, int pivots 1, 2 read through this entry would become the single value 1 + 2 * 2^32 =
   8589934593. */
void qorv_lapack_sgetri_oop_batch_omp_offload_ilp64(const long* n, const float** a, const long* lda, const long** ipiv,
                                                    float** ainv, const long* ldainv, const long* group_count,
                                                    const long* group_sizes, long* info, void* interop) QORV_NOEXCEPT;
/* The pointer arrays run on across groups. With group_count 2 and group_sizes {3, 2}, a[0] to a[2]
   use n[0], lda[0] and ldainv[0], and a[3] and a[4] use n[1], lda[1] and ldainv[1]; ipiv, ainv and
   info follow the same order with 5 entries each. */
void qorv_lapack_dgetri_oop_batch_omp_offload_lp64(const int* n, const double** a, const int* lda, const int** ipiv,
                                                   double** ainv, const int* ldainv, const int* group_count,
                                                   const int* group_sizes, int* info, void* interop) QORV_NOEXCEPT;
/* Neither C nor C++ converts a double** to const double** implicitly, so a caller whose array
   holds writable pointers, as a factorization needs them, has to cast it here. Only ainv points to
   elements that are not const. */
void qorv_lapack_dgetri_oop_batch_omp_offload_ilp64(const long* n, const double** a, const long* lda, const long** ipiv,
                                                    double** ainv, const long* ldainv, const long* group_count,
                                                    const long* group_sizes, long* info, void* interop) QORV_NOEXCEPT;
/* The codes count arguments in this order: an illegal ldainv[g] answers -6, an illegal group_count
   -7. */
void qorv_lapack_cgetri_oop_batch_omp_offload_lp64(const int* n, const qorv_omp_complex8** a, const int* lda,
                                                   const int** ipiv, qorv_omp_complex8** ainv, const int* ldainv,
                                                   const int* group_count, const int* group_sizes, int* info,
                                                   void* interop) QORV_NOEXCEPT;
/* info needs one entry per matrix, the sum of group_sizes and not group_count. It needs room for
   at least one entry even when there is no valid batch, because a negative batch size is reported
   in info[0]. */
void qorv_lapack_cgetri_oop_batch_omp_offload_ilp64(const long* n, const qorv_omp_complex8** a, const long* lda,
                                                    const long** ipiv, qorv_omp_complex8** ainv, const long* ldainv,
                                                    const long* group_count, const long* group_sizes, long* info,
                                                    void* interop) QORV_NOEXCEPT;
/* A positive code belongs to one matrix: its factor U has a zero on the diagonal, so that matrix
   is singular and its ainv holds no inverse to use. Look at each entry of info, not only the
   first. */
void qorv_lapack_zgetri_oop_batch_omp_offload_lp64(const int* n, const qorv_omp_complex16** a, const int* lda,
                                                   const int** ipiv, qorv_omp_complex16** ainv, const int* ldainv,
                                                   const int* group_count, const int* group_sizes, int* info,
                                                   void* interop) QORV_NOEXCEPT;
/* The refusal of null pointers depends on the order of the group: where n[g] is 0 there are no
   elements to reach, and a null a, ipiv or ainv pointer of that group is not refused on this
   ground. */
void qorv_lapack_zgetri_oop_batch_omp_offload_ilp64(const long* n, const qorv_omp_complex16** a, const long* lda,
                                                    const long** ipiv, qorv_omp_complex16** ainv, const long* ldainv,
                                                    const long* group_count, const long* group_sizes, long* info,
                                                    void* interop) QORV_NOEXCEPT;

/* getri_oop_batch_strided: the inverse of each matrix of a strided batch from its getrf factors, out of
 * place: factors k at a + k * stride_a, pivots at ipiv + k * stride_ipiv, inverse at
 * ainv + k * stride_ainv (leading dimension ldainv), k < batch_size. */
void qorv_lapack_sgetri_oop_batch_strided_omp_offload_lp64(const int* n, const float* a, const int* lda,
                                                           const int* stride_a, const int* ipiv, const int* stride_ipiv,
                                                           float* ainv, const int* ldainv, const int* stride_ainv,
                                                           const int* batch_size, int* info,
                                                           void* interop) QORV_NOEXCEPT;
/* The inverse is built from U, L and the row swaps. For A = [0 2; 4 1], getrf swaps the rows
   (pivots 2, 2) and leaves U = [4 1; 0 2] with L the identity. The inverse of U is [0.25 -0.125; 0
   0.5]; undoing the swap exchanges its columns and gives [-0.125 0.25; 0.5 0], stored by columns
   as -0.125, 0.5, 0.25, 0. */
void qorv_lapack_sgetri_oop_batch_strided_omp_offload_ilp64(const long* n, const float* a, const long* lda,
                                                            const long* stride_a, const long* ipiv,
                                                            const long* stride_ipiv, float* ainv, const long* ldainv,
                                                            const long* stride_ainv, const long* batch_size, long* info,
                                                            void* interop) QORV_NOEXCEPT;
/* Each stride and the batch size must fit an int, but their product need not: with stride_a
   1000000, matrix 3000 starts at element 3000000000, past 2147483647. Host code that computes the
   same offsets has to do it in 64 bits. */
void qorv_lapack_dgetri_oop_batch_strided_omp_offload_lp64(const int* n, const double* a, const int* lda,
                                                           const int* stride_a, const int* ipiv, const int* stride_ipiv,
                                                           double* ainv, const int* ldainv, const int* stride_ainv,
                                                           const int* batch_size, int* info,
                                                           void* interop) QORV_NOEXCEPT;
/* The three strides are independent and count elements, not bytes. For n = 3 and lda = 4, stride_a
   = 12 keeps whole matrices apart and puts factors 2 at a + 24, while stride_ipiv = 3 puts their
   pivots at ipiv + 6. The inverses may be packed more tightly, with ldainv 3 and stride_ainv 9. */
void qorv_lapack_dgetri_oop_batch_strided_omp_offload_ilp64(const long* n, const double* a, const long* lda,
                                                            const long* stride_a, const long* ipiv,
                                                            const long* stride_ipiv, double* ainv, const long* ldainv,
                                                            const long* stride_ainv, const long* batch_size, long* info,
                                                            void* interop) QORV_NOEXCEPT;
/* Strides and leading dimensions count complex elements: stride_a = 12 moves by 12 complex
   numbers, which is 24 real values. */
void qorv_lapack_cgetri_oop_batch_strided_omp_offload_lp64(const int* n, const qorv_omp_complex8* a, const int* lda,
                                                           const int* stride_a, const int* ipiv, const int* stride_ipiv,
                                                           qorv_omp_complex8* ainv, const int* ldainv,
                                                           const int* stride_ainv, const int* batch_size, int* info,
                                                           void* interop) QORV_NOEXCEPT;
/* The numbering differs from the grouped form. Here -5 is ipiv and -7 is ainv, whereas in
   getri_oop_batch -5 is ainv and -7 is group_count, so the codes of the two forms cannot share one
   table of messages. */
void qorv_lapack_cgetri_oop_batch_strided_omp_offload_ilp64(const long* n, const qorv_omp_complex8* a, const long* lda,
                                                            const long* stride_a, const long* ipiv,
                                                            const long* stride_ipiv, qorv_omp_complex8* ainv,
                                                            const long* ldainv, const long* stride_ainv,
                                                            const long* batch_size, long* info,
                                                            void* interop) QORV_NOEXCEPT;
/* a and ipiv are const and the result goes to ainv, so the same factors can still serve
   getrs_batch_strided after the inverses are made. The ranges of ainv must not overlap those of a,
   or one matrix's result would overwrite factors still needed. */
void qorv_lapack_zgetri_oop_batch_strided_omp_offload_lp64(const int* n, const qorv_omp_complex16* a, const int* lda,
                                                           const int* stride_a, const int* ipiv, const int* stride_ipiv,
                                                           qorv_omp_complex16* ainv, const int* ldainv,
                                                           const int* stride_ainv, const int* batch_size, int* info,
                                                           void* interop) QORV_NOEXCEPT;
/* The limit on the bytes of info can only matter with long sizes: a batch size of 2^61 with 8-byte
   entries needs 2^64 bytes, and the refusal then goes into info[0] alone. The int form stays far
   below it, at less than 2^31 entries of 4 bytes. */
void qorv_lapack_zgetri_oop_batch_strided_omp_offload_ilp64(const long* n, const qorv_omp_complex16* a, const long* lda,
                                                            const long* stride_a, const long* ipiv,
                                                            const long* stride_ipiv, qorv_omp_complex16* ainv,
                                                            const long* ldainv, const long* stride_ainv,
                                                            const long* batch_size, long* info,
                                                            void* interop) QORV_NOEXCEPT;

/* getrs_batch_strided: getrs (LAPACK ?getrs) on each system of a strided batch: factors k at
 * a + k * stride_a, pivots at ipiv + k * stride_ipiv, right-hand sides and solutions at
 * b + k * stride_b, k < batch_size; trans 'N', 'T' or 'C'. */
void qorv_lapack_sgetrs_batch_strided_omp_offload_lp64(const char* trans, const int* n, const int* nrhs, const float* a,
                                                       const int* lda, const int* stride_a, const int* ipiv,
                                                       const int* stride_ipiv, float* b, const int* ldb,
                                                       const int* stride_b, const int* batch_size, int* info,
                                                       void* interop) QORV_NOEXCEPT;
/* For 'N' the row swaps are applied to B first, then L and then U are solved. With the pivots 2,
   2, L the identity and U = [4 1; 0 2] (the factors of [0 2; 4 1]), b = {2, 5} becomes {5, 2},
   then x2 = 2 / 2 = 1 and x1 = (5 - 1) / 4 = 1. */
void qorv_lapack_sgetrs_batch_strided_omp_offload_ilp64(const char* trans, const long* n, const long* nrhs,
                                                        const float* a, const long* lda, const long* stride_a,
                                                        const long* ipiv, const long* stride_ipiv, float* b,
                                                        const long* ldb, const long* stride_b, const long* batch_size,
                                                        long* info, void* interop) QORV_NOEXCEPT;
/* The leading trans shifts the codes by one against the strided inverse: n is -2, nrhs -3, lda -5,
   ldb -10 and batch_size -12. */
void qorv_lapack_dgetrs_batch_strided_omp_offload_lp64(const char* trans, const int* n, const int* nrhs,
                                                       const double* a, const int* lda, const int* stride_a,
                                                       const int* ipiv, const int* stride_ipiv, double* b,
                                                       const int* ldb, const int* stride_b, const int* batch_size,
                                                       int* info, void* interop) QORV_NOEXCEPT;
/* For 'T' the order turns round: the transpose of U is solved first, then that of L, and the row
   swaps come last, in reverse. With the factors of [0 2; 4 1] and b = {4, 3}, y1 = 4 / 4 = 1 and
   y2 = (3 - 1) / 2 = 1, and the final swap leaves x = {1, 1}. For real elements 'C' means the same
   system as 'T'. */
void qorv_lapack_dgetrs_batch_strided_omp_offload_ilp64(const char* trans, const long* n, const long* nrhs,
                                                        const double* a, const long* lda, const long* stride_a,
                                                        const long* ipiv, const long* stride_ipiv, double* b,
                                                        const long* ldb, const long* stride_b, const long* batch_size,
                                                        long* info, void* interop) QORV_NOEXCEPT;
/* For complex elements 'T' and 'C' are different systems, since 'C' conjugates as well. With n =
   1, a factor 2i and the right-hand side 2, 'N' and 'T' give -i while 'C' divides by -2i and gives
   i. */
void qorv_lapack_cgetrs_batch_strided_omp_offload_lp64(const char* trans, const int* n, const int* nrhs,
                                                       const qorv_omp_complex8* a, const int* lda, const int* stride_a,
                                                       const int* ipiv, const int* stride_ipiv, qorv_omp_complex8* b,
                                                       const int* ldb, const int* stride_b, const int* batch_size,
                                                       int* info, void* interop) QORV_NOEXCEPT;
/* stride_b has to cover all right-hand sides of a system, or the solutions of one overwrite the
   input of the next. With ldb = 4 and nrhs = 2, each system takes 8 elements, so stride_b = 8 puts
   system 3 at b + 24. */
void qorv_lapack_cgetrs_batch_strided_omp_offload_ilp64(const char* trans, const long* n, const long* nrhs,
                                                        const qorv_omp_complex8* a, const long* lda,
                                                        const long* stride_a, const long* ipiv, const long* stride_ipiv,
                                                        qorv_omp_complex8* b, const long* ldb, const long* stride_b,
                                                        const long* batch_size, long* info,
                                                        void* interop) QORV_NOEXCEPT;
/* The factorization must have finished, and its status for each matrix is worth checking before
   this call: with a zero on the diagonal of U there is no unique solution, and the back
   substitution would divide by that zero. */
void qorv_lapack_zgetrs_batch_strided_omp_offload_lp64(const char* trans, const int* n, const int* nrhs,
                                                       const qorv_omp_complex16* a, const int* lda, const int* stride_a,
                                                       const int* ipiv, const int* stride_ipiv, qorv_omp_complex16* b,
                                                       const int* ldb, const int* stride_b, const int* batch_size,
                                                       int* info, void* interop) QORV_NOEXCEPT;
/* The solutions replace the right-hand sides in b, so a caller that wants to compute residuals
   afterwards must keep a copy of b, and one of the matrices from before their factorization. */
void qorv_lapack_zgetrs_batch_strided_omp_offload_ilp64(const char* trans, const long* n, const long* nrhs,
                                                        const qorv_omp_complex16* a, const long* lda,
                                                        const long* stride_a, const long* ipiv, const long* stride_ipiv,
                                                        qorv_omp_complex16* b, const long* ldb, const long* stride_b,
                                                        const long* batch_size, long* info,
                                                        void* interop) QORV_NOEXCEPT;

/* getrsnp_batch_strided: getrs_batch_strided with the factors of an LU factorization without pivoting. */
void qorv_lapack_sgetrsnp_batch_strided_omp_offload_lp64(const char* trans, const int* n, const int* nrhs,
                                                         const float* a, const int* lda, const int* stride_a, float* b,
                                                         const int* ldb, const int* stride_b, const int* batch_size,
                                                         int* info, void* interop) QORV_NOEXCEPT;
/* With no swaps, B goes straight to the solve with L and then with U. For A = [4 1; 2 2.5] the
   factors are the multiplier 0.5 and U = [4 1; 0 2]; b = {5, 4.5} gives y = {5, 4.5 - 0.5 * 5 =
   2}, then x2 = 1 and x1 = (5 - 1) / 4 = 1. */
void qorv_lapack_sgetrsnp_batch_strided_omp_offload_ilp64(const char* trans, const long* n, const long* nrhs,
                                                          const float* a, const long* lda, const long* stride_a,
                                                          float* b, const long* ldb, const long* stride_b,
                                                          const long* batch_size, long* info,
                                                          void* interop) QORV_NOEXCEPT;
/* Factors from a pivoting getrf do not belong here, because there is no argument to pass the swaps
   in. The factors of [0 2; 4 1] with b = {2, 5} would give x2 = 2.5 and x1 = (2 - 2.5) / 4 =
   -0.125 instead of {1, 1}, without a code to show it. */
void qorv_lapack_dgetrsnp_batch_strided_omp_offload_lp64(const char* trans, const int* n, const int* nrhs,
                                                         const double* a, const int* lda, const int* stride_a,
                                                         double* b, const int* ldb, const int* stride_b,
                                                         const int* batch_size, int* info, void* interop) QORV_NOEXCEPT;
/* Without ipiv and stride_ipiv, the arguments from b onward move up by two: b is -7 here and -9 in
   getrs_batch_strided, and batch_size is -10 instead of -12. */
void qorv_lapack_dgetrsnp_batch_strided_omp_offload_ilp64(const char* trans, const long* n, const long* nrhs,
                                                          const double* a, const long* lda, const long* stride_a,
                                                          double* b, const long* ldb, const long* stride_b,
                                                          const long* batch_size, long* info,
                                                          void* interop) QORV_NOEXCEPT;
/* An LU factorization without pivoting need not exist even for an invertible matrix: [0 2; 4 1]
   has the determinant -8, but its first pivot is 0. These solves therefore suit matrices known to
   need no swaps, such as strictly diagonally dominant ones. */
void qorv_lapack_cgetrsnp_batch_strided_omp_offload_lp64(const char* trans, const int* n, const int* nrhs,
                                                         const qorv_omp_complex8* a, const int* lda,
                                                         const int* stride_a, qorv_omp_complex8* b, const int* ldb,
                                                         const int* stride_b, const int* batch_size, int* info,
                                                         void* interop) QORV_NOEXCEPT;
/* The factors are only read, so one factored batch can serve several calls with new right-hand
   sides; nrhs and stride_b may change from call to call, while n, lda and stride_a must keep
   describing the same factors. */
void qorv_lapack_cgetrsnp_batch_strided_omp_offload_ilp64(const char* trans, const long* n, const long* nrhs,
                                                          const qorv_omp_complex8* a, const long* lda,
                                                          const long* stride_a, qorv_omp_complex8* b, const long* ldb,
                                                          const long* stride_b, const long* batch_size, long* info,
                                                          void* interop) QORV_NOEXCEPT;
/* With 'T' or 'C' the transposed U is solved before the transposed L, as in getrs_batch_strided,
   but there is no closing permutation of the rows of b. */
void qorv_lapack_zgetrsnp_batch_strided_omp_offload_lp64(const char* trans, const int* n, const int* nrhs,
                                                         const qorv_omp_complex16* a, const int* lda,
                                                         const int* stride_a, qorv_omp_complex16* b, const int* ldb,
                                                         const int* stride_b, const int* batch_size, int* info,
                                                         void* interop) QORV_NOEXCEPT;
/* info holds batch_size entries. When the interop object gives no queue they keep their old
   contents, so a caller who must notice that case can set them beforehand to a value outside the
   list of codes. */
void qorv_lapack_zgetrsnp_batch_strided_omp_offload_ilp64(const char* trans, const long* n, const long* nrhs,
                                                          const qorv_omp_complex16* a, const long* lda,
                                                          const long* stride_a, qorv_omp_complex16* b, const long* ldb,
                                                          const long* stride_b, const long* batch_size, long* info,
                                                          void* interop) QORV_NOEXCEPT;

/* gels (LAPACK ?gels): least squares or minimum norm solution of op(A) X = B for the m x n matrix a
 * of full rank, through its QR or LQ factorization; trans 'N', 'T' or 'C'; b (leading dimension ldb)
 * is overwritten by X. */
void qorv_lapack_sgels_omp_offload_lp64(const char* trans, const int* m, const int* n, const int* nrhs, float* a,
                                        const int* lda, float* b, const int* ldb, float* work, const int* lwork,
                                        int* info, void* interop) QORV_NOEXCEPT;
/* The rounding of a workspace query matters in single precision: a float holds integers exactly
   only up to 2^24 = 16777216, so a size of 16777217 is answered as 16777218. Rounding to the
   nearest value could give a size one too small, which the following call would refuse as lwork
   (-10). */
void qorv_lapack_sgels_omp_offload_ilp64(const char* trans, const long* m, const long* n, const long* nrhs, float* a,
                                         const long* lda, float* b, const long* ldb, float* work, const long* lwork,
                                         long* info, void* interop) QORV_NOEXCEPT;
/* In double precision a size that fits an int is held exactly, so work[0] can be converted
   straight back to the lwork of the second call. That call must keep the same trans, m, n and
   nrhs, since the answer holds for those. */
void qorv_lapack_dgels_omp_offload_lp64(const char* trans, const int* m, const int* n, const int* nrhs, double* a,
                                        const int* lda, double* b, const int* ldb, double* work, const int* lwork,
                                        int* info, void* interop) QORV_NOEXCEPT;
/* b must have room for the larger of the right-hand side and the solution, so ldb is at least
   max(1, m, n). For A = {3, 4} (m = 2, n = 1) and b = {5, 5}, the solution is (3 * 5 + 4 * 5) / 25
   = 1.4 and takes b[0]; in LAPACK's layout, b[1] then holds a value of size 1, whose square is the
   residual sum of squares. */
void qorv_lapack_dgels_omp_offload_ilp64(const char* trans, const long* m, const long* n, const long* nrhs, double* a,
                                         const long* lda, double* b, const long* ldb, double* work, const long* lwork,
                                         long* info, void* interop) QORV_NOEXCEPT;
/* lwork counts complex elements, and a query puts the size in the real part of work[0] only. As
   that part has single precision, the rounding up seen in sgels applies here too. */
void qorv_lapack_cgels_omp_offload_lp64(const char* trans, const int* m, const int* n, const int* nrhs,
                                        qorv_omp_complex8* a, const int* lda, qorv_omp_complex8* b, const int* ldb,
                                        qorv_omp_complex8* work, const int* lwork, int* info,
                                        void* interop) QORV_NOEXCEPT;
/* When op(A) has fewer rows than columns, many X satisfy the system and the one of least norm is
   returned. For the 1 x 2 matrix (3 4) and the right-hand side 5, x = 5 / 25 * (3, 4) = (0.6,
   0.8). b enters with one row and leaves with two, which is why ldb must be at least 2. */
void qorv_lapack_cgels_omp_offload_ilp64(const char* trans, const long* m, const long* n, const long* nrhs,
                                         qorv_omp_complex8* a, const long* lda, qorv_omp_complex8* b, const long* ldb,
                                         qorv_omp_complex8* work, const long* lwork, long* info,
                                         void* interop) QORV_NOEXCEPT;
/* A positive info is the position of a zero on the diagonal of the triangular factor: A does not
   have full rank, and no solution was computed. b must not be read as X in that case. */
void qorv_lapack_zgels_omp_offload_lp64(const char* trans, const int* m, const int* n, const int* nrhs,
                                        qorv_omp_complex16* a, const int* lda, qorv_omp_complex16* b, const int* ldb,
                                        qorv_omp_complex16* work, const int* lwork, int* info,
                                        void* interop) QORV_NOEXCEPT;
/* a is overwritten by its QR or LQ factors, so a further call with the same a would solve a
   different problem. With 'C' the shapes change places: the right-hand sides have n rows and the
   solutions m rows. */
void qorv_lapack_zgels_omp_offload_ilp64(const char* trans, const long* m, const long* n, const long* nrhs,
                                         qorv_omp_complex16* a, const long* lda, qorv_omp_complex16* b, const long* ldb,
                                         qorv_omp_complex16* work, const long* lwork, long* info,
                                         void* interop) QORV_NOEXCEPT;

/* geqrf (LAPACK ?geqrf): A = Q * R of the m x n matrix a; R and the reflectors in a, their min(m, n)
 * scalars in tau. */
void qorv_lapack_sgeqrf_omp_offload_lp64(const int* m, const int* n, float* a, const int* lda, float* tau, float* work,
                                         const int* lwork, int* info, void* interop) QORV_NOEXCEPT;
/* By LAPACK's formulas, the column {3, 4} of norm 5 becomes {-5, 0.5} with tau = 1.6: R is -5, its
   sign opposite to that of 3 to avoid cancellation, 0.5 = 4 / (3 + 5) is the stored part of the
   reflector, and 1.6 = (-5 - 3) / -5. */
void qorv_lapack_sgeqrf_omp_offload_ilp64(const long* m, const long* n, float* a, const long* lda, float* tau,
                                          float* work, const long* lwork, long* info, void* interop) QORV_NOEXCEPT;
/* tau needs min(m, n) elements for either shape: 3 for a 5 x 3 matrix, where R is a 3 x 3
   triangle, and also 3 for a 3 x 5 matrix, where R is a trapezoid of 3 rows and 5 columns. */
void qorv_lapack_dgeqrf_omp_offload_lp64(const int* m, const int* n, double* a, const int* lda, double* tau,
                                         double* work, const int* lwork, int* info, void* interop) QORV_NOEXCEPT;
/* Doubles hold integers exactly up to 2^53, so the rounding up of a query could only show for
   sizes beyond 9007199254740992. */
void qorv_lapack_dgeqrf_omp_offload_ilp64(const long* m, const long* n, double* a, const long* lda, double* tau,
                                          double* work, const long* lwork, long* info, void* interop) QORV_NOEXCEPT;
/* In the complex forms tau is complex as well, and a reflector I - tau * v * v^H is in general not
   its own inverse. Code that applies Q^H instead of Q must use conjugated scalars, in the opposite
   order of reflectors. */
void qorv_lapack_cgeqrf_omp_offload_lp64(const int* m, const int* n, qorv_omp_complex8* a, const int* lda,
                                         qorv_omp_complex8* tau, qorv_omp_complex8* work, const int* lwork, int* info,
                                         void* interop) QORV_NOEXCEPT;
/* R takes the diagonal of a and what lies above it. Each reflector's vector lies below the
   diagonal without its leading 1, which has no room there because R owns that place; code that
   reads the vectors must put the 1 back. */
void qorv_lapack_cgeqrf_omp_offload_ilp64(const long* m, const long* n, qorv_omp_complex8* a, const long* lda,
                                          qorv_omp_complex8* tau, qorv_omp_complex8* work, const long* lwork,
                                          long* info, void* interop) QORV_NOEXCEPT;
/* LAPACK's geqrf has no positive result of its own: a matrix without full rank still has a QR
   factorization, and the loss of rank shows as zero or tiny elements on the diagonal of R, which
   the caller has to examine. */
void qorv_lapack_zgeqrf_omp_offload_lp64(const int* m, const int* n, qorv_omp_complex16* a, const int* lda,
                                         qorv_omp_complex16* tau, qorv_omp_complex16* work, const int* lwork, int* info,
                                         void* interop) QORV_NOEXCEPT;
/* A matrix of m rows needs lda >= max(1, m). With m = 5 and lda = 4 the columns would overlap, and
   the call answers -4, the position of lda. */
void qorv_lapack_zgeqrf_omp_offload_ilp64(const long* m, const long* n, qorv_omp_complex16* a, const long* lda,
                                          qorv_omp_complex16* tau, qorv_omp_complex16* work, const long* lwork,
                                          long* info, void* interop) QORV_NOEXCEPT;

/* gels_batch_strided: gels on each problem of a strided batch: A_k at a + k * stride_a, B_k at
 * b + k * stride_b, k < batchsize; info as described above. */
void qorv_lapack_sgels_batch_strided_omp_offload_lp64(const char* trans, const int* m, const int* n, const int* nrhs,
                                                      float* a, const int* lda, const int* stride_a, float* b,
                                                      const int* ldb, const int* stride_b, const int* batchsize,
                                                      int* info, void* interop) QORV_NOEXCEPT;
/* After a refusal only info[0] has been written. With batchsize 3 and an illegal lda, info[0] is
   -6 while info[1] and info[2] keep their old contents, so check info[0] for a negative code
   before reading the rest as statuses. */
void qorv_lapack_sgels_batch_strided_omp_offload_ilp64(const char* trans, const long* m, const long* n,
                                                       const long* nrhs, float* a, const long* lda,
                                                       const long* stride_a, float* b, const long* ldb,
                                                       const long* stride_b, const long* batchsize, long* info,
                                                       void* interop) QORV_NOEXCEPT;
/* The strides change the numbering against gels: -7 is stride_a here but b there, and -8 is b here
   but ldb there. */
void qorv_lapack_dgels_batch_strided_omp_offload_lp64(const char* trans, const int* m, const int* n, const int* nrhs,
                                                      double* a, const int* lda, const int* stride_a, double* b,
                                                      const int* ldb, const int* stride_b, const int* batchsize,
                                                      int* info, void* interop) QORV_NOEXCEPT;
/* Problem k starts at its own offset in both arrays. For m = 4, n = 2 and nrhs = 2 with lda = ldb
   = 4, the smallest strides that keep problems apart are stride_a = 4 * 2 = 8 and stride_b = 4 * 2
   = 8, and problem 3 then reads a + 24 and b + 24. */
void qorv_lapack_dgels_batch_strided_omp_offload_ilp64(const char* trans, const long* m, const long* n,
                                                       const long* nrhs, double* a, const long* lda,
                                                       const long* stride_a, double* b, const long* ldb,
                                                       const long* stride_b, const long* batchsize, long* info,
                                                       void* interop) QORV_NOEXCEPT;
/* Unlike gels, this form takes no work and lwork, so there is no query to make first, and memory
   that could not be had is reported as a failure through info. */
void qorv_lapack_cgels_batch_strided_omp_offload_lp64(const char* trans, const int* m, const int* n, const int* nrhs,
                                                      qorv_omp_complex8* a, const int* lda, const int* stride_a,
                                                      qorv_omp_complex8* b, const int* ldb, const int* stride_b,
                                                      const int* batchsize, int* info, void* interop) QORV_NOEXCEPT;
/* A code of 2002 or 2003 can be in info[0] alone or in each entry, depending on whether it was
   found before or after the arguments were checked. Testing info[0] covers both cases. */
void qorv_lapack_cgels_batch_strided_omp_offload_ilp64(const char* trans, const long* m, const long* n,
                                                       const long* nrhs, qorv_omp_complex8* a, const long* lda,
                                                       const long* stride_a, qorv_omp_complex8* b, const long* ldb,
                                                       const long* stride_b, const long* batchsize, long* info,
                                                       void* interop) QORV_NOEXCEPT;
/* The problems share m, n, nrhs and trans but not their status: one matrix without full rank puts
   its column number into its own entry, and only the solutions whose entry is 0 are to be used. */
void qorv_lapack_zgels_batch_strided_omp_offload_lp64(const char* trans, const int* m, const int* n, const int* nrhs,
                                                      qorv_omp_complex16* a, const int* lda, const int* stride_a,
                                                      qorv_omp_complex16* b, const int* ldb, const int* stride_b,
                                                      const int* batchsize, int* info, void* interop) QORV_NOEXCEPT;
/* info must hold batchsize entries. Both a and b are overwritten for each problem, so the matrices
   have to be stored again before another call, even if only the right-hand sides change. */
void qorv_lapack_zgels_batch_strided_omp_offload_ilp64(const char* trans, const long* m, const long* n,
                                                       const long* nrhs, qorv_omp_complex16* a, const long* lda,
                                                       const long* stride_a, qorv_omp_complex16* b, const long* ldb,
                                                       const long* stride_b, const long* batchsize, long* info,
                                                       void* interop) QORV_NOEXCEPT;

/* potrf (LAPACK ?potrf): the Cholesky factorization A = U^H U (uplo 'U') or L L^H (uplo 'L') of the
 * n x n positive definite matrix a, in the triangle uplo. */
void qorv_lapack_spotrf_omp_offload_lp64(const char* uplo, const int* n, float* a, const int* lda, int* info,
                                         void* interop) QORV_NOEXCEPT;
/* Only the triangle uplo is read and written. For A = [4 2; 2 5] and 'U', u11 = 2, u12 = 2 / 2 = 1
   and u22 = sqrt(5 - 1) = 2, while the element below the diagonal keeps its 2. Code that takes the
   whole array as U would read that leftover. */
void qorv_lapack_spotrf_omp_offload_ilp64(const char* uplo, const long* n, float* a, const long* lda, long* info,
                                          void* interop) QORV_NOEXCEPT;
/* A positive info is the order of the first leading minor that is not positive. For [4 2; 2 1],
   the second diagonal step gives 1 - 1 = 0 and info is 2: the factorization stopped there, and
   potri and potrs must not use the result. */
void qorv_lapack_dpotrf_omp_offload_lp64(const char* uplo, const int* n, double* a, const int* lda, int* info,
                                         void* interop) QORV_NOEXCEPT;
/* The matrix must be symmetric by the caller's promise. Since the opposite triangle is not read, a
   wrong value there goes unnoticed, and 'U' and 'L' would then factor two different matrices. */
void qorv_lapack_dpotrf_omp_offload_ilp64(const char* uplo, const long* n, double* a, const long* lda, long* info,
                                          void* interop) QORV_NOEXCEPT;
/* In the complex forms A is Hermitian, not just symmetric. For [4 2i; -2i 5] and 'U', u12 = 2i / 2
   = i and u22 = sqrt(5 - |i|^2) = 2. */
void qorv_lapack_cpotrf_omp_offload_lp64(const char* uplo, const int* n, qorv_omp_complex8* a, const int* lda,
                                         int* info, void* interop) QORV_NOEXCEPT;
/* The diagonal of a Hermitian matrix is real, and LAPACK's potrf takes the imaginary parts stored
   there as zero. The diagonal of the factor is real and positive when info is 0. */
void qorv_lapack_cpotrf_omp_offload_ilp64(const char* uplo, const long* n, qorv_omp_complex8* a, const long* lda,
                                          long* info, void* interop) QORV_NOEXCEPT;
void qorv_lapack_zpotrf_omp_offload_lp64(const char* uplo, const int* n, qorv_omp_complex16* a, const int* lda,
                                         int* info, void* interop) QORV_NOEXCEPT;
/* uplo must be kept for later calls: potri and potrs have to be given the same letter, as the
   array itself does not tell which triangle holds the factor. */
void qorv_lapack_zpotrf_omp_offload_ilp64(const char* uplo, const long* n, qorv_omp_complex16* a, const long* lda,
                                          long* info, void* interop) QORV_NOEXCEPT;

/* potri (LAPACK ?potri): the inverse of A from its potrf factor, in the triangle uplo. */
void qorv_lapack_spotri_omp_offload_lp64(const char* uplo, const int* n, float* a, const int* lda, int* info,
                                         void* interop) QORV_NOEXCEPT;
/* The inverse replaces the factor, so a call of potrs with the same a has to come before this one.
   With U = [2 1; 0 2], the inverse of U is [0.5 -0.25; 0 0.5], and its product with its transpose
   gives 0.3125, -0.125 and 0.25, the upper triangle of the inverse of [4 2; 2 5]. */
void qorv_lapack_spotri_omp_offload_ilp64(const char* uplo, const long* n, float* a, const long* lda, long* info,
                                          void* interop) QORV_NOEXCEPT;
void qorv_lapack_dpotri_omp_offload_lp64(const char* uplo, const int* n, double* a, const int* lda, int* info,
                                         void* interop) QORV_NOEXCEPT;
/* Only one triangle of the symmetric inverse is stored. A caller that needs the full matrix, for a
   general matrix product for example, must mirror it across the diagonal first. */
void qorv_lapack_dpotri_omp_offload_ilp64(const char* uplo, const long* n, double* a, const long* lda, long* info,
                                          void* interop) QORV_NOEXCEPT;
void qorv_lapack_cpotri_omp_offload_lp64(const char* uplo, const int* n, qorv_omp_complex8* a, const int* lda,
                                         int* info, void* interop) QORV_NOEXCEPT;
/* When mirroring a complex result into the other triangle, conjugate it, because the inverse of a
   Hermitian matrix is Hermitian. */
void qorv_lapack_cpotri_omp_offload_ilp64(const char* uplo, const long* n, qorv_omp_complex8* a, const long* lda,
                                          long* info, void* interop) QORV_NOEXCEPT;
void qorv_lapack_zpotri_omp_offload_lp64(const char* uplo, const int* n, qorv_omp_complex16* a, const int* lda,
                                         int* info, void* interop) QORV_NOEXCEPT;
/* A positive info means a zero on the diagonal of the factor, so the inverse could not be
   computed. A factor from a potrf that answered 0 has a positive diagonal. */
void qorv_lapack_zpotri_omp_offload_ilp64(const char* uplo, const long* n, qorv_omp_complex16* a, const long* lda,
                                          long* info, void* interop) QORV_NOEXCEPT;

/* potrs (LAPACK ?potrs): solves A X = B with the potrf factor of A (triangle uplo); b (n x nrhs) is
 * overwritten by X. */
void qorv_lapack_spotrs_omp_offload_lp64(const char* uplo, const int* n, const int* nrhs, const float* a,
                                         const int* lda, float* b, const int* ldb, int* info,
                                         void* interop) QORV_NOEXCEPT;
/* Two triangular solves do the work: U^H Y = B, then U X = Y for 'U', or L and then L^H for 'L'.
   With U = [2 1; 0 2] and b = {6, 7}, y = {3, (7 - 3) / 2 = 2}, then x2 = 1 and x1 = (3 - 1) / 2 =
   1. */
void qorv_lapack_spotrs_omp_offload_ilp64(const char* uplo, const long* n, const long* nrhs, const float* a,
                                          const long* lda, float* b, const long* ldb, long* info,
                                          void* interop) QORV_NOEXCEPT;
/* a is only read, so one factorization can serve many calls with new right-hand sides. Solving
   this way also avoids forming the inverse with potri, which costs more work and is usually less
   accurate. */
void qorv_lapack_dpotrs_omp_offload_lp64(const char* uplo, const int* n, const int* nrhs, const double* a,
                                         const int* lda, double* b, const int* ldb, int* info,
                                         void* interop) QORV_NOEXCEPT;
void qorv_lapack_dpotrs_omp_offload_ilp64(const char* uplo, const long* n, const long* nrhs, const double* a,
                                          const long* lda, double* b, const long* ldb, long* info,
                                          void* interop) QORV_NOEXCEPT;
/* nrhs stands between n and a, so the codes differ from those of potrf: lda is -5 here and -4
   there, and ldb is -7. */
void qorv_lapack_cpotrs_omp_offload_lp64(const char* uplo, const int* n, const int* nrhs, const qorv_omp_complex8* a,
                                         const int* lda, qorv_omp_complex8* b, const int* ldb, int* info,
                                         void* interop) QORV_NOEXCEPT;
/* b holds nrhs columns, each ldb elements after the last, with ldb >= max(1, n). With n = 3 and
   ldb = 4, the second right-hand side starts at b + 4 and the element b[3] is padding. */
void qorv_lapack_cpotrs_omp_offload_ilp64(const char* uplo, const long* n, const long* nrhs, const qorv_omp_complex8* a,
                                          const long* lda, qorv_omp_complex8* b, const long* ldb, long* info,
                                          void* interop) QORV_NOEXCEPT;
void qorv_lapack_zpotrs_omp_offload_lp64(const char* uplo, const int* n, const int* nrhs, const qorv_omp_complex16* a,
                                         const int* lda, qorv_omp_complex16* b, const int* ldb, int* info,
                                         void* interop) QORV_NOEXCEPT;
/* Pass the factor, not A itself: both have the same type and shape, so no code tells them apart,
   and the solves would simply run with the wrong triangle. */
void qorv_lapack_zpotrs_omp_offload_ilp64(const char* uplo, const long* n, const long* nrhs,
                                          const qorv_omp_complex16* a, const long* lda, qorv_omp_complex16* b,
                                          const long* ldb, long* info, void* interop) QORV_NOEXCEPT;

/* trtri (LAPACK ?trtri): the inverse of the n x n triangular matrix a (uplo 'U' or 'L', diag 'N' or
 * 'U'), in place. */
void qorv_lapack_strtri_omp_offload_lp64(const char* uplo, const char* diag, const int* n, float* a, const int* lda,
                                         int* info, void* interop) QORV_NOEXCEPT;
/* For [4 1; 0 2] with 'U' and 'N', the diagonal becomes 0.25 and 0.5, and the element above it -1
   / (4 * 2) = -0.125. The inverse of a triangular matrix is triangular on the same side, which is
   why it fits in place; the other triangle is not referenced. */
void qorv_lapack_strtri_omp_offload_ilp64(const char* uplo, const char* diag, const long* n, float* a, const long* lda,
                                          long* info, void* interop) QORV_NOEXCEPT;
/* With diag 'U' the diagonal is taken as ones and is not read or changed. The same array [4 1; 0
   2] then stands for [1 1; 0 1]: the element above the diagonal becomes -1, and the 4 and the 2
   stay. */
void qorv_lapack_dtrtri_omp_offload_lp64(const char* uplo, const char* diag, const int* n, double* a, const int* lda,
                                         int* info, void* interop) QORV_NOEXCEPT;
void qorv_lapack_dtrtri_omp_offload_ilp64(const char* uplo, const char* diag, const long* n, double* a, const long* lda,
                                          long* info, void* interop) QORV_NOEXCEPT;
/* A positive info gives the position of an exact zero on the diagonal, which makes the matrix
   singular. With diag 'U' this cannot arise, as the diagonal is taken as ones. */
void qorv_lapack_ctrtri_omp_offload_lp64(const char* uplo, const char* diag, const int* n, qorv_omp_complex8* a,
                                         const int* lda, int* info, void* interop) QORV_NOEXCEPT;
/* diag is the second argument, so the order n is -3 and lda is -5, each one further than in potrf
   and potri. */
void qorv_lapack_ctrtri_omp_offload_ilp64(const char* uplo, const char* diag, const long* n, qorv_omp_complex8* a,
                                          const long* lda, long* info, void* interop) QORV_NOEXCEPT;
void qorv_lapack_ztrtri_omp_offload_lp64(const char* uplo, const char* diag, const int* n, qorv_omp_complex16* a,
                                         const int* lda, int* info, void* interop) QORV_NOEXCEPT;
/* L from getrf is a case for uplo 'L' and diag 'U': its ones are not stored, and their places hold
   the diagonal of U. Passing 'N' there would invert L with the diagonal of U in place of the ones. */
void qorv_lapack_ztrtri_omp_offload_ilp64(const char* uplo, const char* diag, const long* n, qorv_omp_complex16* a,
                                          const long* lda, long* info, void* interop) QORV_NOEXCEPT;

#pragma GCC visibility pop

#ifdef __cplusplus
}
#endif

#endif
