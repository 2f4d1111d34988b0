// geqrf in the ucf layer: the front (argument checks, verbose line), the device decision, the
// scratchpad query and the public overloads, for both memory models. The per-type sources
// instantiate everything with QORV_GEQRF(T, R, p).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/plan.hpp>
#include <qorv/plans/geqrf.hpp>
#include <qorv/errors.hpp>
#include <qorv/events.hpp>
#include <qorv/frame.hpp>
#include <qorv/geqrf.hpp>
#include <qorv/host_lapack.hpp>
#include <qorv/ucf.hpp>
#include <qorv/verbose.hpp>
#include <tavrin/qorv/lapack/geqrf.hpp>

#include "hybrid.hpp"

namespace tavrin::qorv::lapack::ucf {
namespace qr {

// Runs a QR factorization for USM pointers and buffers through one chain: the public bodies wrap
// the caller's operands in views, the front validates them, and the dispatcher picks a road from
// the plan. That road is either the host LAPACK inside a host task or the hybrid. The size query
// and the dispatcher ask the plan with the same m and n, so the size the front checks belongs to
// the road that then runs. The dispatcher repeats none of the front's checks, so whoever calls it
// directly must have made them.
constexpr const char* log_name = "tavrin::qorv::lapack::geqrf";

// The host geqrf on the caller's memory; returns its info.
template <typename T>
std::int64_t host_geqrf(std::int64_t m, std::int64_t n, T* a, std::int64_t lda, T* tau, T* work, std::int64_t lwork) {
  std::int64_t info = 0;
  // The host routine follows the Fortran convention and takes its scalars by address, which is why
  // the by-value parameters are passed as pointers to the local copies.
  internal::host::geqrf(&m, &n, internal::host::host_ptr(a), &lda, internal::host::host_ptr(tau),
                        internal::host::host_ptr(work), &lwork, &info);
  return info;
}

// The host path after deps, in a host task. USM: the task raises a negative info itself, so it
// reaches the queue's asynchronous handler (the call has returned by then). Buffers: the call
// waits for the task and raises a negative info on the calling thread.
template <typename T, typename S>
sycl::event host_path(sycl::queue& queue, std::int64_t m, std::int64_t n, internal::operand<S> a, std::int64_t lda,
                      internal::operand<S> tau, internal::operand<S> work, std::int64_t lwork,
                      const std::vector<sycl::event>& deps) {
  if constexpr (internal::operand<S>::model == internal::memory::usm) {
    // The pointers are resolved before the submission and captured by value, since the task runs
    // after this function has returned. The memory behind them must stay alive until the returned
    // event completes.
    T* const ap = a.base + a.offset;
    T* const tp = tau.base + tau.offset;
    // A scratchpad without storage gets past the front when its size is 0, so a null base is
    // passed on as null instead of having an offset added to it.
    T* const wp = work.base == nullptr ? nullptr : work.base + work.offset;
    return queue.submit([&](sycl::handler& h) {
      h.depends_on(deps);
      h.host_task([=] {
        const std::int64_t info = host_geqrf(m, n, ap, lda, tp, wp, lwork);
        if (info < 0) utility::throw_info("host::geqrf", info);
      });
    });
  } else {
    using sycl::access_mode;
    constexpr sycl::target task = sycl::target::host_task;
    // The task's lambda is copied and its by-value captures are const, so the result travels
    // through a shared heap cell that both the task and this function can reach.
    auto info = std::make_shared<std::int64_t>(0);
    sycl::event e = queue.submit([&](sycl::handler& h) {
      h.depends_on(deps);
      // The accessor covers just the elements the matrix spans, not the whole buffer: with m = 4,
      // n = 3 and lda = 5 that is 4 + 2 * 5 = 14, since the last column ends at its fourth row.
      auto am = kernel_ref<access_mode::read_write, task>(h, a, extent(m, n, lda));
      auto at = kernel_ref<access_mode::write, task>(h, tau, std::min(m, n));
      // A negative lwork would make no valid accessor length, so the length is clamped at 0, while
      // the routine itself still receives lwork unchanged.
      auto aw = kernel_ref<access_mode::write, task>(h, work, std::max<std::int64_t>(lwork, 0));
      h.host_task([=] { *info = host_geqrf(m, n, &am[0], lda, &at[0], &aw[0], lwork); });
    });
    // The wait must come before the read of info: the cell is written by the task on another
    // thread and holds its initial 0 until then.
    e.wait();
    if (*info < 0) utility::throw_info("host::geqrf", *info);
    return e;
  }
}

// Elements of a buffer view's storage from its offset on (USM views: unknown, taken as enough).
using ucf::room;

}  // namespace qr

// What the road of the plan uses: the query answers it and the front checks the caller's size against it.
template <typename T>
std::int64_t geqrf_dispatch_size(const internal::geqrf_plan& plan, std::int64_t m, std::int64_t n, std::int64_t lda) {
  using internal::geqrf_road;
  // The same question is asked again in geqrf_dispatch. A change to how the road is chosen has to
  // reach both places, or the size checked here would describe a different road from the one run.
  const geqrf_road road = plan.road(m, n);
  switch (road) {
    case geqrf_road::empty:
      return 0;
    case geqrf_road::host_task:
      return utility::unwrapped_workspace(qr::host_geqrf_workspace<T>(m, n, lda), n);
    case geqrf_road::host_copy:
    case geqrf_road::panel_loop:
      return geqrf_hybrid_scratchpad<T>(road, m, n);
  }
  // Reached only when the road matches none of the cases; it also gives the function a value on
  // every path.
  return 0;
}

// Starts the work on the plan's road. The length lwork goes to the host road alone; the hybrid
// receives no length and depends on the front having compared the scratchpad with
// geqrf_dispatch_size.
template <typename T, typename S>
sycl::event geqrf_dispatch(const internal::geqrf_plan& plan, sycl::queue& queue, std::int64_t m, std::int64_t n,
                           internal::operand<S> a, std::int64_t lda, internal::operand<S> tau,
                           internal::operand<S> scratchpad, std::int64_t lwork, const std::vector<sycl::event>& deps) {
  using internal::geqrf_road;
  const geqrf_road road = plan.road(m, n);
  switch (road) {
    case geqrf_road::empty:
      // No factorization is submitted here, yet the caller still gets an event that stands for its
      // dependencies, so chains of events stay intact.
      return utility::fold(queue, deps);
    case geqrf_road::host_task:
      return qr::host_path<T, S>(queue, m, n, a, lda, tau, scratchpad, lwork, deps);
    case geqrf_road::host_copy:
    case geqrf_road::panel_loop:
      return geqrf_wy_lookahead_hybrid<T, S>(plan.blas, road, queue, m, n, a, lda, tau, scratchpad, deps);
  }
  return utility::fold(queue, deps);
}

// The query on a plan its caller has built (the batched query, once for all of its groups).
template <typename T>
std::int64_t geqrf_scratchpad_size(const internal::geqrf_plan& plan, std::int64_t m, std::int64_t n, std::int64_t lda,
                                   param_check mode) {
  // Both modes report under the query's name; only the position of lda follows the mode.
  check_in_mode(mode, "geqrf_scratchpad_size", "geqrf_scratchpad_size", [&](const char* name, bool query) {
    // Positions count the queue as parameter 1. The sizes are checked before lda because the bound
    // on lda is computed from m.
    if (m < 0) utility::throw_invalid_argument(name, 2, "m");
    if (n < 0) utility::throw_invalid_argument(name, 3, "n");
    // The lower bound is 1 even for an empty matrix: m = 0 needs lda >= 1, and m = 7 needs lda >=
    // 7. The reported position is 4 for the query, whose parameters are queue, m, n, lda, and 5
    // for the factorization, where a stands before lda.
    if (lda < std::max<std::int64_t>(1, m)) utility::throw_invalid_argument(name, query ? 4 : 5, "lda");
  });
  return geqrf_dispatch_size<T>(plan, m, n, lda);
}

// Builds a plan for this one query. A caller with many sizes on one queue can build the plan once
// and use the overload above.
template <typename T>
std::int64_t geqrf_scratchpad_size(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t lda,
                                   param_check mode) {
  return geqrf_scratchpad_size<T>(internal::geqrf_plan(queue), m, n, lda, mode);
}

// The front for both memory models. Checks run in an order in which each relies on the earlier
// ones, and the first failure decides the position reported. Nothing is submitted until all of
// them have passed.
template <typename T, api M>
sycl::event geqrf(const internal::geqrf_plan& plan, sycl::queue& queue, std::int64_t m, std::int64_t n, mem<T, M, 2> a,
                  std::int64_t lda, mem<T, M, 1> tau, mem<T, M, 1> scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps) {
  // Positions are those of the overload without a plan: queue is 1, m is 2, and so on up to
  // scratchpad_size at 8. The plan parameter is not counted.
  const auto fail = [](std::int64_t position, const char* name) {
    utility::throw_invalid_argument("geqrf", position, name);
  };
  if (m < 0) fail(2, "m");
  if (n < 0) fail(3, "n");
  if (!has_storage(a)) fail(4, "a");
  // The matrix must be addressable: its footprint lda * (n - 1) + m has to fit in 64 bits, in bytes.
  const std::int64_t footprint = utility::footprint(m, n, lda);
  // The addressability test is reached only once lda has passed its lower bound. A footprint of m
  // = 3, n = 2, lda = 4 is 4 * 1 + 3 = 7 elements.
  if (lda < std::max<std::int64_t>(1, m) || !utility::addressable<T>(footprint)) fail(5, "lda");
  // This comes after the lda check although it reports an earlier position, because the footprint
  // means nothing until lda is known to be valid.
  if (qr::room(a) < footprint) fail(4, "a");
  if (!has_storage(tau)) fail(6, "tau");
  // One scalar is stored per reflector, min(m, n) of them: a 5 x 3 matrix needs 3.
  if (qr::room(tau) < std::min(m, n)) fail(6, "tau");
  // Computed only now, since the road's size is defined for checked m, n and lda. It uses the plan
  // that is later handed to the dispatcher.
  const std::int64_t required = geqrf_dispatch_size<T>(plan, m, n, lda);
  // A size of 0 may come without storage, which suits a road that needs no scratchpad. If the road
  // does need one, the next check refuses the 0 as too small.
  if (scratchpad_size != 0 && !has_storage(scratchpad)) fail(7, "scratchpad");
  if (scratchpad_size < required) fail(8, "scratchpad_size");
  // Compares the size the caller declared, not the required one, with what the storage really
  // holds, so an overstated size is refused even when the smaller requirement would fit.
  if (qr::room(scratchpad) < scratchpad_size) fail(7, "scratchpad");

  // The trailing arguments alternate name and value in the order of the public parameters; a new
  // parameter has to be added here as a pair.
  return internal::timed_usm_call(
      queue, deps, internal::verbose_wait::mode_2, qr::log_name,
      [&] {
        // Only T is given; the storage type S is deduced from the operands, which is how one front
        // serves both memory models.
        return geqrf_dispatch<T>(plan, queue, m, n, operand_of(a), lda, operand_of(tau), operand_of(scratchpad),
                                 scratchpad_size, deps);
      },
      "m", m, "n", n, "a", a, "lda", lda, "tau", tau, "scratchpad", scratchpad, "scratchpad_size", scratchpad_size);
}

template <typename T, api M>
sycl::event geqrf(sycl::queue& queue, std::int64_t m, std::int64_t n, mem<T, M, 2> a, std::int64_t lda,
                  mem<T, M, 1> tau, mem<T, M, 1> scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps) {
  // The temporary plan lives until this call returns, not until the event completes, so work
  // submitted below must not keep a reference to it.
  return geqrf<T, M>(internal::geqrf_plan(queue), queue, m, n, a, lda, tau, scratchpad, scratchpad_size, deps);
}

}  // namespace tavrin::qorv::lapack::ucf

