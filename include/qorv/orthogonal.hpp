// Q generation (orgqr, ungqr) and Q application (ormqr, unmqr) in the ucf layer: the layers'
// declarations and the extern instances. Definitions:
// ucf/orthogonal/front.hpp (fronts, queries) and internal.hpp (dispatchers, block reflector factor,
// blocked device algorithm); the per-type files ucf/orthogonal/instances/<p>orthogonal.cpp
// instantiate every layer for both memory models (QORV_ORTHOGONAL_LAYERS), so that the batched forms,
// gels and the tests that call them compile none of it again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/operand.hpp>
#include <qorv/plans/orthogonal.hpp>
#include <qorv/types.hpp>
#include <qorv/ucf.hpp>
#include <tavrin/qorv/types.hpp>

// The layer signatures. The names resolve inside tavrin::qorv::lapack::ucf::orth (M is a ucf::api).
// The dispatchers' work array (lwork elements of T) and info slot (8 bytes) lie in the caller's
// scratchpad; host_ws is the host workspace the front sized, pinned host memory. A dispatcher may return while its copies
// out of host_ws are still to run (the info value can be back before the results): the caller keeps
// host_ws until the returned event has completed.

namespace tavrin::qorv::lapack::ucf::orth {

// The 8 bytes of an info slot.
template <api M>
using info_slot = mem<std::byte, M, 1>;

// The fronts of Q application and Q generation: options and sizes in LAPACK's order, operands
// against their footprints, the scratchpad against the query's answer; then the dispatcher inside
// the verbose frame, the info value read back wherever the call waits. Each builds the family's
// plan, or takes one its caller has built for the queue (a batch for all of its problems, gels for
// its application of Q), and hands it down.
template <typename T, api M>
sycl::event ormqr(sycl::queue& queue, qorv::side side, qorv::transpose trans, std::int64_t m, std::int64_t n,
                  std::int64_t k, const mem<const T, M, 2>& a, std::int64_t lda, const mem<const T, M, 1>& tau,
                  const mem<T, M, 2>& c, std::int64_t ldc, const mem<T, M, 1>& scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps);
template <typename T, api M>
sycl::event ormqr(const internal::orthogonal_plan& plan, sycl::queue& queue, qorv::side side, qorv::transpose trans,
                  std::int64_t m, std::int64_t n, std::int64_t k, const mem<const T, M, 2>& a, std::int64_t lda,
                  const mem<const T, M, 1>& tau, const mem<T, M, 2>& c, std::int64_t ldc,
                  const mem<T, M, 1>& scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps);
template <typename T, api M>
sycl::event orgqr(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t k, const mem<T, M, 2>& a,
                  std::int64_t lda, const mem<const T, M, 1>& tau, const mem<T, M, 1>& scratchpad,
                  std::int64_t scratchpad_size, const std::vector<sycl::event>& deps);
template <typename T, api M>
sycl::event orgqr(const internal::orthogonal_plan& plan, sycl::queue& queue, std::int64_t m, std::int64_t n,
                  std::int64_t k, const mem<T, M, 2>& a, std::int64_t lda, const mem<const T, M, 1>& tau,
                  const mem<T, M, 1>& scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps);

// The scratchpad queries behind the public ones (work array and info slot, in elements of T).
template <typename T>
std::int64_t apply_scratchpad_size(sycl::queue& queue, qorv::side side, qorv::transpose trans, std::int64_t m,
                                   std::int64_t n, std::int64_t k, std::int64_t lda, std::int64_t ldc);
template <typename T>
std::int64_t apply_scratchpad_size(const internal::orthogonal_plan& plan, qorv::side side, qorv::transpose trans,
                                   std::int64_t m, std::int64_t n, std::int64_t k, std::int64_t lda, std::int64_t ldc);
template <typename T>
std::int64_t generate_scratchpad_size(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t k,
                                      std::int64_t lda);

// Below the fronts, the core's operand handles: S is the writable handle of T on the caller's memory
// model (T* or sycl::buffer<T, 1>); readable_of<S> the read-only one and bytes_of<S> the info slot's.
using internal::operand;
template <typename S>
struct model_handles;
template <typename T>
struct model_handles<T*> {
  using readable = const T*;
  using bytes = std::byte*;
};
template <typename T>
struct model_handles<sycl::buffer<T, 1>> {
  using readable = sycl::buffer<T, 1>;
  using bytes = sycl::buffer<std::byte, 1>;
};
template <typename S>
using readable_of = typename model_handles<S>::readable;
template <typename S>
using bytes_of = typename model_handles<S>::bytes;
// The buffer handle of T, as one macro argument.
template <typename T>
using buffer_of = sycl::buffer<T, 1>;

// The dispatchers take the road of their front's plan, and so does everything they call.
// The dispatcher of Q application: the host LAPACK in a host task on a CPU device, on host copies on
// another device for k up to 512, the blocked device algorithm above; and its character-typed entry
// (side 'L' or 'R', trans 'N', 'T' or 'C', in either case).
template <typename T, typename S>
sycl::event ormqr(const internal::orthogonal_plan& plan, sycl::queue& queue, qorv::side side, qorv::transpose trans,
                  std::int64_t m, std::int64_t n, std::int64_t k, operand<readable_of<S>> a, std::int64_t lda,
                  operand<readable_of<S>> tau, operand<S> c, std::int64_t ldc, operand<S> work, std::int64_t lwork,
                  operand<bytes_of<S>> info, T* host_ws, const std::vector<sycl::event>& deps);
template <typename T, typename S>
sycl::event ormqr(const internal::orthogonal_plan& plan, sycl::queue& queue, char side, char trans, std::int64_t m,
                  std::int64_t n, std::int64_t k, operand<readable_of<S>> a, std::int64_t lda,
                  operand<readable_of<S>> tau, operand<S> c, std::int64_t ldc, operand<S> work, std::int64_t lwork,
                  operand<bytes_of<S>> info, T* host_ws, const std::vector<sycl::event>& deps);

// The blocked device algorithm of Q application (k > 0); its GPU BLAS calls take blas (the plan's).
template <typename T, typename S>
sycl::event ormqr_blocked(const internal::device_blas_plan& blas, sycl::queue& queue, bool left, bool transposed,
                          std::int64_t m, std::int64_t n, std::int64_t k, operand<readable_of<S>> a, std::int64_t lda,
                          operand<readable_of<S>> tau, operand<S> c, std::int64_t ldc, operand<S> scratch,
                          operand<bytes_of<S>> info, T* host_ws, const std::vector<sycl::event>& deps);

// Q generation below the front: the host LAPACK on the caller's memory or on host copies.
template <typename T, typename S>
sycl::event orgqr(const internal::orthogonal_plan& plan, sycl::queue& queue, std::int64_t m, std::int64_t n,
                  std::int64_t k, operand<S> a, std::int64_t lda, operand<readable_of<S>> tau, operand<S> work,
                  std::int64_t lwork, operand<bytes_of<S>> info, T* host_ws, const std::vector<sycl::event>& deps);

// The triangular factor of a block reflector, by the host LAPACK.
template <typename T, typename S>
sycl::event larft(const internal::orthogonal_plan& plan, sycl::queue& queue, char direct, char storev, std::int64_t n,
                  std::int64_t k, operand<readable_of<S>> v, std::int64_t ldv, operand<readable_of<S>> tau,
                  operand<S> t, std::int64_t ldt, T* host_ws, const std::vector<sycl::event>& deps);

}  // namespace tavrin::qorv::lapack::ucf::orth

