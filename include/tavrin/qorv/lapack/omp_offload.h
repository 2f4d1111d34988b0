/* C entry points for OpenMP target-offload programs: LU factorizations (single, strided and
 * grouped batches, with and without pivoting), the inverse and the solve from an LU factorization,
 * the bidiagonal reduction and the singular value decompositions (single and strided batch); the
 * eigen-solvers, tridiagonal, orthogonal-transform and trtrs entries are in omp_offload_eigen.h, the
 * batched inverses and solves, least squares, QR and the Cholesky family in omp_offload_solvers.h;
 * this header includes both, and each of them includes this one.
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
 * once, with the interop object, on another thread after the results are final. On an OpenCL interop
 * whose command queue is in order, the call first waits for the commands the program enqueued on
 * that queue (its reads follow their writes), and without async information it returns once its
 * work is over, since the program can only wait on that queue, which does not see the work.
 *
 * A failure of the work after it has been submitted (a kernel or copy the device cannot launch, a
 * device out of resources, a host routine failing inside a host task, the LP64 forms' narrowing of
 * their 64-bit results) reaches info as the code the call gives when it meets the same failure
 * itself (2002, 2003, or the routine's code), after the call's own writes: before the call returns
 * where it waits, and before the callback is called with one. Another call failing at the same time
 * on the same queue may be taken for this one's: a false alarm, never a success (but for one
 * instant: another thread handing the queue's errors over, a concurrent call's wait or the
 * program's own wait_and_throw on the queue interop_query gave it, in the runtime's few instructions
 * between taking them out of the queue and passing them to the library's handler, leaves a call that
 * looks just then blind to its failure).
 *
 * When the work fails and the routine also finds an info of its own, the failure wins over what
 * the routine computed after it: info holds the failure's code, not an info the later work found
 * over what the failed part left undone (a "not positive definite" found by later kernels over a
 * block a failed kernel left unfactored reads as the failure, not as the matrix's info). A refusal
 * (-i) submitted nothing, and stays. A batch's code other than a refusal goes into every matrix's
 * entry of info.
 *
 * The code is written once the call's work is over. Into info in host or shared memory of the
 * context of the interop's queue the library stores it from the host, which needs no memory: a
 * call that failed for want of memory still says so. Into other info (device memory, or memory that
 * context does not know) a device fill writes it, tried three times; when none can be submitted
 * (the device has no memory even for that), info holds what the work left there (its earlier
 * value, the 0 the call zeroed it with, or the routine's own info) over results that may be
 * unfinished. What info cannot report either:
 *   - without async information (an OpenCL or Kuvo interop whose async property cannot be read) the
 *     call returns once its work is submitted (on OpenCL, once it is over), with no thread, and
 *     nothing reports a failure of that work: info and the results are what the work left (info may hold the 0 the
 *     call zeroed it with, or its earlier value, over results never computed); the library drops
 *     such errors when the next call on the same queue begins;
 *   - on a SYCL interop the program's own queue keeps its own asynchronous handler, which hears of a
 *     failure of the work when the queue's errors are handed over (wait_and_throw); info reports
 *     only a host routine that failed for want of the host library (2002).
 *
 * Results and errors come back through info (for batches info[k] per matrix):
 *   0          success; > 0 as LAPACK defines it for the routine;
 *   -i         argument i (1-based, the interop object not counted) is illegal: a negative size, a
 *              leading dimension or stride too small, a null array the call would use, sizes whose
 *              byte counts do not fit 64 bits, lwork below the workspace query's answer (lwork = -1
 *              asks for it in work[0]); nothing is computed (batches: info[0] only);
 *   2002, 2003 the library failed (for example host or device memory could not be had; batches:
 *              in every matrix's entry).
 * When the interop object cannot be resolved to a queue, nothing is computed or written (no entry
 * writes 2000). An OpenCL interop while LIBOMPTARGET_OPENCL_USE_SVM starts with '1' computes and
 * writes nothing either (the entries of omp_offload_solvers.h write 2001 then). A caller that sets
 * info to a value no entry writes (INT_MIN, LONG_MIN) before the call tells these cases apart.
 *
 * LP64 forms keep 64-bit copies of their integer results in the front of the work array where
 * there is one: their workspace answer is that much larger than the ILP64 one. */
