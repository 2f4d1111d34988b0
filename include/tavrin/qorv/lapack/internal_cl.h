/* Single-kernel entry points on the raw OpenCL API: qorv_lapack_internal_<p><kernel>.
 *
 * Every entry enqueues its work on the caller's command queue after the caller's wait list and
 * hands back, through event (which may be null), an event that completes with the work. Matrices
 * are column major: a cl_mem, a byte offset to the first element, and a leading dimension in
 * elements. Sizes, leading dimensions, strides and offsets are 64-bit; options are the 32-bit
 * enumerations below and those of <qorv_blas_enums.h>; scalars are passed by value.
 *
 * Each entry runs one variant, chosen on its first call from QORV_LAPACK_<P><KERNEL>_VARIANT
 * (P = S, D, C, Z): "cl_kernel" (an OpenCL C kernel that the library carries and has built for the
 * queue's device), "driver" (the GPU BLAS, or a chain of other entries), "reverse" (the host
 * LAPACK or BLAS on host copies; such a call returns once the results are back in the buffers).
 * The row interchange chooses on every call. The choice itself is described with each family
 * below; any value that names no variant of the family keeps the default.
 *
 * Errors. The entries return nothing. Each call first refuses bad input: no queue, a wait list
 * that does not match its count or holds an event that has already failed (a negative execution
 * status), negative sizes, leading dimensions below the rows they address, negative offsets or
 * strides, a null buffer or a buffer too short for the elements addressed, and a launch whose
 * global size passes 2^31 - 1 work-items. A refused call, and one whose kernel could not be built
 * or whose host staging could not be allocated, enqueues nothing else: its event is a marker on
 * the caller's wait list (on the queue alone when an event of the list has failed), and
 * qorv_lapack_internal_status() tells the calling thread what went wrong (the compiler's build log
 * included). A variant that waits on the host (the "reverse" variants, the GPU BLAS of the "driver"
 * variants) waits for the wait list first: an event of it that fails then ends the call refused
 * as well. An empty operation (a size of 0) returns a marker on the wait list at once. */
#ifndef TAVRIN_QORV_LAPACK_INTERNAL_CL_H
#define TAVRIN_QORV_LAPACK_INTERNAL_CL_H

#include <qorv_blas_cl.h>
#include <tavrin/qorv/lapack/c_noexcept.h>

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

typedef enum QORV_DIRECT { QORV_FORWARD = 121, QORV_BACKWARD = 122 } QORV_DIRECT;
typedef enum QORV_STOREV { QORV_COLUMNWISE = 131, QORV_ROWWISE = 132 } QORV_STOREV;

/* 0 (CL_SUCCESS) when the calling thread's last entry call was accepted and enqueued, else the
 * negative OpenCL code of its failure (CL_INVALID_VALUE for bad arguments, CL_INVALID_MEM_OBJECT
 * for a missing or short buffer, CL_EXEC_STATUS_ERROR_FOR_EVENTS_IN_WAIT_LIST for an event of the
 * wait list that failed, CL_INVALID_GLOBAL_WORK_SIZE past the 32-bit range, the build's
 * code for a kernel that could not be built, CL_OUT_OF_HOST_MEMORY for failed staging or any other
 * allocation the call could not make, CL_INVALID_PLATFORM when the OpenCL library cannot be loaded
 * or lacks one of its functions, CL_OUT_OF_RESOURCES for any other failure inside the library (a host
 * routine of a host variant that cannot be had, its host library missing or lacking it, among them);
 * each ends the call as a refusal does). When text is not null, up to size - 1 bytes of the reason
 * are copied there, zero-terminated. */
cl_int qorv_lapack_internal_status(char* text, size_t size) QORV_NOEXCEPT;

/* B := A (m x n). */
void qorv_lapack_internal_slacpy_all(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list,
                                     cl_event* event, int64_t m, int64_t n, cl_mem a, int64_t a_off, int64_t lda,
                                     cl_mem b, int64_t b_off, int64_t ldb) QORV_NOEXCEPT;
void qorv_lapack_internal_dlacpy_all(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list,
                                     cl_event* event, int64_t m, int64_t n, cl_mem a, int64_t a_off, int64_t lda,
                                     cl_mem b, int64_t b_off, int64_t ldb) QORV_NOEXCEPT;
