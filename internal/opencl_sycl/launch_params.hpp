// The parameter lists of the SYCL launchers of the OpenCL C kernels (QORV_LAUNCH_PARAMS_<kernel>, over
// the element type T for the families with a precision letter and over the memory model MODEL) and the
// argument lists that forward them (QORV_LAUNCH_ARGS_<kernel>), for the templates of entries.hpp and the
// definitions' QORV_LAUNCH_ENTRY lines. <tavrin/qorv/lapack/internal_kernels.hpp> spells each overload
// out and comes first here: the entries are defined by their qualified names, so a list that drifts
// from its declaration does not compile.
#pragma once

#include <cstdint>
#include <vector>

#include <qorv/entry_models.hpp>
#include <sycl/sycl.hpp>
#include <tavrin/qorv/lapack/internal_kernels.hpp>

// Leading parameters shared by the lists below. It has no parentheses, so it can open a longer
// list. The argument checks number parameters from queue as 1, so the first kernel parameter is
// number 4; adding one here would shift the positions those checks report.
#define QORV_LAUNCH_FRAME sycl::queue &queue, const std::vector<sycl::event>&deps, sycl::event *out

// Parameter lists; MODEL is QORV_LAPACK_INTERNAL_BUF or QORV_LAPACK_INTERNAL_USM
// (<qorv/entry_models.hpp>) or the launchers' QORV_LAUNCH_ARRAY.
#define QORV_LAUNCH_PARAMS_lacpy_all(T, MODEL)                                                            \
  (QORV_LAUNCH_FRAME, std::int64_t m, std::int64_t n, MODEL(T) a, std::int64_t a_off, std::int64_t lda, \
   MODEL(T) b, std::int64_t b_off, std::int64_t ldb)
// Same types in the same order as the copy, so an edit to lacpy_all changes this list as well.
#define QORV_LAUNCH_PARAMS_trans(T, MODEL) QORV_LAUNCH_PARAMS_lacpy_all(T, MODEL)
// Each stride comes after the leading dimension of its own matrix, and the batch count closes the
// list.
#define QORV_LAUNCH_PARAMS_lacpy_batch_strided(T, MODEL)                                                    \
  (QORV_LAUNCH_FRAME, std::int64_t m, std::int64_t n, MODEL(T) a, std::int64_t a_off, std::int64_t lda,   \
   std::int64_t stride_a, MODEL(T) b, std::int64_t b_off, std::int64_t ldb, std::int64_t stride_b,        \
   std::int64_t batch_size)
// T is pasted in as a macro argument: std::complex<double> works because it holds no comma.
#define QORV_LAUNCH_PARAMS_laset(T, MODEL)                                                               \
  (QORV_LAUNCH_FRAME, QORV_UPLO uplo, std::int64_t m, std::int64_t n, T alpha, T beta, MODEL(T) a,     \
   std::int64_t a_off, std::int64_t lda)
// ipiv is MODEL(std::int64_t) for any T. The count is called batch here, not batch_size, and the
// argument list has to use that same name.
#define QORV_LAUNCH_PARAMS_laswp_batch_strided(T, MODEL)                                                    \
  (QORV_LAUNCH_FRAME, std::int64_t n, MODEL(T) a, std::int64_t a_off, std::int64_t lda,                   \
   std::int64_t stride_a, std::int64_t k1, std::int64_t k2, MODEL(std::int64_t) ipiv, std::int64_t ipiv_off, \
   std::int64_t stride_ipiv, std::int64_t incx, std::int64_t batch)
#define QORV_LAUNCH_PARAMS_laxpy(T, MODEL)                                                                 \
  (QORV_LAUNCH_FRAME, std::int64_t m, std::int64_t n, T alpha, MODEL(T) a, std::int64_t a_off,           \
   std::int64_t lda, MODEL(T) b, std::int64_t b_off, std::int64_t ldb)
#define QORV_LAUNCH_PARAMS_laxpy_trans(T, MODEL) QORV_LAUNCH_PARAMS_laxpy(T, MODEL)
// v_in is a host value passed by copy; only the destination follows MODEL.
#define QORV_LAUNCH_PARAMS_set_fp(T, MODEL) (QORV_LAUNCH_FRAME, T v_in, MODEL(T) v_out, std::int64_t v_out_off)
#define QORV_LAUNCH_PARAMS_set_identity_batch_strided(T, MODEL)                                      \
  (QORV_LAUNCH_FRAME, std::int64_t n, MODEL(T) a, std::int64_t a_off, std::int64_t lda,            \
   std::int64_t stride_a, std::int64_t batch_size)
// Arrays are followed directly by their offsets, because the array check reports a bad offset at
// the array's position plus 1. Here a is 6 and a_off 7, and info is 13 and info_off 14.
#define QORV_LAUNCH_PARAMS_geqr2(T, MODEL)                                                                 \
  (QORV_LAUNCH_FRAME, std::int64_t m, std::int64_t n, MODEL(T) a, std::int64_t a_off, std::int64_t lda,  \
   MODEL(T) tau, std::int64_t tau_off, MODEL(T) work, std::int64_t work_off, MODEL(std::int64_t) info,  \
   std::int64_t info_off)