#ifndef TAVRIN_QORV_LAPACK_OMP_OFFLOAD_H
#define TAVRIN_QORV_LAPACK_OMP_OFFLOAD_H

#include <tavrin/qorv/lapack/c_noexcept.h>

/* The complex element types, laid out as two reals, real part first. Defined before the includes
 * at the end of this header, which need them. */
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

#pragma GCC visibility push(default)

/* getrf (LAPACK ?getrf): A = P * L * U of the m x n matrix a (leading dimension lda), with partial
 * pivoting; ipiv receives the min(m, n) pivots, 1-based; info > 0: U(info, info) is exactly zero. */
void qorv_lapack_sgetrf_omp_offload_lp64(const int* m, const int* n, float* a, const int* lda, int* ipiv, int* info,
                                         void* interop) QORV_NOEXCEPT;
void qorv_lapack_sgetrf_omp_offload_ilp64(const long* m, const long* n, float* a, const long* lda, long* ipiv,
                                          long* info, void* interop) QORV_NOEXCEPT;
void qorv_lapack_dgetrf_omp_offload_lp64(const int* m, const int* n, double* a, const int* lda, int* ipiv, int* info,
                                         void* interop) QORV_NOEXCEPT;
void qorv_lapack_dgetrf_omp_offload_ilp64(const long* m, const long* n, double* a, const long* lda, long* ipiv,
                                          long* info, void* interop) QORV_NOEXCEPT;
void qorv_lapack_cgetrf_omp_offload_lp64(const int* m, const int* n, qorv_omp_complex8* a, const int* lda, int* ipiv,
                                         int* info, void* interop) QORV_NOEXCEPT;
void qorv_lapack_cgetrf_omp_offload_ilp64(const long* m, const long* n, qorv_omp_complex8* a, const long* lda,
                                          long* ipiv, long* info, void* interop) QORV_NOEXCEPT;
void qorv_lapack_zgetrf_omp_offload_lp64(const int* m, const int* n, qorv_omp_complex16* a, const int* lda, int* ipiv,
                                         int* info, void* interop) QORV_NOEXCEPT;
void qorv_lapack_zgetrf_omp_offload_ilp64(const long* m, const long* n, qorv_omp_complex16* a, const long* lda,
                                          long* ipiv, long* info, void* interop) QORV_NOEXCEPT;

/* getrfnp: getrf without pivoting, A = L * U; info as getrf's. */
void qorv_lapack_sgetrfnp_omp_offload_lp64(const int* m, const int* n, float* a, const int* lda, int* info,
                                           void* interop) QORV_NOEXCEPT;
void qorv_lapack_sgetrfnp_omp_offload_ilp64(const long* m, const long* n, float* a, const long* lda, long* info,
                                            void* interop) QORV_NOEXCEPT;
void qorv_lapack_dgetrfnp_omp_offload_lp64(const int* m, const int* n, double* a, const int* lda, int* info,
                                           void* interop) QORV_NOEXCEPT;
void qorv_lapack_dgetrfnp_omp_offload_ilp64(const long* m, const long* n, double* a, const long* lda, long* info,
                                            void* interop) QORV_NOEXCEPT;
void qorv_lapack_cgetrfnp_omp_offload_lp64(const int* m, const int* n, qorv_omp_complex8* a, const int* lda, int* info,
                                           void* interop) QORV_NOEXCEPT;
void qorv_lapack_cgetrfnp_omp_offload_ilp64(const long* m, const long* n, qorv_omp_complex8* a, const long* lda,
                                            long* info, void* interop) QORV_NOEXCEPT;
void qorv_lapack_zgetrfnp_omp_offload_lp64(const int* m, const int* n, qorv_omp_complex16* a, const int* lda, int* info,
                                           void* interop) QORV_NOEXCEPT;
void qorv_lapack_zgetrfnp_omp_offload_ilp64(const long* m, const long* n, qorv_omp_complex16* a, const long* lda,
                                            long* info, void* interop) QORV_NOEXCEPT;

/* getri (LAPACK ?getri): the inverse of the n x n matrix a from its getrf factors and pivots, in place;
 * lwork = -1 asks for the workspace length in work[0], leaving info as it was. */
void qorv_lapack_sgetri_omp_offload_lp64(const int* n, float* a, const int* lda, const int* ipiv, float* work,
                                         const int* lwork, int* info, void* interop) QORV_NOEXCEPT;