void qorv_lapack_internal_clacpy_all(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list,
                                     cl_event* event, int64_t m, int64_t n, cl_mem a, int64_t a_off, int64_t lda,
                                     cl_mem b, int64_t b_off, int64_t ldb) QORV_NOEXCEPT;
void qorv_lapack_internal_zlacpy_all(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list,
                                     cl_event* event, int64_t m, int64_t n, cl_mem a, int64_t a_off, int64_t lda,
                                     cl_mem b, int64_t b_off, int64_t ldb) QORV_NOEXCEPT;

/* B := A^H (B m x n, A n x m; the plain transpose for real types). */
void qorv_lapack_internal_strans(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list, cl_event* event,
                                 int64_t m, int64_t n, cl_mem a, int64_t a_off, int64_t lda, cl_mem b, int64_t b_off,
                                 int64_t ldb) QORV_NOEXCEPT;
void qorv_lapack_internal_dtrans(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list, cl_event* event,
                                 int64_t m, int64_t n, cl_mem a, int64_t a_off, int64_t lda, cl_mem b, int64_t b_off,
                                 int64_t ldb) QORV_NOEXCEPT;
void qorv_lapack_internal_ctrans(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list, cl_event* event,
                                 int64_t m, int64_t n, cl_mem a, int64_t a_off, int64_t lda, cl_mem b, int64_t b_off,
                                 int64_t ldb) QORV_NOEXCEPT;
void qorv_lapack_internal_ztrans(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list, cl_event* event,
                                 int64_t m, int64_t n, cl_mem a, int64_t a_off, int64_t lda, cl_mem b, int64_t b_off,
                                 int64_t ldb) QORV_NOEXCEPT;

/* B_i := A_i for each matrix of a strided batch; the batches start at the byte offsets. */
void qorv_lapack_internal_slacpy_batch_strided(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list,
                                               cl_event* event, int64_t m, int64_t n, cl_mem a, int64_t a_off,
                                               int64_t lda, int64_t stride_a, cl_mem b, int64_t b_off, int64_t ldb,
                                               int64_t stride_b, int64_t batch_size) QORV_NOEXCEPT;
void qorv_lapack_internal_dlacpy_batch_strided(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list,
                                               cl_event* event, int64_t m, int64_t n, cl_mem a, int64_t a_off,
                                               int64_t lda, int64_t stride_a, cl_mem b, int64_t b_off, int64_t ldb,
                                               int64_t stride_b, int64_t batch_size) QORV_NOEXCEPT;
void qorv_lapack_internal_clacpy_batch_strided(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list,
                                               cl_event* event, int64_t m, int64_t n, cl_mem a, int64_t a_off,
                                               int64_t lda, int64_t stride_a, cl_mem b, int64_t b_off, int64_t ldb,
                                               int64_t stride_b, int64_t batch_size) QORV_NOEXCEPT;
void qorv_lapack_internal_zlacpy_batch_strided(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list,
                                               cl_event* event, int64_t m, int64_t n, cl_mem a, int64_t a_off,
                                               int64_t lda, int64_t stride_a, cl_mem b, int64_t b_off, int64_t ldb,
                                               int64_t stride_b, int64_t batch_size) QORV_NOEXCEPT;

/* Every element of the m x n matrix A := alpha, then A(j, j) := beta for j < min(m, n). uplo is
 * accepted and ignored: the whole matrix is set whatever it says. */
void qorv_lapack_internal_slaset(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list, cl_event* event,
                                 QORV_UPLO uplo, int64_t m, int64_t n, float alpha, float beta, cl_mem a, int64_t a_off,
                                 int64_t lda) QORV_NOEXCEPT;
void qorv_lapack_internal_dlaset(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list, cl_event* event,
                                 QORV_UPLO uplo, int64_t m, int64_t n, double alpha, double beta, cl_mem a,
                                 int64_t a_off, int64_t lda) QORV_NOEXCEPT;
void qorv_lapack_internal_claset(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list, cl_event* event,
                                 QORV_UPLO uplo, int64_t m, int64_t n, qorv_cl_complex8 alpha, qorv_cl_complex8 beta,
                                 cl_mem a, int64_t a_off, int64_t lda) QORV_NOEXCEPT;
void qorv_lapack_internal_zlaset(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list, cl_event* event,
                                 QORV_UPLO uplo, int64_t m, int64_t n, qorv_cl_complex16 alpha, qorv_cl_complex16 beta,
                                 cl_mem a, int64_t a_off, int64_t lda) QORV_NOEXCEPT;