// The fronts of one element type and memory model; X is `extern` for the extern instances below and
// empty in the per-type files.
#define QORV_ORTHOGONAL_MODEL(X, T, M)                                                                                 \
  X template sycl::event ormqr<T, M>(sycl::queue&, qorv::side, qorv::transpose, std::int64_t, std::int64_t,            \
                                     std::int64_t, const mem<const T, M, 2>&, std::int64_t, const mem<const T, M, 1>&, \
                                     const mem<T, M, 2>&, std::int64_t, const mem<T, M, 1>&, std::int64_t,             \
                                     const std::vector<sycl::event>&);                                                 \
  X template sycl::event ormqr<T, M>(const internal::orthogonal_plan&, sycl::queue&, qorv::side, qorv::transpose,      \
                                     std::int64_t, std::int64_t, std::int64_t, const mem<const T, M, 2>&,              \
                                     std::int64_t, const mem<const T, M, 1>&, const mem<T, M, 2>&, std::int64_t,       \
                                     const mem<T, M, 1>&, std::int64_t, const std::vector<sycl::event>&);              \
  X template sycl::event orgqr<T, M>(sycl::queue&, std::int64_t, std::int64_t, std::int64_t, const mem<T, M, 2>&,      \
                                     std::int64_t, const mem<const T, M, 1>&, const mem<T, M, 1>&, std::int64_t,       \
                                     const std::vector<sycl::event>&);                                                 \
  X template sycl::event orgqr<T, M>(const internal::orthogonal_plan&, sycl::queue&, std::int64_t, std::int64_t,       \
                                     std::int64_t, const mem<T, M, 2>&, std::int64_t, const mem<const T, M, 1>&,       \
                                     const mem<T, M, 1>&, std::int64_t, const std::vector<sycl::event>&);

