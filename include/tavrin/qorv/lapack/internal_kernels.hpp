// The library's OpenCL C kernels on SYCL queues: small auxiliary kernels, the QR panel building
// blocks and the integer kernels, each for SYCL buffers and for USM pointers. The auxiliary and QR
// entries exist for float, double, std::complex<float> and std::complex<double> (letters s, d, c, z):
//
//   <p>lacpy_all                  B := A (m x n)
//   <p>lacpy_batch_strided        B_i := A_i for each of batch_size matrices at the strides
//   <p>laset                      A := alpha everywhere, then A(j, j) := beta; uplo is not read
//   <p>laswp_batch_strided        LAPACK row interchanges (rows k1..k2, 1-based pivots indexed by the
//                                 absolute row; incx > 0 forward, < 0 backward, 0 none) on each matrix;
//                                 a pivot below 1 or above lda is skipped (see Pivots below)
//   <p>laswp_batch_strided_dvec   (USM only) the same as a SYCL kernel of four columns per work-item
//                                 (incx 0 runs backward); the USM interchanges take it on code 6
//   <p>laxpy                      B := B + alpha * A (m x n)
//   <p>laxpy_trans                B := B + alpha * A^H (B m x n, A n x m; A^T for the real types)
//   <p>set_fp                     one element := v_in
//   <p>set_identity_batch_strided each n x n matrix := I (its offset a_off counts ELEMENTS)
//   <p>trans                      B := A^H (B m x n, A n x m)
//   <p>geqr2                      unblocked Householder QR of an m x n panel (R, the vectors, tau)
//   <p>larft                      triangular factor T of k reflectors of order n (forward: upper)
//   <p>larfb                      C := H C, H^H C, C H or C H^H with H = I - V T V^H
// and, for 64-bit (`std::int64_t`) and 32-bit (`int`) integers, ilp64_to_lp64 and lp64_to_ilp64
// (plain narrowing and sign extension of n entries), set_integer (one entry) and set_range
// (entry i := istart + i * istep for i < n).
//
// Arguments: the queue, the events to follow (deps), where the event of the work goes (out, may be
// null), then the kernel's arguments. Matrices are column major; every array is followed by its
// offset in BYTES from the start of the buffer or pointer (the kernels round it down to a whole
// element), a matrix then by its leading dimension and a batch by its stride, both in elements.
// Options are the C enumerations of <qorv_blas_enums.h> and <tavrin/qorv/lapack/internal_cl.h>.
//
// Work and events: every entry submits its work and returns without waiting, except the "reverse"
// variants, which return once the results are back. USM entries start after every event of deps;
// buffer entries do not use deps and are ordered by the runtime's tracking of their buffers. *out
// receives the event of the last command (for a "reverse" USM call an already complete event).
//
// Variants: each entry (precision and memory model apart) reads QORV_LAPACK_<P><KERNEL>_VARIANT
// (P = S, D, C, Z; no letter for the integer kernels) once, on its first call. The auxiliary and
// integer kernels have one variant, "cl_kernel". geqr2 and larft: "cl_kernel" (default) or
// "reverse" (the host LAPACK on host copies); larfb: "driver" (default: a chain of trans or
// lacpy_all, the GPU BLAS's triangular and general products and laxpy_trans or laxpy) or "reverse".
// A value names a variant only when it equals the name whole. The row interchanges decide on every
// call: the sub-group kernel for ranges of at most 128 rows on buffers away from architecture code
// 6, the plain kernel otherwise, the SYCL kernel above for USM on code 6; the value "cl_kernel" or
// "cl_kernel_opt" picks the plain or the sub-group kernel (the plain one for ranges it cannot cache).
//
// Errors: before submitting anything every entry refuses, as tavrin::qorv::lapack::invalid_argument
// naming the parameter by its position (the queue is 1): negative offsets, leading dimensions below
// the rows they address, negative sizes of geqr2, larft and larfb, k above the order of the
// reflectors, negative strides, a null USM pointer or a buffer too short for the elements the call
// addresses. A row interchange range with k1 < 1 is refused likewise. A negative size or count of
// every other entry (m and n, n, batch_size or batch) has no launch range: it raises the runtime's
// sycl::exception (errc::nd_range), also before anything is submitted, so that no kernel sees it.
// A geqr2 "reverse" call with lda < max(1, m) stores the host routine's info -4 and copies nothing
// of A or tau. Rowwise reflectors (QORV_ROWWISE) are served by the "reverse" variants; the kernel
// and driver variants refuse them with tavrin::qorv::unimplemented.
// A kernel that cannot be built raises sycl::exception (errc::build) with the compiler's log; a
// launch past 2^31 - 1 work-items raises the runtime's sycl::exception (errc::nd_range). Empty
// operations are submitted all the same and change nothing.
//
// Pivots: the row interchanges read them on the device and do not check them on the host. A pivot
// that names no row of the matrix, below 1 or above lda (the only row count the call is given), is
// skipped on every route: that interchange leaves every column unchanged, the others of the call are
// made as usual, and nothing outside the matrices is read or written for it; nothing reports it. A
// pivot between the matrix's own rows and lda names a row of the column's leading-dimension padding,
// which is exchanged like any other row, so the operand must then hold that row.
#pragma once

