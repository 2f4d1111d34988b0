/* C entry points for OpenMP target-offload programs: LU factorizations (single, strided and
 * grouped batches, with and without pivoting), the inverse and the solve from an LU factorization,
 * the bidiagonal reduction and the singular value decompositions (single and strided batch); the
 * eigen-solvers, tridiagonal, orthogonal-transform and trtrs entries are in omp_offload_eigen.h,
 * included at the end.
 *
 * qorv_lapack_<p><routine>_omp_offload_<width>: p = s, d, c, z (float, double, complex float,
 * complex double); width lp64 (32-bit integers) or ilp64 (64-bit integers). Every LAPACK argument
 * is passed by address, as LAPACK's own do, and the OpenMP interop object (omp_interop_t) comes
 * last. Arrays are device-accessible memory of the interop's device (as the program's OpenMP
 * runtime hands them out); scalars and the grouped batches' per-group arrays are host memory.
 *
 * The call runs on the queue behind the interop object (a SYCL, OpenCL or Kuvo foreign runtime).
 * Without a completion callback on the interop it returns when the results are final; with one
 * (an OpenCL or Kuvo interop whose async flag is set) it returns at once and the callback is called
 * once, with the interop object, on another thread after the results are final.
 *
 * Results and errors come back through info (for batches info[k] per matrix):
 *   0          success; > 0 as LAPACK defines it for the routine;
 *   -i         argument i (1-based, the interop object not counted) is illegal: a negative size, a
 *              leading dimension or stride too small, a null array the call would use, sizes whose
 *              byte counts do not fit 64 bits, lwork below the workspace query's answer (lwork = -1
 *              asks for it in work[0]); nothing is computed (batches: info[0] only);
 *   2002, 2003 the library failed (for example host or device memory could not be had).
 * When the interop object cannot be resolved to a queue, nothing is computed or written. An OpenCL
 * interop while LIBOMPTARGET_OPENCL_USE_SVM starts with '1' computes nothing either.
 *
 * LP64 forms keep 64-bit copies of their integer results in the front of the work array where
 * there is one: their workspace answer is that much larger than the ILP64 one. */
#ifndef TAVRIN_QORV_LAPACK_OMP_OFFLOAD_H
#define TAVRIN_QORV_LAPACK_OMP_OFFLOAD_H

