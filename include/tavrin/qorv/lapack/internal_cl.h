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
 * that does not match its count, negative sizes, leading dimensions below the rows they address,
 * negative offsets or strides, a null buffer or a buffer too short for the elements addressed,
 * and a launch whose global size passes 2^31 - 1 work-items. A refused call, and one whose kernel
 * could not be built or whose host staging could not be allocated, enqueues nothing else: its
 * event is a marker on the caller's wait list, and qorv_lapack_internal_status() tells the calling
 * thread what went wrong (the compiler's build log included). An empty operation (a size of 0)
 * returns a marker on the wait list at once. */
#ifndef TAVRIN_QORV_LAPACK_INTERNAL_CL_H
#define TAVRIN_QORV_LAPACK_INTERNAL_CL_H

#include <qorv_blas_cl.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef enum QORV_DIRECT { QORV_FORWARD = 121, QORV_BACKWARD = 122 } QORV_DIRECT;
typedef enum QORV_STOREV { QORV_COLUMNWISE = 131, QORV_ROWWISE = 132 } QORV_STOREV;

/* 0 (CL_SUCCESS) when the calling thread's last entry call was accepted and enqueued, else the
 * negative OpenCL code of its failure (CL_INVALID_VALUE for bad arguments, CL_INVALID_MEM_OBJECT
 * for a missing or short buffer, CL_INVALID_GLOBAL_WORK_SIZE past the 32-bit range, the build's
 * code for a kernel that could not be built, CL_OUT_OF_HOST_MEMORY for failed staging). When text
 * is not null, up to size - 1 bytes of the reason are copied there, zero-terminated. */
cl_int qorv_lapack_internal_status(char* text, size_t size);

#define QORV_CL_FRAME cl_command_queue queue, cl_uint num_events, const cl_event *wait_list, cl_event *event
#define QORV_CL_FRAME_ARGS queue, num_events, wait_list, event

/* B := A (m x n). */
#define QORV_CL_PARAMS_lacpy_all(T) \
  QORV_CL_FRAME, int64_t m, int64_t n, cl_mem a, int64_t a_off, int64_t lda, cl_mem b, int64_t b_off, int64_t ldb
#define QORV_CL_ARGS_lacpy_all QORV_CL_FRAME_ARGS, m, n, a, a_off, lda, b, b_off, ldb
/* B := A^H (B m x n, A n x m; the plain transpose for real types). */
#define QORV_CL_PARAMS_trans(T) QORV_CL_PARAMS_lacpy_all(T)
#define QORV_CL_ARGS_trans QORV_CL_ARGS_lacpy_all
/* B_i := A_i for each matrix of a strided batch; the batches start at the byte offsets. */
#define QORV_CL_PARAMS_lacpy_batch_strided(T)                                                              \
  QORV_CL_FRAME, int64_t m, int64_t n, cl_mem a, int64_t a_off, int64_t lda, int64_t stride_a, cl_mem b, \
      int64_t b_off, int64_t ldb, int64_t stride_b, int64_t batch_size
#define QORV_CL_ARGS_lacpy_batch_strided \
  QORV_CL_FRAME_ARGS, m, n, a, a_off, lda, stride_a, b, b_off, ldb, stride_b, batch_size
/* Every element of the m x n matrix A := alpha, then A(j, j) := beta for j < min(m, n). uplo is
 * accepted and ignored: the whole matrix is set whatever it says. */
#define QORV_CL_PARAMS_laset(T) \
  QORV_CL_FRAME, QORV_UPLO uplo, int64_t m, int64_t n, T alpha, T beta, cl_mem a, int64_t a_off, int64_t lda
#define QORV_CL_ARGS_laset QORV_CL_FRAME_ARGS, uplo, m, n, alpha, beta, a, a_off, lda
/* B := B + alpha A (m x n). */
#define QORV_CL_PARAMS_laxpy(T)                                                                            \
  QORV_CL_FRAME, int64_t m, int64_t n, T alpha, cl_mem a, int64_t a_off, int64_t lda, cl_mem b, int64_t b_off, \
      int64_t ldb
#define QORV_CL_ARGS_laxpy QORV_CL_FRAME_ARGS, m, n, alpha, a, a_off, lda, b, b_off, ldb
/* B := B + alpha A^H (B m x n, A n x m). */
#define QORV_CL_PARAMS_laxpy_trans(T) QORV_CL_PARAMS_laxpy(T)
#define QORV_CL_ARGS_laxpy_trans QORV_CL_ARGS_laxpy
/* A_i := I for each n x n matrix of a strided batch; a_off counts elements, not bytes. */
#define QORV_CL_PARAMS_set_identity_batch_strided(T) \
  QORV_CL_FRAME, int64_t n, cl_mem a, int64_t a_off, int64_t lda, int64_t stride_a, int64_t batch_size
#define QORV_CL_ARGS_set_identity_batch_strided QORV_CL_FRAME_ARGS, n, a, a_off, lda, stride_a, batch_size
/* LAPACK laswp on each matrix of a batch with its own pivots (64-bit, 1-based): rows k1..k2 in
 * increasing order for incx > 0, decreasing for incx < 0, none for 0. The sub-group kernel
 * ("cl_kernel_opt") runs by default for ranges of at most 128 rows off architecture code 6. */
#define QORV_CL_PARAMS_laswp_batch_strided(T)                                                              \
  QORV_CL_FRAME, int64_t n, cl_mem a, int64_t a_off, int64_t lda, int64_t stride_a, int64_t k1, int64_t k2, \
      cl_mem ipiv, int64_t ipiv_off, int64_t stride_ipiv, int64_t incx, int64_t batch
#define QORV_CL_ARGS_laswp_batch_strided \
  QORV_CL_FRAME_ARGS, n, a, a_off, lda, stride_a, k1, k2, ipiv, ipiv_off, stride_ipiv, incx, batch
/* LAPACK geqr2 of the m x n matrix A: R and the reflectors in A, tau (min(m, n) elements). The
 * host variant stores the host routine's info; work is never used. */
#define QORV_CL_PARAMS_geqr2(T)                                                                           \
  QORV_CL_FRAME, int64_t m, int64_t n, cl_mem a, int64_t a_off, int64_t lda, cl_mem tau, int64_t tau_off, \
      cl_mem work, int64_t work_off, cl_mem info, int64_t info_off
#define QORV_CL_ARGS_geqr2 QORV_CL_FRAME_ARGS, m, n, a, a_off, lda, tau, tau_off, work, work_off, info, info_off
/* LAPACK larft for column-wise V (n x k): the k x k factor T. */
#define QORV_CL_PARAMS_larft(T)                                                                              \
  QORV_CL_FRAME, QORV_DIRECT direct, QORV_STOREV storev, int64_t n, int64_t k, cl_mem v, int64_t v_off,       \
      int64_t ldv, cl_mem tau, int64_t tau_off, cl_mem t, int64_t t_off, int64_t ldt
#define QORV_CL_ARGS_larft QORV_CL_FRAME_ARGS, direct, storev, n, k, v, v_off, ldv, tau, tau_off, t, t_off, ldt
/* LAPACK larfb for column-wise V: C := H C, H^H C, C H or C H^H. The driver overwrites work. */
#define QORV_CL_PARAMS_larfb(T)                                                                              \
  QORV_CL_FRAME, QORV_SIDE side, QORV_TRANSPOSE trans, QORV_DIRECT direct, QORV_STOREV storev, int64_t m,     \
      int64_t n, int64_t k, cl_mem v, int64_t v_off, int64_t ldv, cl_mem t, int64_t t_off, int64_t ldt,       \
      cl_mem c, int64_t c_off, int64_t ldc, cl_mem work, int64_t work_off, int64_t ldwork
#define QORV_CL_ARGS_larfb \
  QORV_CL_FRAME_ARGS, side, trans, direct, storev, m, n, k, v, v_off, ldv, t, t_off, ldt, c, c_off, ldc, work, \
      work_off, ldwork
/* C := alpha op(A) op(B) + beta C. */
#define QORV_CL_PARAMS_gemm(T)                                                                                \
  QORV_CL_FRAME, QORV_TRANSPOSE transa, QORV_TRANSPOSE transb, int64_t m, int64_t n, int64_t k, T alpha,       \
      cl_mem a, int64_t a_off, int64_t lda, cl_mem b, int64_t b_off, int64_t ldb, T beta, cl_mem c,             \
      int64_t c_off, int64_t ldc
#define QORV_CL_ARGS_gemm \
  QORV_CL_FRAME_ARGS, transa, transb, m, n, k, alpha, a, a_off, lda, b, b_off, ldb, beta, c, c_off, ldc
/* B := alpha op(A) B, alpha B op(A) (trmm) or the solves with op(A) (trsm). */
#define QORV_CL_PARAMS_trmm(T)                                                                               \
  QORV_CL_FRAME, QORV_SIDE side, QORV_UPLO uplo, QORV_TRANSPOSE transa, QORV_DIAG diag, int64_t m, int64_t n, \
      T alpha, cl_mem a, int64_t a_off, int64_t lda, cl_mem b, int64_t b_off, int64_t ldb
#define QORV_CL_ARGS_trmm \
  QORV_CL_FRAME_ARGS, side, uplo, transa, diag, m, n, alpha, a, a_off, lda, b, b_off, ldb
#define QORV_CL_PARAMS_trsm(T) QORV_CL_PARAMS_trmm(T)
#define QORV_CL_ARGS_trsm QORV_CL_ARGS_trmm
/* The solve on each matrix of a strided batch; the batches start at the byte offsets. extra_arg is
 * accepted and not used. */
#define QORV_CL_PARAMS_trsm_batch_strided(T)                                                                  \
  QORV_CL_FRAME, QORV_SIDE side, QORV_UPLO uplo, QORV_TRANSPOSE transa, QORV_DIAG diag, int64_t m, int64_t n,  \
      T alpha, cl_mem a, int64_t a_off, int64_t lda, int64_t stride_a, cl_mem b, int64_t b_off, int64_t ldb,   \
      int64_t stride_b, int64_t batch_size, int64_t extra_arg
#define QORV_CL_ARGS_trsm_batch_strided                                                                    \
  QORV_CL_FRAME_ARGS, side, uplo, transa, diag, m, n, alpha, a, a_off, lda, stride_a, b, b_off, ldb, stride_b, \
      batch_size, extra_arg
/* The element at byte v_out_off := v_in. */
#define QORV_CL_PARAMS_set_fp(T) QORV_CL_FRAME, T v_in, cl_mem v_out, int64_t v_out_off
#define QORV_CL_ARGS_set_fp QORV_CL_FRAME_ARGS, v_in, v_out, v_out_off

/* The families with a precision letter, and their element types. */
#define QORV_CL_FAMILIES(X)                                                                             \
  X(lacpy_all) X(trans) X(lacpy_batch_strided) X(laset) X(laxpy) X(laxpy_trans)                         \
  X(set_identity_batch_strided) X(laswp_batch_strided) X(geqr2) X(larft) X(larfb) X(gemm) X(trmm) X(trsm) \
  X(trsm_batch_strided) X(set_fp)
#define QORV_CL_DECLARE_ONE(p, T, k) void qorv_lapack_internal_##p##k(QORV_CL_PARAMS_##k(T));
#define QORV_CL_DECLARE_S(k) QORV_CL_DECLARE_ONE(s, float, k)
#define QORV_CL_DECLARE_D(k) QORV_CL_DECLARE_ONE(d, double, k)
#define QORV_CL_DECLARE_C(k) QORV_CL_DECLARE_ONE(c, qorv_cl_complex8, k)
#define QORV_CL_DECLARE_Z(k) QORV_CL_DECLARE_ONE(z, qorv_cl_complex16, k)
QORV_CL_FAMILIES(QORV_CL_DECLARE_S)
QORV_CL_FAMILIES(QORV_CL_DECLARE_D)
QORV_CL_FAMILIES(QORV_CL_DECLARE_C)
QORV_CL_FAMILIES(QORV_CL_DECLARE_Z)
#undef QORV_CL_DECLARE_S
#undef QORV_CL_DECLARE_D
#undef QORV_CL_DECLARE_C
#undef QORV_CL_DECLARE_Z
#undef QORV_CL_DECLARE_ONE

/* lp64[i] := (int32) ilp64[i] (a plain cast: no saturation), i < n. */
#define QORV_CL_PARAMS_ilp64_to_lp64 \
  QORV_CL_FRAME, int64_t n, cl_mem ilp64, int64_t ilp64_off, cl_mem lp64, int64_t lp64_off
#define QORV_CL_ARGS_ilp64_to_lp64 QORV_CL_FRAME_ARGS, n, ilp64, ilp64_off, lp64, lp64_off
/* ilp64[i] := lp64[i], sign-extended, i < n. */
#define QORV_CL_PARAMS_lp64_to_ilp64 \
  QORV_CL_FRAME, int64_t n, cl_mem lp64, int64_t lp64_off, cl_mem ilp64, int64_t ilp64_off
#define QORV_CL_ARGS_lp64_to_ilp64 QORV_CL_FRAME_ARGS, n, lp64, lp64_off, ilp64, ilp64_off
/* The 64-bit integer at byte n_out_off := n_in. */
#define QORV_CL_PARAMS_set_integer QORV_CL_FRAME, int64_t n_in, cl_mem n_out, int64_t n_out_off
#define QORV_CL_ARGS_set_integer QORV_CL_FRAME_ARGS, n_in, n_out, n_out_off
/* irange[i] := istart + i * istep, i < n. */
#define QORV_CL_PARAMS_set_range \
  QORV_CL_FRAME, int64_t n, cl_mem irange, int64_t irange_off, int64_t istart, int64_t istep
#define QORV_CL_ARGS_set_range QORV_CL_FRAME_ARGS, n, irange, irange_off, istart, istep
void qorv_lapack_internal_ilp64_to_lp64(QORV_CL_FRAME, int64_t n, cl_mem ilp64, int64_t ilp64_off, cl_mem lp64,
                                        int64_t lp64_off);
void qorv_lapack_internal_lp64_to_ilp64(QORV_CL_FRAME, int64_t n, cl_mem lp64, int64_t lp64_off, cl_mem ilp64,
                                        int64_t ilp64_off);
void qorv_lapack_internal_set_integer(QORV_CL_FRAME, int64_t n_in, cl_mem n_out, int64_t n_out_off);
void qorv_lapack_internal_set_range(QORV_CL_FRAME, int64_t n, cl_mem irange, int64_t irange_off, int64_t istart,
                                    int64_t istep);

#ifdef __cplusplus
}
#endif

#endif