namespace tavrin::qorv::lapack::qr_public {

// Byte size of count elements of T for a view's size field: wraps instead of overflowing (the front
// refuses such counts before anything reads the field).
template <typename T>
std::int64_t view_bytes(std::int64_t count) {
  // The product is formed unsigned because signed overflow would be undefined. With an 8-byte T, a
  // count of 2^61 gives 2^64, which wraps to 0, and a count of -1 gives -8.
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(count) * sizeof(T));
}

// Wraps a pointer without reading through it, so a null p or a negative count can be carried to
// the front, which reports it under the right parameter.
template <typename T>
ucf::mem<T, ucf::api::usm, 1> usm_vector(T* p, std::int64_t count) {
  ucf::mem<T, ucf::api::usm, 1> v;
  v.base = v.data = p;
  v.size = view_bytes<T>(count);
  return v;
}
template <typename T>
ucf::mem<T, ucf::api::buffer, 1> buffer_vector(sycl::buffer<T, 1>& b, std::int64_t count) {
  // The view is built with zeros and its size is set afterwards, so that the byte count goes
  // through the wrapping product of view_bytes.
  ucf::mem<T, ucf::api::buffer, 1> v(b, 0, 0);
  v.size = view_bytes<T>(count);
  return v;
}

// The public overloads' bodies: the caller's operands as views, handed to the front.
template <typename T>
sycl::event geqrf(sycl::queue& queue, std::int64_t m, std::int64_t n, T* a, std::int64_t lda, T* tau, T* scratchpad,
                  std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  // The view is filled with values not yet checked. That is harmless because it only stores them,
  // and the front tests m, n and lda first.
  ucf::mem<T, ucf::api::usm, 2> matrix;
  matrix.base = matrix.data = a;
  matrix.rows = m;
  matrix.cols = n;
  matrix.ld = lda;
  // With m = -1 the length min(m, n) is negative too, but the front throws on m before it looks at
  // tau.
  return ucf::geqrf<T, ucf::api::usm>(queue, m, n, matrix, lda, usm_vector(tau, std::min(m, n)),
                                      usm_vector(scratchpad, scratchpad_size), scratchpad_size, deps);
}
// The event is dropped because buffer work is ordered by the runtime through its accessors. On the
// host road the front has already waited, so a negative info is thrown from this call.
template <typename T>
void geqrf(sycl::queue& queue, std::int64_t m, std::int64_t n, sycl::buffer<T>& a, std::int64_t lda,
           sycl::buffer<T>& tau, sycl::buffer<T>& scratchpad, std::int64_t scratchpad_size) {
  const ucf::mem<T, ucf::api::buffer, 2> matrix(a, m, n, lda, 0);
  ucf::geqrf<T, ucf::api::buffer>(queue, m, n, matrix, lda, buffer_vector(tau, std::min(m, n)),
                                  buffer_vector(scratchpad, scratchpad_size), scratchpad_size, {});
}

}  // namespace tavrin::qorv::lapack::qr_public