#include <complex>
#include <cstdint>
#include <vector>

#include <sycl/sycl.hpp>

#include <tavrin/qorv/lapack/internal_blas.hpp>
#include <tavrin/qorv/lapack/internal_cl.h>

#define QORV_LAUNCH_FRAME sycl::queue &queue, const std::vector<sycl::event>&deps, sycl::event *out

// Parameter lists; MODEL is QORV_LAPACK_INTERNAL_BUF or QORV_LAPACK_INTERNAL_USM.
#define QORV_LAUNCH_PARAMS_lacpy_all(T, MODEL)                                                            \
  (QORV_LAUNCH_FRAME, std::int64_t m, std::int64_t n, MODEL(T) a, std::int64_t a_off, std::int64_t lda, \
   MODEL(T) b, std::int64_t b_off, std::int64_t ldb)
#define QORV_LAUNCH_PARAMS_trans(T, MODEL) QORV_LAUNCH_PARAMS_lacpy_all(T, MODEL)
#define QORV_LAUNCH_PARAMS_lacpy_batch_strided(T, MODEL)                                                    \
  (QORV_LAUNCH_FRAME, std::int64_t m, std::int64_t n, MODEL(T) a, std::int64_t a_off, std::int64_t lda,   \
   std::int64_t stride_a, MODEL(T) b, std::int64_t b_off, std::int64_t ldb, std::int64_t stride_b,        \
   std::int64_t batch_size)
#define QORV_LAUNCH_PARAMS_laset(T, MODEL)                                                               \
  (QORV_LAUNCH_FRAME, QORV_UPLO uplo, std::int64_t m, std::int64_t n, T alpha, T beta, MODEL(T) a,     \
   std::int64_t a_off, std::int64_t lda)
#define QORV_LAUNCH_PARAMS_laswp_batch_strided(T, MODEL)                                                    \
  (QORV_LAUNCH_FRAME, std::int64_t n, MODEL(T) a, std::int64_t a_off, std::int64_t lda,                   \
   std::int64_t stride_a, std::int64_t k1, std::int64_t k2, MODEL(std::int64_t) ipiv, std::int64_t ipiv_off, \
   std::int64_t stride_ipiv, std::int64_t incx, std::int64_t batch)
#define QORV_LAUNCH_PARAMS_laxpy(T, MODEL)                                                                 \
  (QORV_LAUNCH_FRAME, std::int64_t m, std::int64_t n, T alpha, MODEL(T) a, std::int64_t a_off,           \
   std::int64_t lda, MODEL(T) b, std::int64_t b_off, std::int64_t ldb)
#define QORV_LAUNCH_PARAMS_laxpy_trans(T, MODEL) QORV_LAUNCH_PARAMS_laxpy(T, MODEL)
#define QORV_LAUNCH_PARAMS_set_fp(T, MODEL) (QORV_LAUNCH_FRAME, T v_in, MODEL(T) v_out, std::int64_t v_out_off)
#define QORV_LAUNCH_PARAMS_set_identity_batch_strided(T, MODEL)                                      \
  (QORV_LAUNCH_FRAME, std::int64_t n, MODEL(T) a, std::int64_t a_off, std::int64_t lda,            \
   std::int64_t stride_a, std::int64_t batch_size)
#define QORV_LAUNCH_PARAMS_geqr2(T, MODEL)                                                                 \
  (QORV_LAUNCH_FRAME, std::int64_t m, std::int64_t n, MODEL(T) a, std::int64_t a_off, std::int64_t lda,  \
   MODEL(T) tau, std::int64_t tau_off, MODEL(T) work, std::int64_t work_off, MODEL(std::int64_t) info,  \
   std::int64_t info_off)
