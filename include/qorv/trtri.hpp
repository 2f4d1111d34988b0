// The GPU triangular inverse shared by trtri and potri: the blocked level on the GPU BLAS, the
// small-block kernel that inverts the 32-wide diagonal blocks, and the whole ladder
// (512, 64, 32, then the kernel), and the ucf front, dispatcher and scratchpad query of trtri.
//
// Storage: the matrix and the info word are operand handles (include/qorv/operand.hpp): S is `T*`
// (USM) or `sycl::buffer<T, 1>`, SI `int*` or `sycl::buffer<int, 1>`. Element (r, c) of the matrix
// lies r + c * lda elements past the matrix operand's offset, the info word at the info operand's
// offset; all index arithmetic is 64-bit.
//
// Info word: one 32-bit signed integer in device memory: 0, or the 1-based index i of an exactly
// zero diagonal element A(i, i) (non-unit diagonal only).
#pragma once

#include <cstdint>
#include <tuple>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/frame.hpp>
#include <qorv/operand.hpp>
#include <qorv/plans/trtri.hpp>
#include <qorv/ucf.hpp>
#include <qorv/verbose.hpp>
#include <tavrin/qorv/types.hpp>

// The layers (definitions: ucf/trtri/; explicit instantiations: QORV_TRTRI_DEVICE, QORV_UCF_TRTRI).
// The names resolve inside tavrin::qorv::gpu::internal (the device pieces; S the matrix's operand
// handle, SI the info word's) and tavrin::qorv::lapack::ucf (query, front, dispatcher; M is a ucf::api).

namespace tavrin::qorv::gpu::internal {

// One level of the blocked inverse: in each of the `count` diagonal blocks of order n (the first
// at a, the next ones n * (lda + 1) further), turns every off-diagonal nb-block into the
// corresponding block of the inverse, with GPU BLAS solves and products only; the nb-wide diagonal
// blocks are read, never written: as they came in (solves with them), or, with `inverted` (count 1
// only), already holding their inverses (products with them). 0 < nb < n, count >= 1. USM: the first
// operation waits for *deps (null: nothing); buffers: ordered by the runtime, deps ignored. Returns
// the event of the last operation, which depends on all earlier ones.
template <typename T, typename S>
sycl::event trtri_blas(sycl::queue& queue, bool upper, diag d, std::int64_t nb, std::int64_t n,
                       lapack::internal::operand<S> a, std::int64_t lda, std::int64_t count,
                       const std::vector<sycl::event>* deps, bool inverted);

// Inverts in place every 32 x 32 diagonal block of the n x n triangle (the last one n mod 32 wide
// when 32 does not divide n), one 32-wide sub-group per block, after *deps (null: nothing). The
// info word is cleared first; a non-unit block that meets an exactly zero diagonal element
// completes that column's step and stops (upper: at the block's first zero, lower, which goes from
// the last column, at its last), and reports the 1-based index in the whole matrix of the block's
// first zero; the word ends with the smallest report, the host LAPACK's status.
// Two commands: the clearing of the info word, then the kernel; the kernel's event is returned.
template <bool Unit, typename T, typename S, typename SI>
sycl::event trti2_sycl(sycl::queue& queue, bool upper, std::int64_t n, lapack::internal::operand<S> a,
                       std::int64_t lda, lapack::internal::operand<SI> info, const std::vector<sycl::event>* deps);

// The whole GPU inverse of the n x n triangle (n >= 1): the ladder of trtri_blas levels and
// trti2_sycl over the whole triangle (above order 512 the 512-wide blocks are inverted first and the
// 512 level multiplies by them). Submits only; the returned event completes when the
// triangle holds its inverse and the info word is written.
template <typename T, typename S, typename SI>
sycl::event trtri_device(sycl::queue& queue, bool upper, diag d, std::int64_t n, lapack::internal::operand<S> a,
                         std::int64_t lda, lapack::internal::operand<SI> info, const std::vector<sycl::event>* deps);

}  // namespace tavrin::qorv::gpu::internal

namespace tavrin::qorv::lapack::ucf {

// One element of T (room for the 32-bit info word) for every accepted input; `mode` chooses the
// checks (uplo 2, diag 3, n 4, lda 5 under "trtri_scratchpad_size", or lda 6 under "trtri").
template <typename T>
std::int64_t trtri_scratchpad_size(sycl::queue& queue, qorv::uplo uplo, qorv::diag diag, std::int64_t n,
                                   std::int64_t lda, param_check mode);

// The front: checks (routine "trtri"), logs, inverts through trtri_dispatch with the scratchpad's
// first four bytes as the info word.
template <typename T, api M>
sycl::event trtri(sycl::queue& queue, qorv::uplo uplo, qorv::diag diag, std::int64_t n, mem<T, M, 2> a,
                  std::int64_t lda, mem<T, M, 1> scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps);

// GPU ladder or host LAPACK; reads the info word back and throws computation_error when positive.
// Synchronous: the work is complete on return, and the result is a default-constructed event.
// The GPU triangular inverse as a timed stage of its own (trtri's dispatcher, and the first stage of
// potri), in the shared frame: run() does the work and returns its event; the line is trtri's with
// the seconds the stage measured. USM: the start waits for deps (mode 2); buffers: the start and end
// synchronize with the matrix buffer (an empty one: no wait, no time).
template <typename Run>
sycl::event trtri_stage(sycl::queue& queue, const std::vector<sycl::event>& deps, qorv::uplo uplo, qorv::diag diag,
                        std::int64_t n, std::int64_t lda, Run run) {
  return internal::timed_usm_call(queue, deps, internal::verbose_wait::mode_2, "tavrin::qorv::lapack::trtri", run,
                                  "uplo", uplo, "diag", diag, "n", n, "lda", lda);
}
template <typename T, typename Run>
sycl::event trtri_stage(sycl::queue& queue, sycl::buffer<T, 1>& a, qorv::uplo uplo, qorv::diag diag, std::int64_t n,
                        std::int64_t lda, Run run) {
  return internal::timed_buffer_call(queue, std::tie(a), "tavrin::qorv::lapack::trtri", run, "uplo", uplo, "diag",
                                     diag, "n", n, "lda", lda);
}

// The dispatcher's matrix and info word are operand handles: S is T* or sycl::buffer<T, 1>, SI int*
// or sycl::buffer<int, 1>. The front builds the plan and enters the planned form; the form without
// a plan (for a caller that has none, the OpenMP entry) builds it once and enters the planned form.
template <typename T, typename S, typename SI>
sycl::event trtri_dispatch(const internal::trtri_plan& plan, sycl::queue& queue, qorv::uplo uplo, qorv::diag diag,
                           std::int64_t n, internal::operand<S> a, std::int64_t lda, internal::operand<SI> info,
                           const std::vector<sycl::event>& deps);
template <typename T, typename S, typename SI>
sycl::event trtri_dispatch(sycl::queue& queue, qorv::uplo uplo, qorv::diag diag, std::int64_t n,
                           internal::operand<S> a, std::int64_t lda, internal::operand<SI> info,
                           const std::vector<sycl::event>& deps);

}  // namespace tavrin::qorv::lapack::ucf