void qorv_lapack_sgetri_omp_offload_ilp64(const long* n, float* a, const long* lda, const long* ipiv, float* work,
                                          const long* lwork, long* info, void* interop) QORV_NOEXCEPT;
void qorv_lapack_dgetri_omp_offload_lp64(const int* n, double* a, const int* lda, const int* ipiv, double* work,
                                         const int* lwork, int* info, void* interop) QORV_NOEXCEPT;
void qorv_lapack_dgetri_omp_offload_ilp64(const long* n, double* a, const long* lda, const long* ipiv, double* work,
                                          const long* lwork, long* info, void* interop) QORV_NOEXCEPT;
void qorv_lapack_cgetri_omp_offload_lp64(const int* n, qorv_omp_complex8* a, const int* lda, const int* ipiv,
                                         qorv_omp_complex8* work, const int* lwork, int* info,
                                         void* interop) QORV_NOEXCEPT;
void qorv_lapack_cgetri_omp_offload_ilp64(const long* n, qorv_omp_complex8* a, const long* lda, const long* ipiv,
                                          qorv_omp_complex8* work, const long* lwork, long* info,
                                          void* interop) QORV_NOEXCEPT;
void qorv_lapack_zgetri_omp_offload_lp64(const int* n, qorv_omp_complex16* a, const int* lda, const int* ipiv,
                                         qorv_omp_complex16* work, const int* lwork, int* info,
                                         void* interop) QORV_NOEXCEPT;
void qorv_lapack_zgetri_omp_offload_ilp64(const long* n, qorv_omp_complex16* a, const long* lda, const long* ipiv,
                                          qorv_omp_complex16* work, const long* lwork, long* info,
                                          void* interop) QORV_NOEXCEPT;

/* getrs (LAPACK ?getrs): solves op(A) X = B with the getrf factors and pivots of the n x n matrix a;
 * trans 'N', 'T' or 'C'; b (n x nrhs, leading dimension ldb) is overwritten by X. */
void qorv_lapack_sgetrs_omp_offload_lp64(const char* trans, const int* n, const int* nrhs, const float* a,
                                         const int* lda, const int* ipiv, float* b, const int* ldb, int* info,
                                         void* interop) QORV_NOEXCEPT;
void qorv_lapack_sgetrs_omp_offload_ilp64(const char* trans, const long* n, const long* nrhs, const float* a,
                                          const long* lda, const long* ipiv, float* b, const long* ldb, long* info,
                                          void* interop) QORV_NOEXCEPT;
void qorv_lapack_dgetrs_omp_offload_lp64(const char* trans, const int* n, const int* nrhs, const double* a,
                                         const int* lda, const int* ipiv, double* b, const int* ldb, int* info,
                                         void* interop) QORV_NOEXCEPT;
void qorv_lapack_dgetrs_omp_offload_ilp64(const char* trans, const long* n, const long* nrhs, const double* a,
                                          const long* lda, const long* ipiv, double* b, const long* ldb, long* info,
                                          void* interop) QORV_NOEXCEPT;
void qorv_lapack_cgetrs_omp_offload_lp64(const char* trans, const int* n, const int* nrhs, const qorv_omp_complex8* a,
                                         const int* lda, const int* ipiv, qorv_omp_complex8* b, const int* ldb,
                                         int* info, void* interop) QORV_NOEXCEPT;
void qorv_lapack_cgetrs_omp_offload_ilp64(const char* trans, const long* n, const long* nrhs,
                                          const qorv_omp_complex8* a, const long* lda, const long* ipiv,
                                          qorv_omp_complex8* b, const long* ldb, long* info,
                                          void* interop) QORV_NOEXCEPT;
void qorv_lapack_zgetrs_omp_offload_lp64(const char* trans, const int* n, const int* nrhs, const qorv_omp_complex16* a,
                                         const int* lda, const int* ipiv, qorv_omp_complex16* b, const int* ldb,
                                         int* info, void* interop) QORV_NOEXCEPT;
void qorv_lapack_zgetrs_omp_offload_ilp64(const char* trans, const long* n, const long* nrhs,
                                          const qorv_omp_complex16* a, const long* lda, const long* ipiv,
                                          qorv_omp_complex16* b, const long* ldb, long* info,
                                          void* interop) QORV_NOEXCEPT;