/* B := B + alpha A (m x n). */
void qorv_lapack_internal_slaxpy(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list, cl_event* event,
                                 int64_t m, int64_t n, float alpha, cl_mem a, int64_t a_off, int64_t lda, cl_mem b,
                                 int64_t b_off, int64_t ldb) QORV_NOEXCEPT;
void qorv_lapack_internal_dlaxpy(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list, cl_event* event,
                                 int64_t m, int64_t n, double alpha, cl_mem a, int64_t a_off, int64_t lda, cl_mem b,
                                 int64_t b_off, int64_t ldb) QORV_NOEXCEPT;
void qorv_lapack_internal_claxpy(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list, cl_event* event,
                                 int64_t m, int64_t n, qorv_cl_complex8 alpha, cl_mem a, int64_t a_off, int64_t lda,
                                 cl_mem b, int64_t b_off, int64_t ldb) QORV_NOEXCEPT;
void qorv_lapack_internal_zlaxpy(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list, cl_event* event,
                                 int64_t m, int64_t n, qorv_cl_complex16 alpha, cl_mem a, int64_t a_off, int64_t lda,
                                 cl_mem b, int64_t b_off, int64_t ldb) QORV_NOEXCEPT;

/* B := B + alpha A^H (B m x n, A n x m). */
void qorv_lapack_internal_slaxpy_trans(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list,
                                       cl_event* event, int64_t m, int64_t n, float alpha, cl_mem a, int64_t a_off,
                                       int64_t lda, cl_mem b, int64_t b_off, int64_t ldb) QORV_NOEXCEPT;
void qorv_lapack_internal_dlaxpy_trans(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list,
                                       cl_event* event, int64_t m, int64_t n, double alpha, cl_mem a, int64_t a_off,
                                       int64_t lda, cl_mem b, int64_t b_off, int64_t ldb) QORV_NOEXCEPT;
void qorv_lapack_internal_claxpy_trans(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list,
                                       cl_event* event, int64_t m, int64_t n, qorv_cl_complex8 alpha, cl_mem a,
                                       int64_t a_off, int64_t lda, cl_mem b, int64_t b_off, int64_t ldb) QORV_NOEXCEPT;
void qorv_lapack_internal_zlaxpy_trans(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list,
                                       cl_event* event, int64_t m, int64_t n, qorv_cl_complex16 alpha, cl_mem a,
                                       int64_t a_off, int64_t lda, cl_mem b, int64_t b_off, int64_t ldb) QORV_NOEXCEPT;

/* A_i := I for each n x n matrix of a strided batch; a_off counts elements, not bytes. */
void qorv_lapack_internal_sset_identity_batch_strided(cl_command_queue queue, cl_uint num_events,
                                                      const cl_event* wait_list, cl_event* event, int64_t n, cl_mem a,
                                                      int64_t a_off, int64_t lda, int64_t stride_a,
                                                      int64_t batch_size) QORV_NOEXCEPT;
void qorv_lapack_internal_dset_identity_batch_strided(cl_command_queue queue, cl_uint num_events,
                                                      const cl_event* wait_list, cl_event* event, int64_t n, cl_mem a,
                                                      int64_t a_off, int64_t lda, int64_t stride_a,
                                                      int64_t batch_size) QORV_NOEXCEPT;
void qorv_lapack_internal_cset_identity_batch_strided(cl_command_queue queue, cl_uint num_events,
                                                      const cl_event* wait_list, cl_event* event, int64_t n, cl_mem a,
                                                      int64_t a_off, int64_t lda, int64_t stride_a,
                                                      int64_t batch_size) QORV_NOEXCEPT;
void qorv_lapack_internal_zset_identity_batch_strided(cl_command_queue queue, cl_uint num_events,
                                                      const cl_event* wait_list, cl_event* event, int64_t n, cl_mem a,
                                                      int64_t a_off, int64_t lda, int64_t stride_a,
                                                      int64_t batch_size) QORV_NOEXCEPT;

