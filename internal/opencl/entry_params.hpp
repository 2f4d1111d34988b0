// The parameter lists of the raw-OpenCL entries and the argument lists that forward them, one pair
// per family (QORV_CL_PARAMS_<kernel>, over the element type T for the families with a precision
// letter, and QORV_CL_ARGS_<kernel>), for the templates of entries.hpp and the definitions'
// QORV_CL_ENTRY lines. The public header internal_cl.h spells each prototype out, and comes first
// here: a list that drifts from its prototype makes a conflicting declaration of a C function.
#pragma once

#include <tavrin/qorv/lapack/internal_cl.h>

// The frame opens every parameter list below, directly or through an alias, so an entry's queue,
// wait list and event come first. It expands to four parameters with bare commas: a macro that
// receives it as one argument and hands it on to another function-like macro will see it split
// into four.
#define QORV_CL_FRAME cl_command_queue queue, cl_uint num_events, const cl_event *wait_list, cl_event *event
// The same four names in the same order as the frame. These are plain identifiers looked up where
// the macro is used, so an argument list works only inside a function whose parameters came from
// the matching list, or which declares the same names.
#define QORV_CL_FRAME_ARGS queue, num_events, wait_list, event
// T does not appear in this expansion. It is taken so that a family with a precision letter is
// invoked the same way whether or not it passes a scalar by value.
#define QORV_CL_PARAMS_lacpy_all(T) \
  QORV_CL_FRAME, int64_t m, int64_t n, cl_mem a, int64_t a_off, int64_t lda, cl_mem b, int64_t b_off, int64_t ldb
#define QORV_CL_ARGS_lacpy_all QORV_CL_FRAME_ARGS, m, n, a, a_off, lda, b, b_off, ldb
// An alias, so a change to the lacpy_all list changes trans as well. If the two prototypes ever
// differ, trans needs a pair of its own.
#define QORV_CL_PARAMS_trans(T) QORV_CL_PARAMS_lacpy_all(T)
#define QORV_CL_ARGS_trans QORV_CL_ARGS_lacpy_all
// The stride of a matrix follows its leading dimension and the batch count closes the list.
#define QORV_CL_PARAMS_lacpy_batch_strided(T)                                                              \
  QORV_CL_FRAME, int64_t m, int64_t n, cl_mem a, int64_t a_off, int64_t lda, int64_t stride_a, cl_mem b, \
      int64_t b_off, int64_t ldb, int64_t stride_b, int64_t batch_size
#define QORV_CL_ARGS_lacpy_batch_strided \
  QORV_CL_FRAME_ARGS, m, n, a, a_off, lda, stride_a, b, b_off, ldb, stride_b, batch_size
// Here T matters: alpha and beta travel by value, so T = float gives "float alpha, float beta" and
// must be the scalar type of that precision's prototype.
#define QORV_CL_PARAMS_laset(T) \
  QORV_CL_FRAME, QORV_UPLO uplo, int64_t m, int64_t n, T alpha, T beta, cl_mem a, int64_t a_off, int64_t lda
#define QORV_CL_ARGS_laset QORV_CL_FRAME_ARGS, uplo, m, n, alpha, beta, a, a_off, lda
#define QORV_CL_PARAMS_laxpy(T)                                                                            \
  QORV_CL_FRAME, int64_t m, int64_t n, T alpha, cl_mem a, int64_t a_off, int64_t lda, cl_mem b, int64_t b_off, \
      int64_t ldb
#define QORV_CL_ARGS_laxpy QORV_CL_FRAME_ARGS, m, n, alpha, a, a_off, lda, b, b_off, ldb
#define QORV_CL_PARAMS_laxpy_trans(T) QORV_CL_PARAMS_laxpy(T)
#define QORV_CL_ARGS_laxpy_trans QORV_CL_ARGS_laxpy
#define QORV_CL_PARAMS_set_identity_batch_strided(T) \
  QORV_CL_FRAME, int64_t n, cl_mem a, int64_t a_off, int64_t lda, int64_t stride_a, int64_t batch_size
#define QORV_CL_ARGS_set_identity_batch_strided QORV_CL_FRAME_ARGS, n, a, a_off, lda, stride_a, batch_size
// The count is named batch here, not batch_size, and the argument list has to use the same name.
// k1 and k2 share a type, so exchanging them would still compile.
#define QORV_CL_PARAMS_laswp_batch_strided(T)                                                              \
  QORV_CL_FRAME, int64_t n, cl_mem a, int64_t a_off, int64_t lda, int64_t stride_a, int64_t k1, int64_t k2, \
      cl_mem ipiv, int64_t ipiv_off, int64_t stride_ipiv, int64_t incx, int64_t batch
#define QORV_CL_ARGS_laswp_batch_strided \
  QORV_CL_FRAME_ARGS, n, a, a_off, lda, stride_a, k1, k2, ipiv, ipiv_off, stride_ipiv, incx, batch
// The buffers a, tau, work and info are all cl_mem, followed by int64_t offsets. A conflicting
// declaration shows only a difference in types, so two exchanged buffers would pass unnoticed;
// compare names and order with the prototype by hand.
#define QORV_CL_PARAMS_geqr2(T)                                                                           \
  QORV_CL_FRAME, int64_t m, int64_t n, cl_mem a, int64_t a_off, int64_t lda, cl_mem tau, int64_t tau_off, \
      cl_mem work, int64_t work_off, cl_mem info, int64_t info_off