#ifdef __cplusplus
#include <complex>
typedef std::complex<float> qorv_omp_complex8;
typedef std::complex<double> qorv_omp_complex16;
extern "C" {
#else
#include <complex.h>
typedef float _Complex qorv_omp_complex8;
typedef double _Complex qorv_omp_complex16;
#endif

/* The eight forms of an entry: X(p, T, R, I, width). */
#define QORV_OMP_FORMS(X)                                                                         \
  X(s, float, float, int, lp64)                                                                   \
  X(s, float, float, long, ilp64)                                                                 \
  X(d, double, double, int, lp64)                                                                 \
  X(d, double, double, long, ilp64)                                                               \
  X(c, qorv_omp_complex8, float, int, lp64)                                                       \
  X(c, qorv_omp_complex8, float, long, ilp64)                                                     \
  X(z, qorv_omp_complex16, double, int, lp64)                                                     \
  X(z, qorv_omp_complex16, double, long, ilp64)

/* The argument lists, spelled once. */
#define QORV_OMP_GETRF_ARGS(T, R, I) (const I* m, const I* n, T* a, const I* lda, I* ipiv, I* info, void* interop)
#define QORV_OMP_GETRFNP_ARGS(T, R, I) (const I* m, const I* n, T* a, const I* lda, I* info, void* interop)
#define QORV_OMP_GETRI_ARGS(T, R, I) \
  (const I* n, T* a, const I* lda, const I* ipiv, T* work, const I* lwork, I* info, void* interop)
#define QORV_OMP_GETRS_ARGS(T, R, I)                                                                      \
  (const char* trans, const I* n, const I* nrhs, const T* a, const I* lda, const I* ipiv, T* b, const I* ldb, \
   I* info, void* interop)
#define QORV_OMP_GETRF_BATCH_STRIDED_ARGS(T, R, I)                                                         \
  (const I* m, const I* n, T* a, const I* lda, const I* stride_a, I* ipiv, const I* stride_ipiv,           \
   const I* batch_size, I* info, void* interop)
#define QORV_OMP_GETRFNP_BATCH_STRIDED_ARGS(T, R, I) \
  (const I* m, const I* n, T* a, const I* lda, const I* stride_a, const I* batch_size, I* info, void* interop)
#define QORV_OMP_GETRF_BATCH_ARGS(T, R, I)                                                              \
  (const I* m, const I* n, T** a, const I* lda, I** ipiv, const I* group_count, const I* group_sizes, \
   I* info, void* interop)
#define QORV_OMP_GETRFNP_BATCH_ARGS(T, R, I) \
  (const I* m, const I* n, T** a, const I* lda, const I* group_count, const I* group_sizes, I* info, void* interop)
#define QORV_OMP_GEBRD_ARGS(T, R, I)                                                                      \
  (const I* m, const I* n, T* a, const I* lda, R* d, R* e, T* tauq, T* taup, T* work, const I* lwork, \
   I* info, void* interop)
#define QORV_OMP_GESVD_REAL_ARGS(T, R, I)                                                                  \
  (const char* jobu, const char* jobvt, const I* m, const I* n, T* a, const I* lda, R* s, T* u,          \
   const I* ldu, T* vt, const I* ldvt, T* work, const I* lwork, I* info, void* interop)
#define QORV_OMP_GESVD_CMPLX_ARGS(T, R, I)                                                                 \
  (const char* jobu, const char* jobvt, const I* m, const I* n, T* a, const I* lda, R* s, T* u,          \
   const I* ldu, T* vt, const I* ldvt, T* work, const I* lwork, R* rwork, I* info, void* interop)
#define QORV_OMP_GESVDA_BATCH_ARGS(T, R, I)                                                                 \
  (const I* iparm, I* irank, const I* m, const I* n, T* a, const I* lda, const I* stride_a, R* s,          \
   const I* stride_s, T* u, const I* ldu, const I* stride_u, T* vt, const I* ldvt, const I* stride_vt,     \
   const R* tolerance, R* residual, T* work, const I* lwork, const I* batch_size, I* info, void* interop)

#define QORV_OMP_DECLARE(p, T, R, I, w)                                                                   \
  void qorv_lapack_##p##getrf_omp_offload_##w QORV_OMP_GETRF_ARGS(T, R, I);                                \
  void qorv_lapack_##p##getrfnp_omp_offload_##w QORV_OMP_GETRFNP_ARGS(T, R, I);                            \
  void qorv_lapack_##p##getri_omp_offload_##w QORV_OMP_GETRI_ARGS(T, R, I);                                \
  void qorv_lapack_##p##getrs_omp_offload_##w QORV_OMP_GETRS_ARGS(T, R, I);                                \
  void qorv_lapack_##p##getrf_batch_strided_omp_offload_##w QORV_OMP_GETRF_BATCH_STRIDED_ARGS(T, R, I);    \
  void qorv_lapack_##p##getrfnp_batch_strided_omp_offload_##w QORV_OMP_GETRFNP_BATCH_STRIDED_ARGS(T, R, I); \
  void qorv_lapack_##p##getrf_batch_omp_offload_##w QORV_OMP_GETRF_BATCH_ARGS(T, R, I);                    \
  void qorv_lapack_##p##getrfnp_batch_omp_offload_##w QORV_OMP_GETRFNP_BATCH_ARGS(T, R, I);                \
  void qorv_lapack_##p##gebrd_omp_offload_##w QORV_OMP_GEBRD_ARGS(T, R, I);                                \
  void qorv_lapack_##p##gesvda_batch_omp_offload_##w QORV_OMP_GESVDA_BATCH_ARGS(T, R, I);
QORV_OMP_FORMS(QORV_OMP_DECLARE)
#undef QORV_OMP_DECLARE

/* gesvd: the real forms have no rwork; the complex ones take 5*min(m, n) reals of it (used on a
 * CPU device). */
void qorv_lapack_sgesvd_omp_offload_lp64 QORV_OMP_GESVD_REAL_ARGS(float, float, int);
void qorv_lapack_sgesvd_omp_offload_ilp64 QORV_OMP_GESVD_REAL_ARGS(float, float, long);
void qorv_lapack_dgesvd_omp_offload_lp64 QORV_OMP_GESVD_REAL_ARGS(double, double, int);
void qorv_lapack_dgesvd_omp_offload_ilp64 QORV_OMP_GESVD_REAL_ARGS(double, double, long);
void qorv_lapack_cgesvd_omp_offload_lp64 QORV_OMP_GESVD_CMPLX_ARGS(qorv_omp_complex8, float, int);
void qorv_lapack_cgesvd_omp_offload_ilp64 QORV_OMP_GESVD_CMPLX_ARGS(qorv_omp_complex8, float, long);
void qorv_lapack_zgesvd_omp_offload_lp64 QORV_OMP_GESVD_CMPLX_ARGS(qorv_omp_complex16, double, int);
void qorv_lapack_zgesvd_omp_offload_ilp64 QORV_OMP_GESVD_CMPLX_ARGS(qorv_omp_complex16, double, long);

#ifdef __cplusplus
}
#endif

#include <tavrin/qorv/lapack/omp_offload_eigen.h>
/* The batched inverses and solves, least squares, QR and the Cholesky family. */
#include <tavrin/qorv/lapack/omp_offload_solvers.h>

#endif