namespace tavrin::qorv::lapack {

// The body does not use the second template parameter; the instance made at the end of the file is
// the one for nullptr.
template <typename T, void* Unused>
std::int64_t geqrf_scratchpad_size(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t lda) {
  // Query mode makes a bad lda report as parameter 4, its place in this signature.
  return ucf::geqrf_scratchpad_size<T>(queue, m, n, lda, param_check::query);
}

}  // namespace tavrin::qorv::lapack

// Every geqrf instance of one element type but the public overloads (written out in the per-type
// files): the query, the ucf front of both memory models, the dispatcher and hybrid of both operand
// handles, and the host panel operations.
#define QORV_GEQRF_MODEL(T, M, S)                                                                           \
  template sycl::event tavrin::qorv::lapack::ucf::geqrf<T, M>(                                              \
      sycl::queue&, std::int64_t, std::int64_t, tavrin::qorv::lapack::ucf::mem<T, M, 2>, std::int64_t,      \
      tavrin::qorv::lapack::ucf::mem<T, M, 1>, tavrin::qorv::lapack::ucf::mem<T, M, 1>, std::int64_t,       \
      const std::vector<sycl::event>&);                                                                     \
  template sycl::event tavrin::qorv::lapack::ucf::geqrf<T, M>(                                              \
      const tavrin::qorv::lapack::internal::geqrf_plan&, sycl::queue&, std::int64_t, std::int64_t,          \
      tavrin::qorv::lapack::ucf::mem<T, M, 2>, std::int64_t, tavrin::qorv::lapack::ucf::mem<T, M, 1>,       \
      tavrin::qorv::lapack::ucf::mem<T, M, 1>, std::int64_t, const std::vector<sycl::event>&);              \
  template sycl::event tavrin::qorv::lapack::ucf::geqrf_dispatch<T, S>(                                     \
      const tavrin::qorv::lapack::internal::geqrf_plan&, sycl::queue&, std::int64_t, std::int64_t,          \
      tavrin::qorv::lapack::internal::operand<S>, std::int64_t, tavrin::qorv::lapack::internal::operand<S>, \
      tavrin::qorv::lapack::internal::operand<S>, std::int64_t, const std::vector<sycl::event>&);           \
  template sycl::event tavrin::qorv::lapack::ucf::geqrf_wy_lookahead_hybrid<T, S>(                          \
      const tavrin::qorv::lapack::internal::device_blas_plan&, tavrin::qorv::lapack::internal::geqrf_road,  \
      sycl::queue&, std::int64_t, std::int64_t, tavrin::qorv::lapack::internal::operand<S>, std::int64_t,   \
      tavrin::qorv::lapack::internal::operand<S>, tavrin::qorv::lapack::internal::operand<S>,               \
      const std::vector<sycl::event>&);

