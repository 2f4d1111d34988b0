// The Cholesky solve (potrs) in the ucf layer: the declarations of the single solve (scratchpad
// query, front, dispatcher) and of the batched forms (strided on both memory models, grouped on
// USM). The plan: include/qorv/plans/potrs.hpp. Definitions: ucf/cholesky_solve/potrs.hpp and
// potrs_batch.hpp; explicit instances of the single front: ucf/cholesky_solve/instances/potrs_usm.cpp
// and potrs_buf.cpp.
#pragma once

#include <cstdint>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/plans/potrs.hpp>
#include <qorv/ucf.hpp>
#include <tavrin/qorv/types.hpp>

// The layer signatures. The names resolve inside tavrin::qorv::lapack::ucf (M is a ucf::api). The
// front and the dispatcher carry a host_capture: where the USM host road puts what its host task
// throws when the caller (a batch loop) waits for the solve itself; an empty one lets it leave the
// task.

namespace tavrin::qorv::lapack::ucf {

class host_capture;

// The grouped form's pointer arrays (any USM); its per-group arrays are ucf.hpp's host spans.
template <typename T>
using factor_ptrs = sptr::span<const T* const, sptr::is_usm::yes, 1>;
template <typename T>
using rhs_ptrs = sptr::span<T*, sptr::is_usm::yes, 1>;

// Scratchpad of one solve: the plan's, 0. `mode` picks the checks: as the public query
// ("potrs_scratchpad_size", lda 5, ldb 6), as the routine ("potrs", lda 6, ldb 8), or none.
template <typename T>
std::int64_t potrs_scratchpad_size(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::int64_t nrhs,
                                   std::int64_t lda, std::int64_t ldb, param_check mode);

// The single solve behind every potrs entry: checks (routine "potrs"), verbose timing and line,
// dispatch on the road of `plan`, which its caller built once (the public entry for its one system,
// a batch for all of its). Returns the solve's event without waiting for it (USM; the buffer host
// road has waited).
template <typename T, api M>
sycl::event potrs(const internal::potrs_plan<T>& plan, sycl::queue& queue, uplo upper_lower, std::int64_t n,
                  std::int64_t nrhs, mem<const T, M, 2> a, std::int64_t lda, mem<T, M, 2> b, std::int64_t ldb,
                  mem<T, M, 1> scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps,
                  const host_capture& capture);

// Issues the solve on the plan's road, no checks, no wait (except the buffer host road, which waits
// for its task and rethrows what the task threw). `capture` serves the USM host road only. The factor
// and the right-hand sides are operand handles (SA const T* or sycl::buffer<T, 1>, SB T* or
// sycl::buffer<T, 1>); the factor is only read.
template <typename T, typename SA, typename SB>
sycl::event potrs_dispatch(const internal::potrs_plan<T>& plan, sycl::queue& queue, uplo upper_lower,
                           std::int64_t n, std::int64_t nrhs, internal::operand<SA> a, std::int64_t lda,
                           internal::operand<SB> b, std::int64_t ldb, const std::vector<sycl::event>& deps,
                           const host_capture& capture);

// Scratchpad of a strided batch: that of one system. `mode` picks the batch checks: as the public
// query ("potrs_batch_scratchpad_size", lda 5, stride_a 6, ldb 7, stride_b 8, batch_size 9), as the
// routine ("potrs_batch", 6, 7, 9, 10, 11), or none.
template <typename T>
std::int64_t potrs_batch_scratchpad_size(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::int64_t nrhs,
                                         std::int64_t lda, std::int64_t stride_a, std::int64_t ldb,
                                         std::int64_t stride_b, std::int64_t batch_size, param_check mode);

// The strided front: system i has A_i at element a.offset + i * stride_a, B_i at b.offset + i *
// stride_b of the same storage. Synchronous: every system has completed on return.
template <typename T, api M>
sycl::event potrs_batch_strided(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::int64_t nrhs,
                                mem<const T, M, 1> a, std::int64_t lda, std::int64_t stride_a, mem<T, M, 1> b,
                                std::int64_t ldb, std::int64_t stride_b, std::int64_t batch_size,
                                mem<T, M, 1> scratchpad, std::int64_t scratchpad_size,
                                const std::vector<sycl::event>& deps);

// Scratchpad of a grouped batch: the largest single-system answer over the groups.
template <typename T>
std::int64_t potrs_batch_scratchpad_size(sycl::queue& queue, host_uplos uplos, host_sizes n, host_sizes nrhs,
                                         host_sizes lda, host_sizes ldb, std::int64_t group_count,
                                         host_sizes group_sizes, param_check mode);

// The grouped front: checks (routine "potrs_batch"), verbose timing and line, every system of every
// group through the single solve, in order.
template <typename T>
sycl::event potrs_batch_group(sycl::queue& queue, host_uplos uplos, host_sizes n, host_sizes nrhs, factor_ptrs<T> a,
                              host_sizes lda, rhs_ptrs<T> b, host_sizes ldb, std::int64_t group_count,
                              host_sizes group_sizes, mem<T, api::usm, 1> scratchpad, std::int64_t scratchpad_size,
                              const std::vector<sycl::event>& deps);

}  // namespace tavrin::qorv::lapack::ucf
