// The Cholesky factorization shared by potrf and the batched forms: the leaf launchers of the 32-wide
// diagonal blocks, the recursive blocked driver, and the ucf front, dispatcher and scratchpad query of
// one matrix (their plans, the triangle tags, block widths and the leaves' road table:
// include/qorv/plans/potrf.hpp).
//
// Info word: one 32-bit signed integer in device memory shared by every leaf launch of one matrix.
// The launch at j == 0 clears it; a later launch returns without touching its block when it is not
// 0; a pivot that is not greater than zero (NaN included) at step k of the block at j stores
// j + k + 1, the order of the failing leading minor of the whole matrix.
//
// Storage: the matrix and the info word are operand handles (include/qorv/operand.hpp): S is `T*`
// (USM) or `sycl::buffer<T, 1>`, SI `int*` or `sycl::buffer<int, 1>`. Element (r, c) of the matrix
// lies r + c * lda elements past the matrix operand's offset, the info word at the info operand's
// offset; all index arithmetic is 64-bit.
//
// Instances (in the per-type sources of ucf/cholesky/instances/): the driver and the portable
// launcher for the four element types with (T*, int*) and (sycl::buffer<T, 1>, sycl::buffer<int, 1>);
// the code-6 launchers for float and double with the same handle pairs (opt/cholesky/); the ucf
// front and dispatcher for the four types and both memory models.
#pragma once

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/operand.hpp>
#include <qorv/plans/potrf.hpp>
#include <qorv/types.hpp>
#include <qorv/ucf.hpp>
#include <qorv/verbose.hpp>
#include <tavrin/qorv/types.hpp>

// The layers (definitions: ucf/cholesky/; explicit instantiations: QORV_POTRF_USM, QORV_POTRF_BUF).
// The names resolve inside tavrin::qorv::gpu::internal (leaf launchers, driver) and
// tavrin::qorv::lapack::ucf (scratchpad query, front, dispatcher; M is a ucf::api). n of the
// code-6 full-block launcher is not read.

namespace tavrin::qorv::gpu::internal {

// Leaf launchers. Each submits one command group of one work-group that is one 32-wide sub-group,
// after dep and, when deps is not null, every event of *deps; it factors in place, in the stored
// triangle, the n x n diagonal block at (j, j) of the matrix at a and returns the command group's
// event. It never waits. The portable launcher, any T, a block of width n, 1 <= n <= 32, is the leaf
// of every architecture; others (the code-6 ones in opt/cholesky/) are entered in the road table.
template <typename Kind, typename T, typename S, typename SI>
sycl::event potrf_sycl_kernel_def(sycl::queue& queue, lapack::internal::operand<S> a, std::int64_t j,
                                  std::int64_t lda, lapack::internal::operand<SI> info, std::int64_t n,
                                  sycl::event& dep, const std::vector<sycl::event>* deps);

// Recursive right-looking blocked driver: factors rows and columns j0 .. j0 + n - 1 of the matrix at a
// in blocks of width nb (a nested run per outer block: width 32, or, when the block is wider than 256,
// 256 over the block's whole strip, solving its panel as it goes, with its own nested runs), solving
// the panel and updating the trailing matrix on the GPU BLAS after each block. Submits only; returns
// the event of the last leaf launch (block as it came in when n <= 0). update and block may be the
// same object. A leaf waits for update and *deps; USM runs chain every step on the one before, buffer
// runs rely on the runtime's tracking. Every leaf launch takes its launcher from `leaves` (the plan's,
// from the road table); the form without them takes the queue device's leaves once for the run. An nb
// below 1 is taken as 1.
template <typename T, typename S, typename SI>
sycl::event potrf_rl(const potrf_leaves<T, S, SI>& leaves, sycl::queue& queue, std::int64_t j0, bool upper_flag,
                     std::int64_t n, lapack::internal::operand<S> a, std::int64_t lda,
                     lapack::internal::operand<SI> info, std::int64_t nb, sycl::event& update, sycl::event& block,
                     const std::vector<sycl::event>*& deps);
template <typename T, typename S, typename SI>
sycl::event potrf_rl(sycl::queue& queue, std::int64_t j0, bool upper_flag, std::int64_t n,
                     lapack::internal::operand<S> a, std::int64_t lda, lapack::internal::operand<SI> info,
                     std::int64_t nb, sycl::event& update, sycl::event& block, const std::vector<sycl::event>*& deps);

}  // namespace tavrin::qorv::gpu::internal