#define QORV_LAUNCH_PARAMS_larft(T, MODEL)                                                                      \
  (QORV_LAUNCH_FRAME, QORV_DIRECT direct, QORV_STOREV storev, std::int64_t n, std::int64_t k, MODEL(T) v,     \
   std::int64_t v_off, std::int64_t ldv, MODEL(T) tau, std::int64_t tau_off, MODEL(T) t, std::int64_t t_off, \
   std::int64_t ldt)
#define QORV_LAUNCH_PARAMS_larfb(T, MODEL)                                                                   \
  (QORV_LAUNCH_FRAME, QORV_SIDE side, QORV_TRANSPOSE trans, QORV_DIRECT direct, QORV_STOREV storev,        \
   std::int64_t m, std::int64_t n, std::int64_t k, MODEL(T) v, std::int64_t v_off, std::int64_t ldv,        \
   MODEL(T) t, std::int64_t t_off, std::int64_t ldt, MODEL(T) c, std::int64_t c_off, std::int64_t ldc,     \
   MODEL(T) work, std::int64_t work_off, std::int64_t ldwork)

#define QORV_LAUNCH_PARAMS_ilp64_to_lp64(MODEL)                                                       \
  (QORV_LAUNCH_FRAME, std::int64_t n, MODEL(std::int64_t) ilp64, std::int64_t ilp64_off, MODEL(int) lp64, \
   std::int64_t lp64_off)
#define QORV_LAUNCH_PARAMS_lp64_to_ilp64(MODEL)                                                    \
  (QORV_LAUNCH_FRAME, std::int64_t n, MODEL(int) lp64, std::int64_t lp64_off, MODEL(std::int64_t) ilp64, \
   std::int64_t ilp64_off)
#define QORV_LAUNCH_PARAMS_set_integer(MODEL) \
  (QORV_LAUNCH_FRAME, std::int64_t n_in, MODEL(std::int64_t) n_out, std::int64_t n_out_off)
#define QORV_LAUNCH_PARAMS_set_range(MODEL)                                                          \
  (QORV_LAUNCH_FRAME, std::int64_t n, MODEL(std::int64_t) irange, std::int64_t irange_off, std::int64_t istart, \
   std::int64_t istep)

namespace tavrin::qorv::lapack::internal {

#define QORV_LAUNCH_DECLARE(p, T, MODEL)                                                                               \
  void p##lacpy_all(QORV_LAUNCH_FRAME, std::int64_t m, std::int64_t n, MODEL(T) a, std::int64_t a_off,                 \
                    std::int64_t lda, MODEL(T) b, std::int64_t b_off, std::int64_t ldb);                               \
  void p##lacpy_batch_strided(QORV_LAUNCH_FRAME, std::int64_t m, std::int64_t n, MODEL(T) a, std::int64_t a_off,       \
                              std::int64_t lda, std::int64_t stride_a, MODEL(T) b, std::int64_t b_off,                 \
                              std::int64_t ldb, std::int64_t stride_b, std::int64_t batch_size);                       \
  void p##laset(QORV_LAUNCH_FRAME, QORV_UPLO uplo, std::int64_t m, std::int64_t n, T alpha, T beta, MODEL(T) a,        \
                std::int64_t a_off, std::int64_t lda);                                                                 \
  void p##laswp_batch_strided(QORV_LAUNCH_FRAME, std::int64_t n, MODEL(T) a, std::int64_t a_off, std::int64_t lda,     \
                              std::int64_t stride_a, std::int64_t k1, std::int64_t k2, MODEL(std::int64_t) ipiv,       \
                              std::int64_t ipiv_off, std::int64_t stride_ipiv, std::int64_t incx, std::int64_t batch); \
  void p##laxpy(QORV_LAUNCH_FRAME, std::int64_t m, std::int64_t n, T alpha, MODEL(T) a, std::int64_t a_off,            \
                std::int64_t lda, MODEL(T) b, std::int64_t b_off, std::int64_t ldb);                                   \
  void p##laxpy_trans(QORV_LAUNCH_FRAME, std::int64_t m, std::int64_t n, T alpha, MODEL(T) a, std::int64_t a_off,      \
                      std::int64_t lda, MODEL(T) b, std::int64_t b_off, std::int64_t ldb);                             \
  void p##set_fp(QORV_LAUNCH_FRAME, T v_in, MODEL(T) v_out, std::int64_t v_out_off);                                   \
  void p##set_identity_batch_strided(QORV_LAUNCH_FRAME, std::int64_t n, MODEL(T) a, std::int64_t a_off,                \
                                     std::int64_t lda, std::int64_t stride_a, std::int64_t batch_size);                \
  void p##trans(QORV_LAUNCH_FRAME, std::int64_t m, std::int64_t n, MODEL(T) a, std::int64_t a_off, std::int64_t lda,   \
                MODEL(T) b, std::int64_t b_off, std::int64_t ldb);                                                     \
  void p##geqr2(QORV_LAUNCH_FRAME, std::int64_t m, std::int64_t n, MODEL(T) a, std::int64_t a_off, std::int64_t lda,   \
                MODEL(T) tau, std::int64_t tau_off, MODEL(T) work, std::int64_t work_off, MODEL(std::int64_t) info,    \
                std::int64_t info_off);                                                                                \
  void p##larft(QORV_LAUNCH_FRAME, QORV_DIRECT direct, QORV_STOREV storev, std::int64_t n, std::int64_t k, MODEL(T) v, \
                std::int64_t v_off, std::int64_t ldv, MODEL(T) tau, std::int64_t tau_off, MODEL(T) t,                  \
                std::int64_t t_off, std::int64_t ldt);                                                                 \
  void p##larfb(QORV_LAUNCH_FRAME, QORV_SIDE side, QORV_TRANSPOSE trans, QORV_DIRECT direct, QORV_STOREV storev,       \
                std::int64_t m, std::int64_t n, std::int64_t k, MODEL(T) v, std::int64_t v_off, std::int64_t ldv,      \
                MODEL(T) t, std::int64_t t_off, std::int64_t ldt, MODEL(T) c, std::int64_t c_off, std::int64_t ldc,    \
                MODEL(T) work, std::int64_t work_off, std::int64_t ldwork);