// Expand this at global scope and once per element type in the whole program, since an explicit
// instantiation may be defined only once. R and p do not occur in the expansion. Each memory model
// is paired with its operand handle, USM with T* and buffers with sycl::buffer<T>, and a
// mismatched pair would instantiate a dispatcher that its front never calls.
#define QORV_GEQRF(T, R, p)                                                                                         \
  QORV_GEQRF_MODEL(T, tavrin::qorv::lapack::ucf::api::usm, T*)                                                      \
  QORV_GEQRF_MODEL(T, tavrin::qorv::lapack::ucf::api::buffer, sycl::buffer<T>)                                      \
  template std::int64_t tavrin::qorv::lapack::ucf::geqrf_dispatch_size<T>(                                          \
      const tavrin::qorv::lapack::internal::geqrf_plan&, std::int64_t, std::int64_t, std::int64_t);                 \
  template std::int64_t tavrin::qorv::lapack::ucf::geqrf_hybrid_scratchpad<T>(                                      \
      tavrin::qorv::lapack::internal::geqrf_road, std::int64_t, std::int64_t);                                      \
  template std::int64_t tavrin::qorv::lapack::ucf::geqrf_scratchpad_size<T>(                                        \
      sycl::queue&, std::int64_t, std::int64_t, std::int64_t, tavrin::qorv::lapack::param_check);                   \
  template std::int64_t tavrin::qorv::lapack::ucf::geqrf_scratchpad_size<T>(                                        \
      const tavrin::qorv::lapack::internal::geqrf_plan&, std::int64_t, std::int64_t, std::int64_t,                  \
      tavrin::qorv::lapack::param_check);                                                                           \
  template std::int64_t tavrin::qorv::lapack::ucf::geqrf_padded_ld<T>(std::int64_t);                                \
  template void tavrin::qorv::lapack::sptr::host::lacpy<T>(                                                         \
      const char*, std::int64_t, std::int64_t, tavrin::qorv::lapack::sptr::host_span<const T, 2>, std::int64_t,     \
      tavrin::qorv::lapack::sptr::host_span<T, 2>, std::int64_t);                                                   \
  template void tavrin::qorv::lapack::sptr::host::geqrf_panel<T>(                                                   \
      std::int64_t, std::int64_t, tavrin::qorv::lapack::sptr::host_span<T, 2>, std::int64_t,                        \
      tavrin::qorv::lapack::sptr::host_span<T, 1>, tavrin::qorv::lapack::sptr::host_span<T, 1>);                    \
  template void tavrin::qorv::lapack::sptr::host::geqrf_wy2<T>(                                                     \
      std::int64_t, std::int64_t, tavrin::qorv::lapack::sptr::host_span<T, 2>, std::int64_t,                        \
      tavrin::qorv::lapack::sptr::host_span<T, 1>, tavrin::qorv::lapack::sptr::host_span<T, 2>, std::int64_t,       \
      tavrin::qorv::lapack::sptr::host_span<T, 2>, std::int64_t, tavrin::qorv::lapack::sptr::host_span<T, 1>);      \
  template void tavrin::qorv::lapack::sptr::host::larfb_wy<T>(                                                      \
      tavrin::qorv::side, tavrin::qorv::transpose, tavrin::qorv::direct, tavrin::qorv::storev, std::int64_t,        \
      std::int64_t, std::int64_t, tavrin::qorv::lapack::sptr::host_span<const T, 2>, std::int64_t,                  \
      tavrin::qorv::lapack::sptr::host_span<const T, 2>, std::int64_t, tavrin::qorv::lapack::sptr::host_span<T, 2>, \
      std::int64_t, tavrin::qorv::lapack::sptr::host_span<T, 1>, std::int64_t);                                     \
  template std::int64_t tavrin::qorv::lapack::geqrf_scratchpad_size<T, nullptr>(sycl::queue&, std::int64_t,         \
                                                                                std::int64_t, std::int64_t);