/* LAPACK laswp on each matrix of a batch with its own pivots (64-bit, 1-based): rows k1..k2 in
 * increasing order for incx > 0, decreasing for incx < 0, none for 0. The sub-group kernel
 * ("cl_kernel_opt") runs by default for ranges of at most 128 rows off architecture code 6.
 * The pivots are read on the device and not checked on the host: a pivot that names no row of
 * the matrix, below 1 or above lda (the only row count the call is given), is skipped (that
 * interchange leaves every column unchanged, the others of the call are made) and nothing outside
 * the matrices is read or written for it; no status reports it. A pivot between the matrix's own
 * rows and lda names a row of the column's leading-dimension padding, which is exchanged like
 * any other row; so a call that interchanges anything measures a against n whole columns of lda
 * rows in every matrix, and a buffer that ends sooner is refused as short. */
void qorv_lapack_internal_slaswp_batch_strided(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list,
                                               cl_event* event, int64_t n, cl_mem a, int64_t a_off, int64_t lda,
                                               int64_t stride_a, int64_t k1, int64_t k2, cl_mem ipiv, int64_t ipiv_off,
                                               int64_t stride_ipiv, int64_t incx, int64_t batch) QORV_NOEXCEPT;
void qorv_lapack_internal_dlaswp_batch_strided(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list,
                                               cl_event* event, int64_t n, cl_mem a, int64_t a_off, int64_t lda,
                                               int64_t stride_a, int64_t k1, int64_t k2, cl_mem ipiv, int64_t ipiv_off,
                                               int64_t stride_ipiv, int64_t incx, int64_t batch) QORV_NOEXCEPT;
void qorv_lapack_internal_claswp_batch_strided(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list,
                                               cl_event* event, int64_t n, cl_mem a, int64_t a_off, int64_t lda,
                                               int64_t stride_a, int64_t k1, int64_t k2, cl_mem ipiv, int64_t ipiv_off,
                                               int64_t stride_ipiv, int64_t incx, int64_t batch) QORV_NOEXCEPT;
void qorv_lapack_internal_zlaswp_batch_strided(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list,
                                               cl_event* event, int64_t n, cl_mem a, int64_t a_off, int64_t lda,
                                               int64_t stride_a, int64_t k1, int64_t k2, cl_mem ipiv, int64_t ipiv_off,
                                               int64_t stride_ipiv, int64_t incx, int64_t batch) QORV_NOEXCEPT;

/* LAPACK geqr2 of the m x n matrix A: R and the reflectors in A, tau (min(m, n) elements). The
 * host variant stores the host routine's info (for lda < max(1, m) its -4, with A and tau
 * untouched, where the kernel variant refuses the call); work is never used. */
void qorv_lapack_internal_sgeqr2(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list, cl_event* event,
                                 int64_t m, int64_t n, cl_mem a, int64_t a_off, int64_t lda, cl_mem tau,
                                 int64_t tau_off, cl_mem work, int64_t work_off, cl_mem info,
                                 int64_t info_off) QORV_NOEXCEPT;
void qorv_lapack_internal_dgeqr2(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list, cl_event* event,
                                 int64_t m, int64_t n, cl_mem a, int64_t a_off, int64_t lda, cl_mem tau,
                                 int64_t tau_off, cl_mem work, int64_t work_off, cl_mem info,
                                 int64_t info_off) QORV_NOEXCEPT;
void qorv_lapack_internal_cgeqr2(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list, cl_event* event,
                                 int64_t m, int64_t n, cl_mem a, int64_t a_off, int64_t lda, cl_mem tau,
                                 int64_t tau_off, cl_mem work, int64_t work_off, cl_mem info,
                                 int64_t info_off) QORV_NOEXCEPT;
void qorv_lapack_internal_zgeqr2(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list, cl_event* event,
                                 int64_t m, int64_t n, cl_mem a, int64_t a_off, int64_t lda, cl_mem tau,
                                 int64_t tau_off, cl_mem work, int64_t work_off, cl_mem info,
                                 int64_t info_off) QORV_NOEXCEPT;

/* LAPACK larft for column-wise V (n x k): the k x k factor T. */
void qorv_lapack_internal_slarft(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list, cl_event* event,
                                 QORV_DIRECT direct, QORV_STOREV storev, int64_t n, int64_t k, cl_mem v, int64_t v_off,
                                 int64_t ldv, cl_mem tau, int64_t tau_off, cl_mem t, int64_t t_off,
                                 int64_t ldt) QORV_NOEXCEPT;
void qorv_lapack_internal_dlarft(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list, cl_event* event,
                                 QORV_DIRECT direct, QORV_STOREV storev, int64_t n, int64_t k, cl_mem v, int64_t v_off,
                                 int64_t ldv, cl_mem tau, int64_t tau_off, cl_mem t, int64_t t_off,
                                 int64_t ldt) QORV_NOEXCEPT;
