// The host-only routines (sytrf and hetrf, gerqf, orgbr/ungbr, orgtr/ungtr, ormrq/unmrq,
// ormtr/unmtr) in the ucf layer: the declarations of the layers, which are templates over a routine
// descriptor R (ucf/host_only/matrix_vector.hpp, apply_q.hpp: the routine's names, sizes, checks
// and host call) and the memory model M; T is the element type R::value, V the element type of the
// routine's vector R::vector (tau, or the pivots). Definitions: ucf/host_only/matrix_vector.hpp
// (one matrix and one vector) and apply_q.hpp (Q applied to C); each routine's public file
// instantiates its layers once (QORV_HOST_ONLY_LAYERS, QORV_HOST_ONLY_APPLY_LAYERS).
#pragma once

#include <cstdint>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/plans/host_only.hpp>
#include <qorv/ucf.hpp>

// The layer signatures. The names resolve inside tavrin::qorv::lapack::ucf::host_only. The
// dispatchers answer the host routine's workspace in `lwork` when `query` is set and touch nothing
// else; they read the plan of the call (include/qorv/plans/host_only.hpp), which the front builds
// once and hands to the query it runs and to the dispatcher.

namespace tavrin::qorv::lapack::ucf::host_only {

// One matrix and one vector (sytrf/hetrf, gerqf, orgbr/ungbr, orgtr/ungtr).
// The scratchpad query: `mode` query, the checks of the public <routine>_scratchpad_size; routine,
// those of the routine; anything else, none.
template <typename R>
std::int64_t scratchpad_size(sycl::queue& queue, const R& r, std::int64_t lda, param_check mode);

// The front: the routine's checks, the operands, the scratchpad against the query; then dispatch.
template <typename R, api M, typename T = typename R::value, typename V = typename R::vector>
sycl::event front(sycl::queue& queue, const R& r, mem<T, M, 2> a, std::int64_t lda, mem<V, M, 1> v,
                  mem<T, M, 1> scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps);

// The CPU device only: the host routine on the caller's memory after deps. The matrix, the vector and
// the workspace are operand handles (USM pointers, or buffers of their element types).
template <typename R, typename SA, typename SV, typename SW>
sycl::event dispatch(const internal::host_only_plan& plan, sycl::queue& queue, const R& r, internal::operand<SA> a,
                     std::int64_t lda, internal::operand<SV> v, internal::operand<SW> scratchpad, std::int64_t& lwork,
                     bool query, const std::vector<sycl::event>& deps);

// Q applied to C (ormrq/unmrq, ormtr/unmtr): the query, the front and the dispatcher likewise.
template <typename R>
std::int64_t apply_scratchpad_size(sycl::queue& queue, const R& r, std::int64_t lda, std::int64_t ldc,
                                   param_check mode);
template <typename R, api M, typename T = typename R::value>
sycl::event apply_front(sycl::queue& queue, const R& r, mem<const T, M, 2> a, std::int64_t lda, mem<const T, M, 1> tau,
                        mem<T, M, 2> c, std::int64_t ldc, mem<T, M, 1> scratchpad, std::int64_t scratchpad_size,
                        const std::vector<sycl::event>& deps);
template <typename R, typename SA, typename ST, typename SC, typename SW>
sycl::event apply_dispatch(const internal::host_only_plan& plan, sycl::queue& queue, const R& r,
                           internal::operand<SA> a, std::int64_t lda, internal::operand<ST> tau,
                           internal::operand<SC> c, std::int64_t ldc, internal::operand<SW> scratchpad,
                           std::int64_t& lwork, bool query, const std::vector<sycl::event>& deps);

}  // namespace tavrin::qorv::lapack::ucf::host_only

// The layers of one routine descriptor D (a type without commas, e.g. ho::gerqf<T>), both memory
// models, for a routine's public file inside namespace tavrin::qorv::lapack (each front with the
// dispatcher it calls).
#define QORV_HOST_ONLY_MODEL(D, M)                                                                                   \
  template sycl::event front<D, M>(sycl::queue& queue, const D& r, mem<typename D::value, M, 2> a, std::int64_t lda, \
                                   mem<typename D::vector, M, 1> v, mem<typename D::value, M, 1> scratchpad,         \
                                   std::int64_t scratchpad_size, const std::vector<sycl::event>& deps);
#define QORV_HOST_ONLY_LAYERS(D)                                                                                \
  namespace ucf::host_only {                                                                                    \
  QORV_HOST_ONLY_MODEL(D, api::usm)                                                                             \
  QORV_HOST_ONLY_MODEL(D, api::buffer)                                                                          \
  template std::int64_t scratchpad_size<D>(sycl::queue& queue, const D& r, std::int64_t lda, param_check mode); \
  }
#define QORV_HOST_ONLY_APPLY_MODEL(D, M)                                                                              \
  template sycl::event apply_front<D, M>(sycl::queue& queue, const D& r, mem<const typename D::value, M, 2> a,        \
                                         std::int64_t lda, mem<const typename D::value, M, 1> tau,                    \
                                         mem<typename D::value, M, 2> c, std::int64_t ldc,                            \
                                         mem<typename D::value, M, 1> scratchpad, std::int64_t scratchpad_size,       \
                                         const std::vector<sycl::event>& deps);
#define QORV_HOST_ONLY_APPLY_LAYERS(D)                                                                               \
  namespace ucf::host_only {                                                                                         \
  QORV_HOST_ONLY_APPLY_MODEL(D, api::usm)                                                                            \
  QORV_HOST_ONLY_APPLY_MODEL(D, api::buffer)                                                                         \
  template std::int64_t apply_scratchpad_size<D>(sycl::queue& queue, const D& r, std::int64_t lda, std::int64_t ldc, \
                                                 param_check mode);                                                  \
  }
