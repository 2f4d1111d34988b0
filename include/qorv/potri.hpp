// The inverse from a Cholesky factor (potri): the blocked product of a triangle with its conjugate
// transpose in place (the second stage on the GPU), and the ucf front, dispatcher and scratchpad
// query.
//
// Storage: the matrix and the info word are operand handles (include/qorv/operand.hpp): S is `T*`
// (USM) or `sycl::buffer<T, 1>`, SI `int*` or `sycl::buffer<int, 1>`; element (r, c) of the matrix
// lies r + c * lda elements past the matrix operand's offset; all index arithmetic is 64-bit.
//
// Info word: one 32-bit signed integer at the very start of the caller's scratchpad: 0, or the
// 1-based index i of an exactly zero diagonal element of the factor.
#pragma once

#include <cstdint>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/operand.hpp>
#include <qorv/plans/potri.hpp>
#include <qorv/ucf.hpp>
#include <tavrin/qorv/types.hpp>

// The layers (definitions: ucf/cholesky_inverse/; explicit instantiations: QORV_LAUUM_BLOCKED,
// QORV_POTRI_USM, QORV_POTRI_BUF; the plan: include/qorv/plans/potri.hpp). The names resolve inside
// tavrin::qorv::gpu::internal (lauum_blocked, potri_sycl) and tavrin::qorv::lapack::ucf (query,
// front, dispatcher; M is a ucf::api).

namespace tavrin::qorv::gpu::internal {

// Overwrites the stored triangle of the n x n triangular matrix with U * U^H (upper) or L^H * L
// (lower), in diagonal blocks of width nb: GPU BLAS products off the diagonal blocks; the library's
// one-sub-group kernel on 32-wide blocks (nb <= 32), or the same stage in 32-wide blocks on each
// wider block (nb > 32). Only the stored triangle is read or written. USM: the first operation
// waits for `after`, the blocks are ordered by events; buffers: ordered by the runtime after every
// earlier user of a (`after` is not used). Submits only; the returned event completes with the
// result (`after` itself when n <= 0).
template <typename T, typename S>
sycl::event lauum_blocked(sycl::queue& queue, bool upper, std::int64_t n, lapack::internal::operand<S> a,
                          std::int64_t lda, sycl::event after, std::int64_t nb);

// The whole GPU inverse of a matrix from its factor (n >= 0): the triangular inverse with its
// verbose line (USM: after *deps, which is not null), then lauum_blocked with the plan's block
// width lauum_nb. The buffer form runs it on a device copy of the stored triangle, and on the
// caller's buffer only when the device has no room for the copy. Submits only (verbose mode 2
// synchronizes the first stage); the returned event completes when the triangle holds the inverse
// and the info word is written.
template <typename T, typename S, typename SI>
sycl::event potri_sycl(sycl::queue& queue, qorv::uplo uplo, std::int64_t n, lapack::internal::operand<S> a,
                       std::int64_t lda, lapack::internal::operand<SI> info, const std::vector<sycl::event>* deps,
                       std::int64_t lauum_nb);

}  // namespace tavrin::qorv::gpu::internal

namespace tavrin::qorv::lapack::ucf {

// One element of T (room for the 32-bit info word) for every accepted input; `mode` chooses the
// checks and the routine name they report under.
template <typename T>
std::int64_t potri_scratchpad_size(sycl::queue& queue, qorv::uplo uplo, std::int64_t n, std::int64_t lda,
                                   param_check mode);

// The front: checks (routine "potri"), logs, builds the plan and inverts in place through the
// planned dispatcher with the scratchpad's first four bytes as the info word. Finished on return;
// the event is complete.
template <typename T, api M>
sycl::event potri(sycl::queue& queue, qorv::uplo uplo, std::int64_t n, mem<T, M, 2> a, std::int64_t lda,
                  mem<T, M, 1> scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps);

// The dispatcher behind the front: GPU algorithm or host LAPACK as the plan says; reads the info word
// back and throws computation_error when it is positive. Synchronous; no argument checks. The matrix
// and the info word are operand handles: S is T* or sycl::buffer<T, 1>, SI int* or
// sycl::buffer<int, 1>. The form without a plan (for a caller that has none, the OpenMP entry)
// builds it once and enters the planned form.
template <typename T, typename S, typename SI>
sycl::event potri_dispatch(const internal::potri_plan<T>& plan, sycl::queue& queue, qorv::uplo uplo, std::int64_t n,
                           internal::operand<S> a, std::int64_t lda, internal::operand<SI> info,
                           const std::vector<sycl::event>& deps);
template <typename T, typename S, typename SI>
sycl::event potri_dispatch(sycl::queue& queue, qorv::uplo uplo, std::int64_t n, internal::operand<S> a,
                           std::int64_t lda, internal::operand<SI> info, const std::vector<sycl::event>& deps);

}  // namespace tavrin::qorv::lapack::ucf