/* getrf_batch_strided: getrf of each matrix of a strided batch: matrix k (k < batch_size) at
 * a + k * stride_a, its pivots at ipiv + k * stride_ipiv, its result in info[k]. The matrices do not
 * overlap: stride_a is at least max(1, lda * n) and stride_ipiv at least min(m, n). */
void qorv_lapack_sgetrf_batch_strided_omp_offload_lp64(const int* m, const int* n, float* a, const int* lda,
                                                       const int* stride_a, int* ipiv, const int* stride_ipiv,
                                                       const int* batch_size, int* info, void* interop) QORV_NOEXCEPT;
void qorv_lapack_sgetrf_batch_strided_omp_offload_ilp64(const long* m, const long* n, float* a, const long* lda,
                                                        const long* stride_a, long* ipiv, const long* stride_ipiv,
                                                        const long* batch_size, long* info,
                                                        void* interop) QORV_NOEXCEPT;
void qorv_lapack_dgetrf_batch_strided_omp_offload_lp64(const int* m, const int* n, double* a, const int* lda,
                                                       const int* stride_a, int* ipiv, const int* stride_ipiv,
                                                       const int* batch_size, int* info, void* interop) QORV_NOEXCEPT;
void qorv_lapack_dgetrf_batch_strided_omp_offload_ilp64(const long* m, const long* n, double* a, const long* lda,
                                                        const long* stride_a, long* ipiv, const long* stride_ipiv,
                                                        const long* batch_size, long* info,
                                                        void* interop) QORV_NOEXCEPT;
void qorv_lapack_cgetrf_batch_strided_omp_offload_lp64(const int* m, const int* n, qorv_omp_complex8* a, const int* lda,
                                                       const int* stride_a, int* ipiv, const int* stride_ipiv,
                                                       const int* batch_size, int* info, void* interop) QORV_NOEXCEPT;
void qorv_lapack_cgetrf_batch_strided_omp_offload_ilp64(const long* m, const long* n, qorv_omp_complex8* a,
                                                        const long* lda, const long* stride_a, long* ipiv,
                                                        const long* stride_ipiv, const long* batch_size, long* info,
                                                        void* interop) QORV_NOEXCEPT;
void qorv_lapack_zgetrf_batch_strided_omp_offload_lp64(const int* m, const int* n, qorv_omp_complex16* a,
                                                       const int* lda, const int* stride_a, int* ipiv,
                                                       const int* stride_ipiv, const int* batch_size, int* info,
                                                       void* interop) QORV_NOEXCEPT;
void qorv_lapack_zgetrf_batch_strided_omp_offload_ilp64(const long* m, const long* n, qorv_omp_complex16* a,
                                                        const long* lda, const long* stride_a, long* ipiv,
                                                        const long* stride_ipiv, const long* batch_size, long* info,
                                                        void* interop) QORV_NOEXCEPT;

/* getrfnp_batch_strided: getrfnp of each matrix of a strided batch, as getrf_batch_strided. */
void qorv_lapack_sgetrfnp_batch_strided_omp_offload_lp64(const int* m, const int* n, float* a, const int* lda,
                                                         const int* stride_a, const int* batch_size, int* info,
                                                         void* interop) QORV_NOEXCEPT;
void qorv_lapack_sgetrfnp_batch_strided_omp_offload_ilp64(const long* m, const long* n, float* a, const long* lda,
                                                          const long* stride_a, const long* batch_size, long* info,
                                                          void* interop) QORV_NOEXCEPT;
void qorv_lapack_dgetrfnp_batch_strided_omp_offload_lp64(const int* m, const int* n, double* a, const int* lda,
                                                         const int* stride_a, const int* batch_size, int* info,
                                                         void* interop) QORV_NOEXCEPT;
void qorv_lapack_dgetrfnp_batch_strided_omp_offload_ilp64(const long* m, const long* n, double* a, const long* lda,
                                                          const long* stride_a, const long* batch_size, long* info,
                                                          void* interop) QORV_NOEXCEPT;
void qorv_lapack_cgetrfnp_batch_strided_omp_offload_lp64(const int* m, const int* n, qorv_omp_complex8* a,
                                                         const int* lda, const int* stride_a, const int* batch_size,
                                                         int* info, void* interop) QORV_NOEXCEPT;