#define QORV_CL_ARGS_geqr2 QORV_CL_FRAME_ARGS, m, n, a, a_off, lda, tau, tau_off, work, work_off, info, info_off
#define QORV_CL_PARAMS_larft(T)                                                                              \
  QORV_CL_FRAME, QORV_DIRECT direct, QORV_STOREV storev, int64_t n, int64_t k, cl_mem v, int64_t v_off,       \
      int64_t ldv, cl_mem tau, int64_t tau_off, cl_mem t, int64_t t_off, int64_t ldt
#define QORV_CL_ARGS_larft QORV_CL_FRAME_ARGS, direct, storev, n, k, v, v_off, ldv, tau, tau_off, t, t_off, ldt
// Unlike in geqr2, work carries a leading dimension after its offset.
#define QORV_CL_PARAMS_larfb(T)                                                                              \
  QORV_CL_FRAME, QORV_SIDE side, QORV_TRANSPOSE trans, QORV_DIRECT direct, QORV_STOREV storev, int64_t m,     \
      int64_t n, int64_t k, cl_mem v, int64_t v_off, int64_t ldv, cl_mem t, int64_t t_off, int64_t ldt,       \
      cl_mem c, int64_t c_off, int64_t ldc, cl_mem work, int64_t work_off, int64_t ldwork
#define QORV_CL_ARGS_larfb \
  QORV_CL_FRAME_ARGS, side, trans, direct, storev, m, n, k, v, v_off, ldv, t, t_off, ldt, c, c_off, ldc, work, \
      work_off, ldwork
// beta stands between the b and c groups, not beside alpha.
#define QORV_CL_PARAMS_gemm(T)                                                                                \
  QORV_CL_FRAME, QORV_TRANSPOSE transa, QORV_TRANSPOSE transb, int64_t m, int64_t n, int64_t k, T alpha,       \
      cl_mem a, int64_t a_off, int64_t lda, cl_mem b, int64_t b_off, int64_t ldb, T beta, cl_mem c,             \
      int64_t c_off, int64_t ldc
#define QORV_CL_ARGS_gemm \
  QORV_CL_FRAME_ARGS, transa, transb, m, n, k, alpha, a, a_off, lda, b, b_off, ldb, beta, c, c_off, ldc
// trsm shares this list through the aliases below.
#define QORV_CL_PARAMS_trmm(T)                                                                               \
  QORV_CL_FRAME, QORV_SIDE side, QORV_UPLO uplo, QORV_TRANSPOSE transa, QORV_DIAG diag, int64_t m, int64_t n, \
      T alpha, cl_mem a, int64_t a_off, int64_t lda, cl_mem b, int64_t b_off, int64_t ldb
#define QORV_CL_ARGS_trmm \
  QORV_CL_FRAME_ARGS, side, uplo, transa, diag, m, n, alpha, a, a_off, lda, b, b_off, ldb
#define QORV_CL_PARAMS_trsm(T) QORV_CL_PARAMS_trmm(T)
#define QORV_CL_ARGS_trsm QORV_CL_ARGS_trmm
// Written out rather than built on the trmm list, because the strides fall in the middle of it,
// after lda and ldb. extra_arg comes after the batch count.
#define QORV_CL_PARAMS_trsm_batch_strided(T)                                                                  \
  QORV_CL_FRAME, QORV_SIDE side, QORV_UPLO uplo, QORV_TRANSPOSE transa, QORV_DIAG diag, int64_t m, int64_t n,  \
      T alpha, cl_mem a, int64_t a_off, int64_t lda, int64_t stride_a, cl_mem b, int64_t b_off, int64_t ldb,   \
      int64_t stride_b, int64_t batch_size, int64_t extra_arg
#define QORV_CL_ARGS_trsm_batch_strided                                                                    \
  QORV_CL_FRAME_ARGS, side, uplo, transa, diag, m, n, alpha, a, a_off, lda, stride_a, b, b_off, ldb, stride_b, \
      batch_size, extra_arg
#define QORV_CL_PARAMS_set_fp(T) QORV_CL_FRAME, T v_in, cl_mem v_out, int64_t v_out_off
#define QORV_CL_ARGS_set_fp QORV_CL_FRAME_ARGS, v_in, v_out, v_out_off
// No precision letter, so this is a macro without a parameter: writing (T) after it would leave
// those tokens in the parameter list.
#define QORV_CL_PARAMS_ilp64_to_lp64 \
  QORV_CL_FRAME, int64_t n, cl_mem ilp64, int64_t ilp64_off, cl_mem lp64, int64_t lp64_off
#define QORV_CL_ARGS_ilp64_to_lp64 QORV_CL_FRAME_ARGS, n, ilp64, ilp64_off, lp64, lp64_off
// The source pair precedes the destination pair, as in the opposite conversion. Both lists have
// identical types, so the compiler cannot tell one from the other; only the names keep the
// direction right.
#define QORV_CL_PARAMS_lp64_to_ilp64 \
  QORV_CL_FRAME, int64_t n, cl_mem lp64, int64_t lp64_off, cl_mem ilp64, int64_t ilp64_off
#define QORV_CL_ARGS_lp64_to_ilp64 QORV_CL_FRAME_ARGS, n, lp64, lp64_off, ilp64, ilp64_off
#define QORV_CL_PARAMS_set_integer QORV_CL_FRAME, int64_t n_in, cl_mem n_out, int64_t n_out_off
#define QORV_CL_ARGS_set_integer QORV_CL_FRAME_ARGS, n_in, n_out, n_out_off
#define QORV_CL_PARAMS_set_range \
  QORV_CL_FRAME, int64_t n, cl_mem irange, int64_t irange_off, int64_t istart, int64_t istep
#define QORV_CL_ARGS_set_range QORV_CL_FRAME_ARGS, n, irange, irange_off, istart, istep