namespace tavrin::qorv::lapack::ucf {

// One element of T (room for the 32-bit info word) for every accepted input; `mode` chooses the
// checks and the routine name they report under.
template <typename T>
std::int64_t potrf_scratchpad_size(sycl::queue& queue, qorv::uplo uplo, std::int64_t n, std::int64_t lda,
                                   param_check mode);

// The single-matrix front: checks (routine "potrf"), logs, builds the plan (a matrix of order 0 has
// none) and factors in place through the planned dispatcher, with the scratchpad's first four bytes
// as the info word. Finished on return; a positive info throws computation_error.
template <typename T, api M>
sycl::event potrf(sycl::queue& queue, qorv::uplo uplo, std::int64_t n, mem<T, M, 2> a, std::int64_t lda,
                  mem<T, M, 1> scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps);
// The same front on the plan its caller built for order n (a batch's, for each matrix it factors
// in turn; the generalized eigen-solvers' reference drivers', for B); a matrix of order 0 reads none
// of it.
template <typename T, api M>
sycl::event potrf(const internal::potrf_plan<T>& plan, sycl::queue& queue, qorv::uplo uplo, std::int64_t n,
                  mem<T, M, 2> a, std::int64_t lda, mem<T, M, 1> scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps);

// The dispatcher behind the front: GPU driver or host LAPACK as the plan says; synchronous; no
// argument checks. The matrix and the info word are operand handles: S is T* or sycl::buffer<T, 1>,
// SI int* or sycl::buffer<int, 1>. The form without a plan (for a caller that has none, the OpenMP
// entry) builds it once, for n > 0, and enters the planned form.
template <typename T, typename S, typename SI>
sycl::event potrf_dispatch(const internal::potrf_plan<T>& plan, sycl::queue& queue, qorv::uplo uplo, std::int64_t n,
                           internal::operand<S> a, std::int64_t lda, internal::operand<SI> info,
                           const std::vector<sycl::event>& deps);
template <typename T, typename S, typename SI>
sycl::event potrf_dispatch(sycl::queue& queue, qorv::uplo uplo, std::int64_t n, internal::operand<S> a,
                           std::int64_t lda, internal::operand<SI> info, const std::vector<sycl::event>& deps);

}  // namespace tavrin::qorv::lapack::ucf

// Explicit instances for one element type and memory model: the front, the dispatcher and the
// driver (with the portable launcher it reaches, which each per-type file also enters in the road
// table as the leaf of every architecture). X is empty in the per-type files of ucf/cholesky/ and
// `extern` below, so that the layers of other families that factor with them (the batched forms, the
// generalized eigen-solvers' reference drivers) call those instances instead of compiling the driver
// again. The code-6 launchers are instantiated and entered by opt/cholesky/.
#define QORV_POTRF_INSTANCES(X, T, M, S, SI)                                                                           \
  namespace tavrin::qorv::lapack::ucf {                                                                                \
  X template sycl::event potrf<T, M>(sycl::queue & queue, qorv::uplo uplo, std::int64_t n, mem<T, M, 2> a,             \
                                     std::int64_t lda, mem<T, M, 1> scratchpad, std::int64_t scratchpad_size,          \
                                     const std::vector<sycl::event>& deps);                                            \
  X template sycl::event potrf<T, M>(const internal::potrf_plan<T>& plan, sycl::queue& queue, qorv::uplo uplo,         \
                                     std::int64_t n, mem<T, M, 2> a, std::int64_t lda, mem<T, M, 1> scratchpad,        \
                                     std::int64_t scratchpad_size, const std::vector<sycl::event>& deps);              \
  X template sycl::event potrf_dispatch<T, S, SI>(sycl::queue & queue, qorv::uplo uplo, std::int64_t n,                \
                                                  internal::operand<S> a, std::int64_t lda,                            \
                                                  internal::operand<SI> info, const std::vector<sycl::event>& deps);   \
  }                                                                                                                    \
  namespace tavrin::qorv::gpu::internal {                                                                              \
  X template sycl::event potrf_rl<T, S, SI>(const potrf_leaves<T, S, SI>& leaves, sycl::queue& queue, std::int64_t j0, \
                                            bool upper_flag, std::int64_t n, lapack::internal::operand<S> a,           \
                                            std::int64_t lda, lapack::internal::operand<SI> info, std::int64_t nb,     \
                                            sycl::event& update, sycl::event& block,                                   \
                                            const std::vector<sycl::event>*& deps);                                    \
  X template sycl::event potrf_rl<T, S, SI>(sycl::queue & queue, std::int64_t j0, bool upper_flag, std::int64_t n,     \
                                            lapack::internal::operand<S> a, std::int64_t lda,                          \
                                            lapack::internal::operand<SI> info, std::int64_t nb, sycl::event& update,  \
                                            sycl::event& block, const std::vector<sycl::event>*& deps);                \
  QORV_POTRF_LAUNCHER(X, T, S, SI, upper)                                                                              \
  QORV_POTRF_LAUNCHER(X, T, S, SI, lower)                                                                              \
  }
#define QORV_POTRF_LAUNCHER(X, T, S, SI, K)                                                  \
  X template sycl::event potrf_sycl_kernel_def<potrf_problem_kind<K>, T, S, SI>(             \
      sycl::queue & queue, lapack::internal::operand<S> a, std::int64_t j, std::int64_t lda, \
      lapack::internal::operand<SI> info, std::int64_t n, sycl::event & dep, const std::vector<sycl::event>* deps);

// The buffer handles of the instances (a name without a comma, for the macros).
namespace tavrin::qorv::gpu::internal::cholesky {
template <typename T>
using buf_t = sycl::buffer<T, 1>;
}  // namespace tavrin::qorv::gpu::internal::cholesky

// The instances of one element type T on USM (QORV_POTRF_USM) or on buffers (QORV_POTRF_BUF).
#define QORV_POTRF_USM(X, T) QORV_POTRF_INSTANCES(X, T, tavrin::qorv::lapack::ucf::api::usm, T*, int*)
#define QORV_POTRF_BUF(X, T)                                                                                          \
  QORV_POTRF_INSTANCES(X, T, tavrin::qorv::lapack::ucf::api::buffer, tavrin::qorv::gpu::internal::cholesky::buf_t<T>, \
                       tavrin::qorv::gpu::internal::cholesky::buf_t<int>)

#define QORV_POTRF_EXTERN(T, R, p) QORV_POTRF_USM(extern, T) QORV_POTRF_BUF(extern, T)
QORV_INSTANTIATE(QORV_POTRF_EXTERN)
#undef QORV_POTRF_EXTERN
