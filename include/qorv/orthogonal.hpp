// Q generation (orgqr, ungqr) and Q application (ormqr, unmqr) in the ucf layer: the layers'
// declarations and the extern instances. Definitions:
// ucf/orthogonal/front.hpp (fronts, queries) and internal.hpp (dispatchers, block reflector factor,
// blocked device algorithm); the per-type files ucf/<p>orthogonal.cpp instantiate every layer for
// both memory models (QORV_ORTHOGONAL_LAYERS), so that the batched forms, gels and the tests that
// call them compile none of it again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/types.hpp>
#include <qorv/ucf.hpp>
#include <tavrin/qorv/types.hpp>

// The layer signatures. The names resolve inside tavrin::qorv::lapack::ucf::orth (M is a ucf::api).
// The dispatchers' work array (lwork elements of T) and info slot (8 bytes) lie in the caller's
// scratchpad; host_ws is the host workspace the front sized. A dispatcher may return while its copies
// out of host_ws are still to run (the info value can be back before the results): the caller keeps
// host_ws until the returned event has completed.

namespace tavrin::qorv::lapack::ucf::orth {

// The 8 bytes of an info slot.
template <api M>
using info_slot = mem<std::byte, M, 1>;

// The fronts of Q application and Q generation: options and sizes in LAPACK's order, operands
// against their footprints, the scratchpad against the query's answer; then the dispatcher inside
// the verbose frame, the info value read back wherever the call waits.
template <typename T, api M>
sycl::event ormqr(sycl::queue& queue, qorv::side side, qorv::transpose trans, std::int64_t m, std::int64_t n,
                  std::int64_t k, const mem<const T, M, 2>& a, std::int64_t lda, const mem<const T, M, 1>& tau,
                  const mem<T, M, 2>& c, std::int64_t ldc, const mem<T, M, 1>& scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps);
template <typename T, api M>
sycl::event orgqr(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t k, const mem<T, M, 2>& a,
                  std::int64_t lda, const mem<const T, M, 1>& tau, const mem<T, M, 1>& scratchpad,
                  std::int64_t scratchpad_size, const std::vector<sycl::event>& deps);

// The scratchpad queries behind the public ones (work array and info slot, in elements of T).
template <typename T>
std::int64_t apply_scratchpad_size(sycl::queue& queue, qorv::side side, qorv::transpose trans, std::int64_t m,
                                   std::int64_t n, std::int64_t k, std::int64_t lda, std::int64_t ldc);
template <typename T>
std::int64_t generate_scratchpad_size(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t k,
                                      std::int64_t lda);

// The dispatcher of Q application: the host LAPACK in a host task on a CPU device, on host copies on
// another device for k up to 512, the blocked device algorithm above; and its character-typed entry
// (side 'L' or 'R', trans 'N', 'T' or 'C', in either case).
template <typename T, api M>
sycl::event ormqr(sycl::queue& queue, qorv::side side, qorv::transpose trans, std::int64_t m, std::int64_t n,
                  std::int64_t k, const mem<const T, M, 2>& a, std::int64_t lda, const mem<const T, M, 1>& tau,
                  const mem<T, M, 2>& c, std::int64_t ldc, const mem<T, M, 1>& work, std::int64_t lwork,
                  const info_slot<M>& info, T* host_ws, const std::vector<sycl::event>& deps);
template <typename T, api M>
sycl::event ormqr(sycl::queue& queue, char side, char trans, std::int64_t m, std::int64_t n, std::int64_t k,
                  const mem<const T, M, 2>& a, std::int64_t lda, const mem<const T, M, 1>& tau, const mem<T, M, 2>& c,
                  std::int64_t ldc, const mem<T, M, 1>& work, std::int64_t lwork, const info_slot<M>& info, T* host_ws,
                  const std::vector<sycl::event>& deps);

// The blocked device algorithm of Q application (k > 0).
template <typename T, api M>
sycl::event ormqr_blocked(sycl::queue& queue, bool left, bool transposed, std::int64_t m, std::int64_t n,
                          std::int64_t k, const mem<const T, M, 2>& a, std::int64_t lda, const mem<const T, M, 1>& tau,
                          const mem<T, M, 2>& c, std::int64_t ldc, const mem<T, M, 1>& scratch,
                          const info_slot<M>& info, T* host_ws, const std::vector<sycl::event>& deps);

// Q generation below the front: the host LAPACK on the caller's memory or on host copies.
template <typename T, api M>
sycl::event orgqr(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t k, const mem<T, M, 1>& a,
                  std::int64_t lda, const mem<const T, M, 1>& tau, const mem<T, M, 1>& work, std::int64_t lwork,
                  const info_slot<M>& info, T* host_ws, const std::vector<sycl::event>& deps);

// The triangular factor of a block reflector, by the host LAPACK.
template <typename T, api M>
sycl::event larft(sycl::queue& queue, char direct, char storev, std::int64_t n, std::int64_t k,
                  const mem<const T, M, 1>& v, std::int64_t ldv, const mem<const T, M, 1>& tau, const mem<T, M, 1>& t,
                  std::int64_t ldt, T* host_ws, const std::vector<sycl::event>& deps);

}  // namespace tavrin::qorv::lapack::ucf::orth