void qorv_lapack_cgetrfnp_batch_strided_omp_offload_ilp64(const long* m, const long* n, qorv_omp_complex8* a,
                                                          const long* lda, const long* stride_a, const long* batch_size,
                                                          long* info, void* interop) QORV_NOEXCEPT;
void qorv_lapack_zgetrfnp_batch_strided_omp_offload_lp64(const int* m, const int* n, qorv_omp_complex16* a,
                                                         const int* lda, const int* stride_a, const int* batch_size,
                                                         int* info, void* interop) QORV_NOEXCEPT;
void qorv_lapack_zgetrfnp_batch_strided_omp_offload_ilp64(const long* m, const long* n, qorv_omp_complex16* a,
                                                          const long* lda, const long* stride_a, const long* batch_size,
                                                          long* info, void* interop) QORV_NOEXCEPT;

/* getrf_batch: getrf of each matrix of a grouped batch. m, n, lda and group_sizes hold group_count
 * values: group g has group_sizes[g] matrices of m[g] x n[g] with leading dimension lda[g]. a and ipiv
 * hold one pointer per matrix, group after group; info one value per matrix in the same order. A null
 * pointer of a matrix that is not empty is refused (-3, -5) where the host can read the pointer arrays
 * (memory that is not device memory, once the queue's earlier work is over on an in-order queue). */
void qorv_lapack_sgetrf_batch_omp_offload_lp64(const int* m, const int* n, float** a, const int* lda, int** ipiv,
                                               const int* group_count, const int* group_sizes, int* info,
                                               void* interop) QORV_NOEXCEPT;
void qorv_lapack_sgetrf_batch_omp_offload_ilp64(const long* m, const long* n, float** a, const long* lda, long** ipiv,
                                                const long* group_count, const long* group_sizes, long* info,
                                                void* interop) QORV_NOEXCEPT;
void qorv_lapack_dgetrf_batch_omp_offload_lp64(const int* m, const int* n, double** a, const int* lda, int** ipiv,
                                               const int* group_count, const int* group_sizes, int* info,
                                               void* interop) QORV_NOEXCEPT;
void qorv_lapack_dgetrf_batch_omp_offload_ilp64(const long* m, const long* n, double** a, const long* lda, long** ipiv,
                                                const long* group_count, const long* group_sizes, long* info,
                                                void* interop) QORV_NOEXCEPT;
void qorv_lapack_cgetrf_batch_omp_offload_lp64(const int* m, const int* n, qorv_omp_complex8** a, const int* lda,
                                               int** ipiv, const int* group_count, const int* group_sizes, int* info,
                                               void* interop) QORV_NOEXCEPT;
void qorv_lapack_cgetrf_batch_omp_offload_ilp64(const long* m, const long* n, qorv_omp_complex8** a, const long* lda,
                                                long** ipiv, const long* group_count, const long* group_sizes,
                                                long* info, void* interop) QORV_NOEXCEPT;
void qorv_lapack_zgetrf_batch_omp_offload_lp64(const int* m, const int* n, qorv_omp_complex16** a, const int* lda,
                                               int** ipiv, const int* group_count, const int* group_sizes, int* info,
                                               void* interop) QORV_NOEXCEPT;
void qorv_lapack_zgetrf_batch_omp_offload_ilp64(const long* m, const long* n, qorv_omp_complex16** a, const long* lda,
                                                long** ipiv, const long* group_count, const long* group_sizes,
                                                long* info, void* interop) QORV_NOEXCEPT;

/* getrfnp_batch: getrfnp of each matrix of a grouped batch, as getrf_batch. */
void qorv_lapack_sgetrfnp_batch_omp_offload_lp64(const int* m, const int* n, float** a, const int* lda,
                                                 const int* group_count, const int* group_sizes, int* info,
                                                 void* interop) QORV_NOEXCEPT;
void qorv_lapack_sgetrfnp_batch_omp_offload_ilp64(const long* m, const long* n, float** a, const long* lda,
                                                  const long* group_count, const long* group_sizes, long* info,
                                                  void* interop) QORV_NOEXCEPT;
void qorv_lapack_dgetrfnp_batch_omp_offload_lp64(const int* m, const int* n, double** a, const int* lda,
                                                 const int* group_count, const int* group_sizes, int* info,
                                                 void* interop) QORV_NOEXCEPT;