#define QORV_LAUNCH_DECLARE_BOTH(p, T)                                                                           \
  QORV_LAUNCH_DECLARE(p, T, QORV_LAPACK_INTERNAL_BUF)                                                            \
  QORV_LAUNCH_DECLARE(p, T, QORV_LAPACK_INTERNAL_USM)                                                            \
  void p##laswp_batch_strided_dvec(QORV_LAUNCH_FRAME, std::int64_t n, QORV_LAPACK_INTERNAL_USM(T) a,             \
                                   std::int64_t a_off, std::int64_t lda, std::int64_t stride_a, std::int64_t k1, \
                                   std::int64_t k2, QORV_LAPACK_INTERNAL_USM(std::int64_t) ipiv,                 \
                                   std::int64_t ipiv_off, std::int64_t stride_ipiv, std::int64_t incx,           \
                                   std::int64_t batch);
QORV_LAUNCH_DECLARE_BOTH(s, float)
QORV_LAUNCH_DECLARE_BOTH(d, double)
QORV_LAUNCH_DECLARE_BOTH(c, std::complex<float>)
QORV_LAUNCH_DECLARE_BOTH(z, std::complex<double>)
#undef QORV_LAUNCH_DECLARE_BOTH
#undef QORV_LAUNCH_DECLARE

#define QORV_LAUNCH_DECLARE_INTEGER(MODEL)                                                                   \
  void ilp64_to_lp64(QORV_LAUNCH_FRAME, std::int64_t n, MODEL(std::int64_t) ilp64, std::int64_t ilp64_off,   \
                     MODEL(int) lp64, std::int64_t lp64_off);                                                \
  void lp64_to_ilp64(QORV_LAUNCH_FRAME, std::int64_t n, MODEL(int) lp64, std::int64_t lp64_off,              \
                     MODEL(std::int64_t) ilp64, std::int64_t ilp64_off);                                     \
  void set_integer(QORV_LAUNCH_FRAME, std::int64_t n_in, MODEL(std::int64_t) n_out, std::int64_t n_out_off); \
  void set_range(QORV_LAUNCH_FRAME, std::int64_t n, MODEL(std::int64_t) irange, std::int64_t irange_off,     \
                 std::int64_t istart, std::int64_t istep);
QORV_LAUNCH_DECLARE_INTEGER(QORV_LAPACK_INTERNAL_BUF)
QORV_LAUNCH_DECLARE_INTEGER(QORV_LAPACK_INTERNAL_USM)
#undef QORV_LAUNCH_DECLARE_INTEGER

}  // namespace tavrin::qorv::lapack::internal