// Every layer of one element type and memory model; X is `extern` for the extern instances below and
// empty in the per-type files.
#define QORV_ORTHOGONAL_MODEL(X, T, M)                                                                                \
  X template sycl::event ormqr<T, M>(sycl::queue& queue, qorv::side side, qorv::transpose trans, std::int64_t m,      \
                                     std::int64_t n, std::int64_t k, const mem<const T, M, 2>& a, std::int64_t lda,   \
                                     const mem<const T, M, 1>& tau, const mem<T, M, 2>& c, std::int64_t ldc,          \
                                     const mem<T, M, 1>& scratchpad, std::int64_t scratchpad_size,                    \
                                     const std::vector<sycl::event>& deps);                                           \
  X template sycl::event orgqr<T, M>(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t k,              \
                                     const mem<T, M, 2>& a, std::int64_t lda, const mem<const T, M, 1>& tau,          \
                                     const mem<T, M, 1>& scratchpad, std::int64_t scratchpad_size,                    \
                                     const std::vector<sycl::event>& deps);                                           \
  X template sycl::event ormqr<T, M>(sycl::queue& queue, qorv::side side, qorv::transpose trans, std::int64_t m,      \
                                     std::int64_t n, std::int64_t k, const mem<const T, M, 2>& a, std::int64_t lda,   \
                                     const mem<const T, M, 1>& tau, const mem<T, M, 2>& c, std::int64_t ldc,          \
                                     const mem<T, M, 1>& work, std::int64_t lwork, const info_slot<M>& info,          \
                                     T* host_ws, const std::vector<sycl::event>& deps);                               \
  X template sycl::event ormqr<T, M>(sycl::queue& queue, char side, char trans, std::int64_t m, std::int64_t n,       \
                                     std::int64_t k, const mem<const T, M, 2>& a, std::int64_t lda,                   \
                                     const mem<const T, M, 1>& tau, const mem<T, M, 2>& c, std::int64_t ldc,          \
                                     const mem<T, M, 1>& work, std::int64_t lwork, const info_slot<M>& info,          \
                                     T* host_ws, const std::vector<sycl::event>& deps);                               \
  X template sycl::event ormqr_blocked<T, M>(sycl::queue& queue, bool left, bool transposed, std::int64_t m,          \
                                             std::int64_t n, std::int64_t k, const mem<const T, M, 2>& a,             \
                                             std::int64_t lda, const mem<const T, M, 1>& tau, const mem<T, M, 2>& c,  \
                                             std::int64_t ldc, const mem<T, M, 1>& scratch, const info_slot<M>& info, \
                                             T* host_ws, const std::vector<sycl::event>& deps);                       \
  X template sycl::event orgqr<T, M>(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t k,              \
                                     const mem<T, M, 1>& a, std::int64_t lda, const mem<const T, M, 1>& tau,          \
                                     const mem<T, M, 1>& work, std::int64_t lwork, const info_slot<M>& info,          \
                                     T* host_ws, const std::vector<sycl::event>& deps);                               \
  X template sycl::event larft<T, M>(sycl::queue& queue, char direct, char storev, std::int64_t n, std::int64_t k,    \
                                     const mem<const T, M, 1>& v, std::int64_t ldv, const mem<const T, M, 1>& tau,    \
                                     const mem<T, M, 1>& t, std::int64_t ldt, T* host_ws,                             \
                                     const std::vector<sycl::event>& deps);
#define QORV_ORTHOGONAL_LAYERS(X, T)                                                                                 \
  namespace tavrin::qorv::lapack::ucf::orth {                                                                        \
  QORV_ORTHOGONAL_MODEL(X, T, api::usm)                                                                              \
  QORV_ORTHOGONAL_MODEL(X, T, api::buffer)                                                                           \
  X template std::int64_t apply_scratchpad_size<T>(sycl::queue& queue, qorv::side side, qorv::transpose trans,       \
                                                   std::int64_t m, std::int64_t n, std::int64_t k, std::int64_t lda, \
                                                   std::int64_t ldc);                                                \
  X template std::int64_t generate_scratchpad_size<T>(sycl::queue& queue, std::int64_t m, std::int64_t n,            \
                                                      std::int64_t k, std::int64_t lda);                             \
  }
#define QORV_ORTHOGONAL_EXTERN(T, R, p) QORV_ORTHOGONAL_LAYERS(extern, T)
QORV_INSTANTIATE(QORV_ORTHOGONAL_EXTERN)
#undef QORV_ORTHOGONAL_EXTERN