void qorv_lapack_dgetrfnp_batch_omp_offload_ilp64(const long* m, const long* n, double** a, const long* lda,
                                                  const long* group_count, const long* group_sizes, long* info,
                                                  void* interop) QORV_NOEXCEPT;
void qorv_lapack_cgetrfnp_batch_omp_offload_lp64(const int* m, const int* n, qorv_omp_complex8** a, const int* lda,
                                                 const int* group_count, const int* group_sizes, int* info,
                                                 void* interop) QORV_NOEXCEPT;
void qorv_lapack_cgetrfnp_batch_omp_offload_ilp64(const long* m, const long* n, qorv_omp_complex8** a, const long* lda,
                                                  const long* group_count, const long* group_sizes, long* info,
                                                  void* interop) QORV_NOEXCEPT;
void qorv_lapack_zgetrfnp_batch_omp_offload_lp64(const int* m, const int* n, qorv_omp_complex16** a, const int* lda,
                                                 const int* group_count, const int* group_sizes, int* info,
                                                 void* interop) QORV_NOEXCEPT;
void qorv_lapack_zgetrfnp_batch_omp_offload_ilp64(const long* m, const long* n, qorv_omp_complex16** a, const long* lda,
                                                  const long* group_count, const long* group_sizes, long* info,
                                                  void* interop) QORV_NOEXCEPT;

/* gebrd (LAPACK ?gebrd): reduces the m x n matrix a to bidiagonal form Q^H A P = B: d and e receive
 * B's diagonal (min(m, n)) and off-diagonal (min(m, n) - 1), tauq and taup the reflectors' scalars;
 * lwork = -1 asks for the workspace length in work[0], leaving info as it was. */
void qorv_lapack_sgebrd_omp_offload_lp64(const int* m, const int* n, float* a, const int* lda, float* d, float* e,
                                         float* tauq, float* taup, float* work, const int* lwork, int* info,
                                         void* interop) QORV_NOEXCEPT;
void qorv_lapack_sgebrd_omp_offload_ilp64(const long* m, const long* n, float* a, const long* lda, float* d, float* e,
                                          float* tauq, float* taup, float* work, const long* lwork, long* info,
                                          void* interop) QORV_NOEXCEPT;
void qorv_lapack_dgebrd_omp_offload_lp64(const int* m, const int* n, double* a, const int* lda, double* d, double* e,
                                         double* tauq, double* taup, double* work, const int* lwork, int* info,
                                         void* interop) QORV_NOEXCEPT;
void qorv_lapack_dgebrd_omp_offload_ilp64(const long* m, const long* n, double* a, const long* lda, double* d,
                                          double* e, double* tauq, double* taup, double* work, const long* lwork,
                                          long* info, void* interop) QORV_NOEXCEPT;
void qorv_lapack_cgebrd_omp_offload_lp64(const int* m, const int* n, qorv_omp_complex8* a, const int* lda, float* d,
                                         float* e, qorv_omp_complex8* tauq, qorv_omp_complex8* taup,
                                         qorv_omp_complex8* work, const int* lwork, int* info,
                                         void* interop) QORV_NOEXCEPT;
void qorv_lapack_cgebrd_omp_offload_ilp64(const long* m, const long* n, qorv_omp_complex8* a, const long* lda, float* d,
                                          float* e, qorv_omp_complex8* tauq, qorv_omp_complex8* taup,
                                          qorv_omp_complex8* work, const long* lwork, long* info,
                                          void* interop) QORV_NOEXCEPT;
void qorv_lapack_zgebrd_omp_offload_lp64(const int* m, const int* n, qorv_omp_complex16* a, const int* lda, double* d,
                                         double* e, qorv_omp_complex16* tauq, qorv_omp_complex16* taup,
                                         qorv_omp_complex16* work, const int* lwork, int* info,
                                         void* interop) QORV_NOEXCEPT;
void qorv_lapack_zgebrd_omp_offload_ilp64(const long* m, const long* n, qorv_omp_complex16* a, const long* lda,
                                          double* d, double* e, qorv_omp_complex16* tauq, qorv_omp_complex16* taup,
                                          qorv_omp_complex16* work, const long* lwork, long* info,
                                          void* interop) QORV_NOEXCEPT;