void qorv_lapack_internal_clarft(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list, cl_event* event,
                                 QORV_DIRECT direct, QORV_STOREV storev, int64_t n, int64_t k, cl_mem v, int64_t v_off,
                                 int64_t ldv, cl_mem tau, int64_t tau_off, cl_mem t, int64_t t_off,
                                 int64_t ldt) QORV_NOEXCEPT;
void qorv_lapack_internal_zlarft(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list, cl_event* event,
                                 QORV_DIRECT direct, QORV_STOREV storev, int64_t n, int64_t k, cl_mem v, int64_t v_off,
                                 int64_t ldv, cl_mem tau, int64_t tau_off, cl_mem t, int64_t t_off,
                                 int64_t ldt) QORV_NOEXCEPT;

/* LAPACK larfb for column-wise V: C := H C, H^H C, C H or C H^H. The driver overwrites work. */
void qorv_lapack_internal_slarfb(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list, cl_event* event,
                                 QORV_SIDE side, QORV_TRANSPOSE trans, QORV_DIRECT direct, QORV_STOREV storev,
                                 int64_t m, int64_t n, int64_t k, cl_mem v, int64_t v_off, int64_t ldv, cl_mem t,
                                 int64_t t_off, int64_t ldt, cl_mem c, int64_t c_off, int64_t ldc, cl_mem work,
                                 int64_t work_off, int64_t ldwork) QORV_NOEXCEPT;
void qorv_lapack_internal_dlarfb(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list, cl_event* event,
                                 QORV_SIDE side, QORV_TRANSPOSE trans, QORV_DIRECT direct, QORV_STOREV storev,
                                 int64_t m, int64_t n, int64_t k, cl_mem v, int64_t v_off, int64_t ldv, cl_mem t,
                                 int64_t t_off, int64_t ldt, cl_mem c, int64_t c_off, int64_t ldc, cl_mem work,
                                 int64_t work_off, int64_t ldwork) QORV_NOEXCEPT;
void qorv_lapack_internal_clarfb(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list, cl_event* event,
                                 QORV_SIDE side, QORV_TRANSPOSE trans, QORV_DIRECT direct, QORV_STOREV storev,
                                 int64_t m, int64_t n, int64_t k, cl_mem v, int64_t v_off, int64_t ldv, cl_mem t,
                                 int64_t t_off, int64_t ldt, cl_mem c, int64_t c_off, int64_t ldc, cl_mem work,
                                 int64_t work_off, int64_t ldwork) QORV_NOEXCEPT;
void qorv_lapack_internal_zlarfb(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list, cl_event* event,
                                 QORV_SIDE side, QORV_TRANSPOSE trans, QORV_DIRECT direct, QORV_STOREV storev,
                                 int64_t m, int64_t n, int64_t k, cl_mem v, int64_t v_off, int64_t ldv, cl_mem t,
                                 int64_t t_off, int64_t ldt, cl_mem c, int64_t c_off, int64_t ldc, cl_mem work,
                                 int64_t work_off, int64_t ldwork) QORV_NOEXCEPT;

/* C := alpha op(A) op(B) + beta C. */
void qorv_lapack_internal_sgemm(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list, cl_event* event,
                                QORV_TRANSPOSE transa, QORV_TRANSPOSE transb, int64_t m, int64_t n, int64_t k,
                                float alpha, cl_mem a, int64_t a_off, int64_t lda, cl_mem b, int64_t b_off, int64_t ldb,
                                float beta, cl_mem c, int64_t c_off, int64_t ldc) QORV_NOEXCEPT;
void qorv_lapack_internal_dgemm(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list, cl_event* event,
                                QORV_TRANSPOSE transa, QORV_TRANSPOSE transb, int64_t m, int64_t n, int64_t k,
                                double alpha, cl_mem a, int64_t a_off, int64_t lda, cl_mem b, int64_t b_off,
                                int64_t ldb, double beta, cl_mem c, int64_t c_off, int64_t ldc) QORV_NOEXCEPT;