#define QORV_LAUNCH_PARAMS_larft(T, MODEL)                                                                      \
  (QORV_LAUNCH_FRAME, QORV_DIRECT direct, QORV_STOREV storev, std::int64_t n, std::int64_t k, MODEL(T) v,     \
   std::int64_t v_off, std::int64_t ldv, MODEL(T) tau, std::int64_t tau_off, MODEL(T) t, std::int64_t t_off, \
   std::int64_t ldt)
// Unlike geqr2, work is a matrix here and has a leading dimension, ldwork, as parameter 22.
#define QORV_LAUNCH_PARAMS_larfb(T, MODEL)                                                                   \
  (QORV_LAUNCH_FRAME, QORV_SIDE side, QORV_TRANSPOSE trans, QORV_DIRECT direct, QORV_STOREV storev,        \
   std::int64_t m, std::int64_t n, std::int64_t k, MODEL(T) v, std::int64_t v_off, std::int64_t ldv,        \
   MODEL(T) t, std::int64_t t_off, std::int64_t ldt, MODEL(T) c, std::int64_t c_off, std::int64_t ldc,     \
   MODEL(T) work, std::int64_t work_off, std::int64_t ldwork)

// The integer kernels from here on have fixed element types, so these macros take MODEL without T.
#define QORV_LAUNCH_PARAMS_ilp64_to_lp64(MODEL)                                                       \
  (QORV_LAUNCH_FRAME, std::int64_t n, MODEL(std::int64_t) ilp64, std::int64_t ilp64_off, MODEL(int) lp64, \
   std::int64_t lp64_off)
// Source before destination, as in the opposite conversion, so the arrays trade places and this
// cannot be an alias of it.
#define QORV_LAUNCH_PARAMS_lp64_to_ilp64(MODEL)                                                    \
  (QORV_LAUNCH_FRAME, std::int64_t n, MODEL(int) lp64, std::int64_t lp64_off, MODEL(std::int64_t) ilp64, \
   std::int64_t ilp64_off)
#define QORV_LAUNCH_PARAMS_set_integer(MODEL) \
  (QORV_LAUNCH_FRAME, std::int64_t n_in, MODEL(std::int64_t) n_out, std::int64_t n_out_off)
// istart and istep are values of the same type, so a swap would go unnoticed by the compiler.
#define QORV_LAUNCH_PARAMS_set_range(MODEL)                                                          \
  (QORV_LAUNCH_FRAME, std::int64_t n, MODEL(std::int64_t) irange, std::int64_t irange_off, std::int64_t istart, \
   std::int64_t istep)

// The argument lists that forward them.
#define QORV_LAUNCH_ARGS_lacpy_all queue, deps, out, m, n, a, a_off, lda, b, b_off, ldb
// Has to stay an alias as long as the parameter list of trans is one.
#define QORV_LAUNCH_ARGS_trans QORV_LAUNCH_ARGS_lacpy_all
#define QORV_LAUNCH_ARGS_lacpy_batch_strided queue, deps, out, m, n, a, a_off, lda, stride_a, b, b_off, ldb, stride_b, batch_size
#define QORV_LAUNCH_ARGS_laset queue, deps, out, uplo, m, n, alpha, beta, a, a_off, lda
// Arguments are forwarded by name, so the spelling must match the parameter list exactly, batch
// included.
#define QORV_LAUNCH_ARGS_laswp_batch_strided \
  queue, deps, out, n, a, a_off, lda, stride_a, k1, k2, ipiv, ipiv_off, stride_ipiv, incx, batch
#define QORV_LAUNCH_ARGS_laxpy queue, deps, out, m, n, alpha, a, a_off, lda, b, b_off, ldb
#define QORV_LAUNCH_ARGS_laxpy_trans QORV_LAUNCH_ARGS_laxpy
#define QORV_LAUNCH_ARGS_set_fp queue, deps, out, v_in, v_out, v_out_off
#define QORV_LAUNCH_ARGS_set_identity_batch_strided queue, deps, out, n, a, a_off, lda, stride_a, batch_size
#define QORV_LAUNCH_ARGS_geqr2 queue, deps, out, m, n, a, a_off, lda, tau, tau_off, work, work_off, info, info_off
#define QORV_LAUNCH_ARGS_larft queue, deps, out, direct, storev, n, k, v, v_off, ldv, tau, tau_off, t, t_off, ldt
// Expands to bare commas without parentheses; the user of the macro supplies the call around it.
#define QORV_LAUNCH_ARGS_larfb                                                                                  \
  queue, deps, out, side, trans, direct, storev, m, n, k, v, v_off, ldv, t, t_off, ldt, c, c_off, ldc, work, \
      work_off, ldwork
#define QORV_LAUNCH_ARGS_ilp64_to_lp64 queue, deps, out, n, ilp64, ilp64_off, lp64, lp64_off
// Swapping the two arrays here would fail to compile, since their element types differ.
#define QORV_LAUNCH_ARGS_lp64_to_ilp64 queue, deps, out, n, lp64, lp64_off, ilp64, ilp64_off
#define QORV_LAUNCH_ARGS_set_integer queue, deps, out, n_in, n_out, n_out_off
#define QORV_LAUNCH_ARGS_set_range queue, deps, out, n, irange, irange_off, istart, istep