/* gesvda_batch: singular values and vectors of each matrix of a strided batch (matrix k at
 * a + k * stride_a; s, u and vt likewise by their strides). iparm holds 16 parameters, irank receives
 * batch_size ranks, tolerance bounds the residual, residual receives it; info[k] per matrix;
 * lwork = -1 asks for the workspace length in work[0]. */
void qorv_lapack_sgesvda_batch_omp_offload_lp64(const int* iparm, int* irank, const int* m, const int* n, float* a,
                                                const int* lda, const int* stride_a, float* s, const int* stride_s,
                                                float* u, const int* ldu, const int* stride_u, float* vt,
                                                const int* ldvt, const int* stride_vt, const float* tolerance,
                                                float* residual, float* work, const int* lwork, const int* batch_size,
                                                int* info, void* interop) QORV_NOEXCEPT;
void qorv_lapack_sgesvda_batch_omp_offload_ilp64(const long* iparm, long* irank, const long* m, const long* n, float* a,
                                                 const long* lda, const long* stride_a, float* s, const long* stride_s,
                                                 float* u, const long* ldu, const long* stride_u, float* vt,
                                                 const long* ldvt, const long* stride_vt, const float* tolerance,
                                                 float* residual, float* work, const long* lwork,
                                                 const long* batch_size, long* info, void* interop) QORV_NOEXCEPT;
void qorv_lapack_dgesvda_batch_omp_offload_lp64(const int* iparm, int* irank, const int* m, const int* n, double* a,
                                                const int* lda, const int* stride_a, double* s, const int* stride_s,
                                                double* u, const int* ldu, const int* stride_u, double* vt,
                                                const int* ldvt, const int* stride_vt, const double* tolerance,
                                                double* residual, double* work, const int* lwork, const int* batch_size,
                                                int* info, void* interop) QORV_NOEXCEPT;
void qorv_lapack_dgesvda_batch_omp_offload_ilp64(const long* iparm, long* irank, const long* m, const long* n,
                                                 double* a, const long* lda, const long* stride_a, double* s,
                                                 const long* stride_s, double* u, const long* ldu, const long* stride_u,
                                                 double* vt, const long* ldvt, const long* stride_vt,
                                                 const double* tolerance, double* residual, double* work,
                                                 const long* lwork, const long* batch_size, long* info,
                                                 void* interop) QORV_NOEXCEPT;
void qorv_lapack_cgesvda_batch_omp_offload_lp64(const int* iparm, int* irank, const int* m, const int* n,
                                                qorv_omp_complex8* a, const int* lda, const int* stride_a, float* s,
                                                const int* stride_s, qorv_omp_complex8* u, const int* ldu,
                                                const int* stride_u, qorv_omp_complex8* vt, const int* ldvt,
                                                const int* stride_vt, const float* tolerance, float* residual,
                                                qorv_omp_complex8* work, const int* lwork, const int* batch_size,
                                                int* info, void* interop) QORV_NOEXCEPT;
void qorv_lapack_cgesvda_batch_omp_offload_ilp64(const long* iparm, long* irank, const long* m, const long* n,
                                                 qorv_omp_complex8* a, const long* lda, const long* stride_a, float* s,
                                                 const long* stride_s, qorv_omp_complex8* u, const long* ldu,
                                                 const long* stride_u, qorv_omp_complex8* vt, const long* ldvt,
                                                 const long* stride_vt, const float* tolerance, float* residual,
                                                 qorv_omp_complex8* work, const long* lwork, const long* batch_size,
                                                 long* info, void* interop) QORV_NOEXCEPT;
void qorv_lapack_zgesvda_batch_omp_offload_lp64(const int* iparm, int* irank, const int* m, const int* n,
                                                qorv_omp_complex16* a, const int* lda, const int* stride_a, double* s,
                                                const int* stride_s, qorv_omp_complex16* u, const int* ldu,
                                                const int* stride_u, qorv_omp_complex16* vt, const int* ldvt,
                                                const int* stride_vt, const double* tolerance, double* residual,
                                                qorv_omp_complex16* work, const int* lwork, const int* batch_size,
                                                int* info, void* interop) QORV_NOEXCEPT;
