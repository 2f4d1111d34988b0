// The QR factorization of one matrix in the ucf layer: the front, the dispatcher, the scratchpad
// query, the look-ahead hybrid algorithm and the host panel operations that the hybrid runs on the
// calling thread. Every template is written once over the memory model (ucf::api::usm or
// ucf::api::buffer); the per-type sources of ucf/geqrf/instances/ instantiate them for the four element types.
//
// Hybrid layout (shared by both memory models). nb = 384 columns per panel, or m when the matrix has
// fewer rows (it has no more than m reflectors). padded_ld(x) is x rounded up to a whole number of
// 64-byte granules, plus one granule when that number is a multiple of 8 (a column is then never a
// multiple of 512 bytes); padded_ld(0) is one granule. With ldm = padded_ld(m) and the panel width
// w = min(nb, m), the panel loop's scratchpad holds, one after another, the staged panel and its
// Y = V T^H (ldm * w each), W = A_trail^H V over the columns past the look-ahead panel
// (padded_ld(n - 2w) * w, nothing when there are none) and the look-ahead panel on its way to the host
// (ldm * min(w, n - w)): what the first panel, the largest, touches, so that a wide matrix asks for
// about its own size. A matrix whose panel loop would leave the device no columns to update (at most
// nb columns, or at most two panels of w: geqrf_plan::road) is factored by one host geqrf on a packed
// copy instead, the scratchpad's first ldm * n elements, and that is all it asks for: a tall and skinny
// matrix needs about its own size, not nb columns of its height. An empty matrix asks for nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/export.hpp>
#include <qorv/operand.hpp>
#include <qorv/plans/geqrf.hpp>
#include <qorv/types.hpp>
#include <qorv/ucf.hpp>
#include <tavrin/qorv/types.hpp>

namespace tavrin::qorv {

// Options of a block reflector (LAPACK's direct and storev); the host update accepts forward and
// columnwise only.
enum class direct : std::uint8_t { forward = 0, backward = 1, F = forward, B = backward };
enum class storev : std::uint8_t { columnwise = 0, rowwise = 1, C = columnwise, R = rowwise };

}  // namespace tavrin::qorv