// The dispatchers of one element type and operand handle S.
#define QORV_ORTHOGONAL_DISPATCH(X, T, S)                                                                             \
  X template sycl::event ormqr<T, S>(const internal::orthogonal_plan&, sycl::queue&, qorv::side, qorv::transpose,     \
                                     std::int64_t, std::int64_t, std::int64_t, operand<readable_of<S>>, std::int64_t, \
                                     operand<readable_of<S>>, operand<S>, std::int64_t, operand<S>, std::int64_t,     \
                                     operand<bytes_of<S>>, T*, const std::vector<sycl::event>&);                      \
  X template sycl::event ormqr<T, S>(const internal::orthogonal_plan&, sycl::queue&, char, char, std::int64_t,        \
                                     std::int64_t, std::int64_t, operand<readable_of<S>>, std::int64_t,               \
                                     operand<readable_of<S>>, operand<S>, std::int64_t, operand<S>, std::int64_t,     \
                                     operand<bytes_of<S>>, T*, const std::vector<sycl::event>&);                      \
  X template sycl::event ormqr_blocked<T, S>(const internal::device_blas_plan&, sycl::queue&, bool, bool,             \
                                             std::int64_t, std::int64_t, std::int64_t, operand<readable_of<S>>,       \
                                             std::int64_t, operand<readable_of<S>>, operand<S>, std::int64_t,         \
                                             operand<S>, operand<bytes_of<S>>, T*, const std::vector<sycl::event>&);  \
  X template sycl::event orgqr<T, S>(const internal::orthogonal_plan&, sycl::queue&, std::int64_t, std::int64_t,      \
                                     std::int64_t, operand<S>, std::int64_t, operand<readable_of<S>>, operand<S>,     \
                                     std::int64_t, operand<bytes_of<S>>, T*, const std::vector<sycl::event>&);        \
  X template sycl::event larft<T, S>(const internal::orthogonal_plan&, sycl::queue&, char, char, std::int64_t,        \
                                     std::int64_t, operand<readable_of<S>>, std::int64_t, operand<readable_of<S>>,    \
                                     operand<S>, std::int64_t, T*, const std::vector<sycl::event>&);
#define QORV_ORTHOGONAL_LAYERS(X, T)                                                                              \
  namespace tavrin::qorv::lapack::ucf::orth {                                                                     \
  QORV_ORTHOGONAL_MODEL(X, T, api::usm)                                                                           \
  QORV_ORTHOGONAL_MODEL(X, T, api::buffer)                                                                        \
  QORV_ORTHOGONAL_DISPATCH(X, T, T*)                                                                              \
  QORV_ORTHOGONAL_DISPATCH(X, T, buffer_of<T>)                                                                    \
  X template std::int64_t apply_scratchpad_size<T>(sycl::queue&, qorv::side, qorv::transpose, std::int64_t,       \
                                                   std::int64_t, std::int64_t, std::int64_t, std::int64_t);       \
  X template std::int64_t apply_scratchpad_size<T>(const internal::orthogonal_plan&, qorv::side, qorv::transpose, \
                                                   std::int64_t, std::int64_t, std::int64_t, std::int64_t,        \
                                                   std::int64_t);                                                 \
  X template std::int64_t generate_scratchpad_size<T>(sycl::queue&, std::int64_t, std::int64_t, std::int64_t,     \
                                                      std::int64_t);                                              \
  }
#define QORV_ORTHOGONAL_EXTERN(T, R, p) QORV_ORTHOGONAL_LAYERS(extern, T)
QORV_INSTANTIATE(QORV_ORTHOGONAL_EXTERN)
#undef QORV_ORTHOGONAL_EXTERN