void qorv_lapack_zgesvda_batch_omp_offload_ilp64(const long* iparm, long* irank, const long* m, const long* n,
                                                 qorv_omp_complex16* a, const long* lda, const long* stride_a,
                                                 double* s, const long* stride_s, qorv_omp_complex16* u,
                                                 const long* ldu, const long* stride_u, qorv_omp_complex16* vt,
                                                 const long* ldvt, const long* stride_vt, const double* tolerance,
                                                 double* residual, qorv_omp_complex16* work, const long* lwork,
                                                 const long* batch_size, long* info, void* interop) QORV_NOEXCEPT;

/* gesvd (LAPACK ?gesvd): A = U * S * V^H of the m x n matrix a; jobu and jobvt 'A', 'S', 'O' or 'N';
 * s receives the min(m, n) singular values; lwork = -1 asks for the workspace length in work[0],
 * leaving info as it was. The real forms have no rwork; the complex ones take 5 * min(m, n) reals
 * of it (used on a CPU device). */
void qorv_lapack_sgesvd_omp_offload_lp64(const char* jobu, const char* jobvt, const int* m, const int* n, float* a,
                                         const int* lda, float* s, float* u, const int* ldu, float* vt, const int* ldvt,
                                         float* work, const int* lwork, int* info, void* interop) QORV_NOEXCEPT;
void qorv_lapack_sgesvd_omp_offload_ilp64(const char* jobu, const char* jobvt, const long* m, const long* n, float* a,
                                          const long* lda, float* s, float* u, const long* ldu, float* vt,
                                          const long* ldvt, float* work, const long* lwork, long* info,
                                          void* interop) QORV_NOEXCEPT;
void qorv_lapack_dgesvd_omp_offload_lp64(const char* jobu, const char* jobvt, const int* m, const int* n, double* a,
                                         const int* lda, double* s, double* u, const int* ldu, double* vt,
                                         const int* ldvt, double* work, const int* lwork, int* info,
                                         void* interop) QORV_NOEXCEPT;
void qorv_lapack_dgesvd_omp_offload_ilp64(const char* jobu, const char* jobvt, const long* m, const long* n, double* a,
                                          const long* lda, double* s, double* u, const long* ldu, double* vt,
                                          const long* ldvt, double* work, const long* lwork, long* info,
                                          void* interop) QORV_NOEXCEPT;
void qorv_lapack_cgesvd_omp_offload_lp64(const char* jobu, const char* jobvt, const int* m, const int* n,
                                         qorv_omp_complex8* a, const int* lda, float* s, qorv_omp_complex8* u,
                                         const int* ldu, qorv_omp_complex8* vt, const int* ldvt,
                                         qorv_omp_complex8* work, const int* lwork, float* rwork, int* info,
                                         void* interop) QORV_NOEXCEPT;
void qorv_lapack_cgesvd_omp_offload_ilp64(const char* jobu, const char* jobvt, const long* m, const long* n,
                                          qorv_omp_complex8* a, const long* lda, float* s, qorv_omp_complex8* u,
                                          const long* ldu, qorv_omp_complex8* vt, const long* ldvt,
                                          qorv_omp_complex8* work, const long* lwork, float* rwork, long* info,
                                          void* interop) QORV_NOEXCEPT;
void qorv_lapack_zgesvd_omp_offload_lp64(const char* jobu, const char* jobvt, const int* m, const int* n,
                                         qorv_omp_complex16* a, const int* lda, double* s, qorv_omp_complex16* u,
                                         const int* ldu, qorv_omp_complex16* vt, const int* ldvt,
                                         qorv_omp_complex16* work, const int* lwork, double* rwork, int* info,
                                         void* interop) QORV_NOEXCEPT;
void qorv_lapack_zgesvd_omp_offload_ilp64(const char* jobu, const char* jobvt, const long* m, const long* n,
                                          qorv_omp_complex16* a, const long* lda, double* s, qorv_omp_complex16* u,
                                          const long* ldu, qorv_omp_complex16* vt, const long* ldvt,
                                          qorv_omp_complex16* work, const long* lwork, double* rwork, long* info,
                                          void* interop) QORV_NOEXCEPT;

#pragma GCC visibility pop

#ifdef __cplusplus
}
#endif

#include <tavrin/qorv/lapack/omp_offload_eigen.h>
#include <tavrin/qorv/lapack/omp_offload_solvers.h>

#endif