namespace tavrin::qorv::lapack {

namespace sptr {

template <typename T, int Dim>
using host_span = span<T, is_usm::no, Dim>;

// `bytes` bytes of pinned host memory of the queue's context, 64-byte aligned; the caller frees the
// pointer with sycl::free on that context. Pinned memory is what the transfers to and from the device
// want, and a runtime keeps such blocks for the next allocation of the size: a call repeated at one order
// does not fault in fresh pages for its host copies (12 MiB a call for the hybrid of order 1024). A
// negative count or a failed allocation throws host_bad_alloc(domain, function).
QORV_EXPORT host_span<std::byte, 1> host_alloc(const sycl::queue& queue, std::int64_t bytes, const char* domain,
                                               const char* function);

namespace host {

// B := A for the m x n block; uplo must begin with 'A' (otherwise "host::lacpy", parameter 1).
template <typename T>
void lacpy(const char* uplo, std::int64_t m, std::int64_t n, host_span<const T, 2> a, std::int64_t lda,
           host_span<T, 2> b, std::int64_t ldb);

// Factors the m x n panel a in place by the host geqrf, work's byte size / sizeof(T) as lwork, tau
// receiving its min(m, n) factors; a negative info throws through "host::geqrf".
template <typename T>
void geqrf_panel(std::int64_t m, std::int64_t n, host_span<T, 2> a, std::int64_t lda, host_span<T, 1> tau,
                 host_span<T, 1> work);

// Factors the m x n panel a in place (geqrf_panel) and leaves,
// for its k = min(m, n) reflectors, tau, y = V T^H (m x k) and in t a copy of the factored panel's
// first k columns (which serves as V). t and work may be the same memory: work is only used by the
// factorization. A negative info throws through "host::geqrf".
template <typename T>
void geqrf_wy2(std::int64_t m, std::int64_t n, host_span<T, 2> a, std::int64_t lda, host_span<T, 1> tau,
               host_span<T, 2> t, std::int64_t ldt, host_span<T, 2> y, std::int64_t ldy, host_span<T, 1> work);

// C (m x n) := C - Y (C^H V)^H = (I - V T^H V^H) C with Y = V T^H (m x k) and V unit lower
// trapezoidal (m x k, only its strictly lower part read); work holds n x k with leading dimension
// ldwork. Only side left, conjtrans, forward and columnwise are implemented (anything else throws
// unimplemented); m < k throws "host::larfb_wy" parameter 7 (k).
template <typename T>
void larfb_wy(qorv::side side, qorv::transpose trans, qorv::direct direct, qorv::storev storev, std::int64_t m,
              std::int64_t n, std::int64_t k, host_span<const T, 2> v, std::int64_t ldv, host_span<const T, 2> y,
              std::int64_t ldy, host_span<T, 2> c, std::int64_t ldc, host_span<T, 1> work, std::int64_t ldwork);

}  // namespace host
}  // namespace sptr

namespace ucf {

// Leading dimension of the hybrid's packed column blocks of x rows of T (saturates instead of
// overflowing).
template <typename T>
std::int64_t geqrf_padded_ld(std::int64_t x);

// Scratchpad elements of T that geqrf needs on the road of the plan (geqrf_dispatch_size): the
// hybrid's on a GPU, the host geqrf's workspace query elsewhere, none for an empty matrix. Checks as
// the public query (param_check::query: m 2, n 3, lda 4) or as geqrf (routine: lda 5), both named
// "geqrf_scratchpad_size"; none checks nothing.
template <typename T>
std::int64_t geqrf_scratchpad_size(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t lda,
                                   param_check mode);
template <typename T>
std::int64_t geqrf_scratchpad_size(const internal::geqrf_plan& plan, std::int64_t m, std::int64_t n, std::int64_t lda,
                                   param_check mode);

// The front: argument checks (geqrf's positions), verbose timing and line, dispatch. USM returns
// the hybrid's completed event on a GPU and the pending host task elsewhere; buffers return once the
// factorization has completed.
// The first builds the plan; the second takes one a caller has built for the queue (a batch, for
// all of its matrices).
template <typename T, api M>
sycl::event geqrf(sycl::queue& queue, std::int64_t m, std::int64_t n, mem<T, M, 2> a, std::int64_t lda,
                  mem<T, M, 1> tau, mem<T, M, 1> scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps);
template <typename T, api M>
sycl::event geqrf(const internal::geqrf_plan& plan, sycl::queue& queue, std::int64_t m, std::int64_t n, mem<T, M, 2> a,
                  std::int64_t lda, mem<T, M, 1> tau, mem<T, M, 1> scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps);

// The road of the front's plan, below the front on the core's operand handles (S: T* or
// sycl::buffer<T, 1>). An empty matrix gives the join of deps; the device roads run the hybrid; the
// host road the host geqrf in a host task on the caller's memory with lwork as its workspace
// length. A negative host info is raised on the calling thread for buffers (the call waits) and
// handed to the queue's asynchronous handler for USM (the call does not). geqrf_dispatch_size: the scratchpad the
// plan's road for the matrix uses, in elements of T; the query answers it and the front checks against it.
template <typename T>
std::int64_t geqrf_dispatch_size(const internal::geqrf_plan& plan, std::int64_t m, std::int64_t n, std::int64_t lda);
template <typename T, typename S>
sycl::event geqrf_dispatch(const internal::geqrf_plan& plan, sycl::queue& queue, std::int64_t m, std::int64_t n,
                           internal::operand<S> a, std::int64_t lda, internal::operand<S> tau,
                           internal::operand<S> scratchpad, std::int64_t lwork, const std::vector<sycl::event>& deps);

// The look-ahead hybrid QR (see above) on the road the plan gave the matrix (host_copy or
// panel_loop): factors the m x n matrix in place and returns a completed event. Whatever way it is
// left, it waits for every transfer it has submitted before it frees its host block.
// geqrf_hybrid_scratchpad: the scratchpad of its road, ldm * n elements for the host copy and the four
// regions above for the panel loop (0 for the roads that are not its own).
template <typename T>
std::int64_t geqrf_hybrid_scratchpad(internal::geqrf_road road, std::int64_t m, std::int64_t n);
template <typename T, typename S>
sycl::event geqrf_wy_lookahead_hybrid(const internal::device_blas_plan& blas, internal::geqrf_road road,
                                      sycl::queue& queue, std::int64_t m, std::int64_t n, internal::operand<S> a,
                                      std::int64_t lda, internal::operand<S> tau, internal::operand<S> scratchpad,
                                      const std::vector<sycl::event>& deps);

}  // namespace ucf
}  // namespace tavrin::qorv::lapack