void qorv_lapack_internal_cgemm(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list, cl_event* event,
                                QORV_TRANSPOSE transa, QORV_TRANSPOSE transb, int64_t m, int64_t n, int64_t k,
                                qorv_cl_complex8 alpha, cl_mem a, int64_t a_off, int64_t lda, cl_mem b, int64_t b_off,
                                int64_t ldb, qorv_cl_complex8 beta, cl_mem c, int64_t c_off, int64_t ldc) QORV_NOEXCEPT;
void qorv_lapack_internal_zgemm(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list, cl_event* event,
                                QORV_TRANSPOSE transa, QORV_TRANSPOSE transb, int64_t m, int64_t n, int64_t k,
                                qorv_cl_complex16 alpha, cl_mem a, int64_t a_off, int64_t lda, cl_mem b, int64_t b_off,
                                int64_t ldb, qorv_cl_complex16 beta, cl_mem c, int64_t c_off,
                                int64_t ldc) QORV_NOEXCEPT;

/* B := alpha op(A) B (side left) or alpha B op(A) (side right), A triangular. */
void qorv_lapack_internal_strmm(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list, cl_event* event,
                                QORV_SIDE side, QORV_UPLO uplo, QORV_TRANSPOSE transa, QORV_DIAG diag, int64_t m,
                                int64_t n, float alpha, cl_mem a, int64_t a_off, int64_t lda, cl_mem b, int64_t b_off,
                                int64_t ldb) QORV_NOEXCEPT;
void qorv_lapack_internal_dtrmm(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list, cl_event* event,
                                QORV_SIDE side, QORV_UPLO uplo, QORV_TRANSPOSE transa, QORV_DIAG diag, int64_t m,
                                int64_t n, double alpha, cl_mem a, int64_t a_off, int64_t lda, cl_mem b, int64_t b_off,
                                int64_t ldb) QORV_NOEXCEPT;
void qorv_lapack_internal_ctrmm(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list, cl_event* event,
                                QORV_SIDE side, QORV_UPLO uplo, QORV_TRANSPOSE transa, QORV_DIAG diag, int64_t m,
                                int64_t n, qorv_cl_complex8 alpha, cl_mem a, int64_t a_off, int64_t lda, cl_mem b,
                                int64_t b_off, int64_t ldb) QORV_NOEXCEPT;
void qorv_lapack_internal_ztrmm(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list, cl_event* event,
                                QORV_SIDE side, QORV_UPLO uplo, QORV_TRANSPOSE transa, QORV_DIAG diag, int64_t m,
                                int64_t n, qorv_cl_complex16 alpha, cl_mem a, int64_t a_off, int64_t lda, cl_mem b,
                                int64_t b_off, int64_t ldb) QORV_NOEXCEPT;

/* Solves op(A) X = alpha B (side left) or X op(A) = alpha B (side right), X overwriting B. */
void qorv_lapack_internal_strsm(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list, cl_event* event,
                                QORV_SIDE side, QORV_UPLO uplo, QORV_TRANSPOSE transa, QORV_DIAG diag, int64_t m,
                                int64_t n, float alpha, cl_mem a, int64_t a_off, int64_t lda, cl_mem b, int64_t b_off,
                                int64_t ldb) QORV_NOEXCEPT;
void qorv_lapack_internal_dtrsm(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list, cl_event* event,
                                QORV_SIDE side, QORV_UPLO uplo, QORV_TRANSPOSE transa, QORV_DIAG diag, int64_t m,
                                int64_t n, double alpha, cl_mem a, int64_t a_off, int64_t lda, cl_mem b, int64_t b_off,
                                int64_t ldb) QORV_NOEXCEPT;
void qorv_lapack_internal_ctrsm(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list, cl_event* event,
                                QORV_SIDE side, QORV_UPLO uplo, QORV_TRANSPOSE transa, QORV_DIAG diag, int64_t m,
                                int64_t n, qorv_cl_complex8 alpha, cl_mem a, int64_t a_off, int64_t lda, cl_mem b,
                                int64_t b_off, int64_t ldb) QORV_NOEXCEPT;
void qorv_lapack_internal_ztrsm(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list, cl_event* event,
                                QORV_SIDE side, QORV_UPLO uplo, QORV_TRANSPOSE transa, QORV_DIAG diag, int64_t m,
                                int64_t n, qorv_cl_complex16 alpha, cl_mem a, int64_t a_off, int64_t lda, cl_mem b,
                                int64_t b_off, int64_t ldb) QORV_NOEXCEPT;

/* The solve on each matrix of a strided batch; the batches start at the byte offsets. extra_arg is
 * accepted and not used. */
void qorv_lapack_internal_strsm_batch_strided(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list,
                                              cl_event* event, QORV_SIDE side, QORV_UPLO uplo, QORV_TRANSPOSE transa,
                                              QORV_DIAG diag, int64_t m, int64_t n, float alpha, cl_mem a,
                                              int64_t a_off, int64_t lda, int64_t stride_a, cl_mem b, int64_t b_off,
                                              int64_t ldb, int64_t stride_b, int64_t batch_size,
                                              int64_t extra_arg) QORV_NOEXCEPT;
void qorv_lapack_internal_dtrsm_batch_strided(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list,
                                              cl_event* event, QORV_SIDE side, QORV_UPLO uplo, QORV_TRANSPOSE transa,
                                              QORV_DIAG diag, int64_t m, int64_t n, double alpha, cl_mem a,
                                              int64_t a_off, int64_t lda, int64_t stride_a, cl_mem b, int64_t b_off,
                                              int64_t ldb, int64_t stride_b, int64_t batch_size,
                                              int64_t extra_arg) QORV_NOEXCEPT;
void qorv_lapack_internal_ctrsm_batch_strided(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list,
                                              cl_event* event, QORV_SIDE side, QORV_UPLO uplo, QORV_TRANSPOSE transa,
                                              QORV_DIAG diag, int64_t m, int64_t n, qorv_cl_complex8 alpha, cl_mem a,
                                              int64_t a_off, int64_t lda, int64_t stride_a, cl_mem b, int64_t b_off,
                                              int64_t ldb, int64_t stride_b, int64_t batch_size,
                                              int64_t extra_arg) QORV_NOEXCEPT;
void qorv_lapack_internal_ztrsm_batch_strided(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list,
                                              cl_event* event, QORV_SIDE side, QORV_UPLO uplo, QORV_TRANSPOSE transa,
                                              QORV_DIAG diag, int64_t m, int64_t n, qorv_cl_complex16 alpha, cl_mem a,
                                              int64_t a_off, int64_t lda, int64_t stride_a, cl_mem b, int64_t b_off,
                                              int64_t ldb, int64_t stride_b, int64_t batch_size,
                                              int64_t extra_arg) QORV_NOEXCEPT;

/* The element at byte v_out_off := v_in. */
void qorv_lapack_internal_sset_fp(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list,
                                  cl_event* event, float v_in, cl_mem v_out, int64_t v_out_off) QORV_NOEXCEPT;
void qorv_lapack_internal_dset_fp(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list,
                                  cl_event* event, double v_in, cl_mem v_out, int64_t v_out_off) QORV_NOEXCEPT;
void qorv_lapack_internal_cset_fp(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list,
                                  cl_event* event, qorv_cl_complex8 v_in, cl_mem v_out,
                                  int64_t v_out_off) QORV_NOEXCEPT;
void qorv_lapack_internal_zset_fp(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list,
                                  cl_event* event, qorv_cl_complex16 v_in, cl_mem v_out,
                                  int64_t v_out_off) QORV_NOEXCEPT;

/* lp64[i] := (int32) ilp64[i] (a plain cast: no saturation), i < n. */
void qorv_lapack_internal_ilp64_to_lp64(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list,
                                        cl_event* event, int64_t n, cl_mem ilp64, int64_t ilp64_off, cl_mem lp64,
                                        int64_t lp64_off) QORV_NOEXCEPT;

/* ilp64[i] := lp64[i], sign-extended, i < n. */
void qorv_lapack_internal_lp64_to_ilp64(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list,
                                        cl_event* event, int64_t n, cl_mem lp64, int64_t lp64_off, cl_mem ilp64,
                                        int64_t ilp64_off) QORV_NOEXCEPT;

/* The 64-bit integer at byte n_out_off := n_in. */
void qorv_lapack_internal_set_integer(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list,
                                      cl_event* event, int64_t n_in, cl_mem n_out, int64_t n_out_off) QORV_NOEXCEPT;

/* irange[i] := istart + i * istep, i < n. */
void qorv_lapack_internal_set_range(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list,
                                    cl_event* event, int64_t n, cl_mem irange, int64_t irange_off, int64_t istart,
                                    int64_t istep) QORV_NOEXCEPT;

#pragma GCC visibility pop

#ifdef __cplusplus
}
#endif

#endif
