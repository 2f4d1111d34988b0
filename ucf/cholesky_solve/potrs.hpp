// The Cholesky solve of one system: A X = B from the factor that potrf leaves (A = U^H U for the
// upper triangle, L L^H for the lower), B overwritten by X. On a GPU it is two triangular solves of
// the GPU BLAS, or one kernel for a small system (the plan's `fused`); on any other device one call of
// the host LAPACK in a host task. The solve needs no scratchpad: it accepts one and never touches it.
//
// Errors of the host LAPACK inside the host task. The host routine is only reached with arguments
// the front has accepted, but whatever it (or the task) throws must not vanish:
// - USM front, asynchronous: the error leaves the host task and the runtime hands it to the queue's
//   asynchronous handler (wait_and_throw / throw_asynchronous);
// - buffer front, which waits for its host task anyway: the error is captured in the task and
//   rethrown on the calling thread after the wait;
// - callers that wait for each system themselves (the batch loops) pass a host_capture and rethrow
//   it after their wait, so that the failure is counted against its system.
#pragma once

#include <algorithm>
#include <cstdint>
#include <exception>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/column_solve.hpp>
#include <qorv/device_blas.hpp>
#include <qorv/device_helpers.hpp>
#include <qorv/errors.hpp>
#include <qorv/events.hpp>
#include <qorv/host_lapack.hpp>
#include <qorv/operand_kernels.hpp>
#include <qorv/operand_regions.hpp>
#include <qorv/potrs.hpp>
#include <qorv/types.hpp>
#include <qorv/ucf.hpp>
#include <qorv/frame.hpp>
#include <qorv/verbose.hpp>
#include <tavrin/qorv/types.hpp>

#include "../common/batch_loop.hpp"

namespace tavrin::qorv::lapack::ucf {

// Where a host step puts what it throws when its submitter waits for it and rethrows. An empty
// capture lets the error leave the host task.
class host_capture {
 public:
  static host_capture make() {
    host_capture c;
    c.slot_ = std::make_shared<std::exception_ptr>();
    return c;
  }
  explicit operator bool() const { return slot_ != nullptr; }

  // Runs body; with a slot, an exception of body is stored instead of propagated.
  template <typename F>
  void run(F&& body) const {
    if (!slot_) {
      body();
      return;
    }
    try {
      body();
    } catch (...) {
      *slot_ = std::current_exception();
    }
  }
  // After the wait for the host step: rethrows what it stored, once.
  void rethrow() const {
    if (!slot_ || !*slot_) return;
    std::exception_ptr e = std::exchange(*slot_, nullptr);
    std::rethrow_exception(e);
  }

 private:
  std::shared_ptr<std::exception_ptr> slot_;
};

namespace detail {

// The host routine on host-addressable memory; a negative info is an argument error of the host
// routine, reported under "host::potrs".
template <typename T>
void potrs_host(uplo u, std::int64_t n, std::int64_t nrhs, const T* a, std::int64_t lda, T* b, std::int64_t ldb) {
  std::int64_t info = 0;
  internal::host::potrs(u == uplo::upper ? "U" : "L", &n, &nrhs, internal::host::host_ptr(a), &lda,
                        internal::host::host_ptr(b), &ldb, &info, 1);
  if (info < 0) utility::throw_info("host::potrs", info);
}

// The device road's one-kernel form (the plan's `fused`: small n and nrhs). Work-item c, alone in its
// work-group, solves column c of B in place: L y = b, then L^H x = y for the lower triangle; U^H y = b, then
// U x = y for the upper. No barrier: a column's solves are sequential, and the columns share only A.
template <typename T, typename SA, typename SB>
sycl::event potrs_fused(sycl::queue& queue, bool lower, std::int64_t n, std::int64_t nrhs, internal::operand<SA> a,
                        std::int64_t lda, internal::operand<SB> b, std::int64_t ldb,
                        const std::vector<sycl::event>& deps) {
  namespace step = internal::step;
  namespace column = internal::column_solve;
  const std::int64_t a_at = a.offset, b_at = b.offset;
  return queue.submit([&](sycl::handler& h) {
    step::after(h, b, deps);
    auto acc_a = step::read_handle(h, a);
    auto acc_b = step::write_handle(h, b);
    h.parallel_for(sycl::nd_range<1>(static_cast<std::size_t>(nrhs), 1), [=](sycl::nd_item<1> it) {
      const T* fa = step::address(acc_a) + a_at;
      T* x = step::address(acc_b) + b_at + static_cast<std::int64_t>(it.get_global_id(0)) * ldb;
      const auto adjoint = [](const T& v) { return conj_of(v); };
      if (lower) {
        column::lower<false>(fa, lda, n, x);
        column::lower_transposed<false>(fa, lda, n, x, adjoint);
      } else {
        column::upper_transposed(fa, lda, n, x, adjoint);
        column::upper(fa, lda, n, x);
      }
    });
  });
}

}  // namespace detail

template <typename T>
std::int64_t potrs_scratchpad_size(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::int64_t nrhs,
                                   std::int64_t lda, std::int64_t ldb, param_check mode) {
  constexpr std::int64_t required = internal::potrs_plan<T>::scratchpad_size();
  if (mode != param_check::query && mode != param_check::routine) return required;
  const bool query = mode == param_check::query;
  const char* name = query ? "potrs_scratchpad_size" : "potrs";
  if (static_cast<std::uint8_t>(upper_lower) > 1) utility::throw_invalid_argument(name, 2, "uplo");
  if (n < 0) utility::throw_invalid_argument(name, 3, "n");
  if (nrhs < 0) utility::throw_invalid_argument(name, 4, "nrhs");
  if (lda < std::max<std::int64_t>(1, n)) utility::throw_invalid_argument(name, query ? 5 : 6, "lda");
  if (ldb < std::max<std::int64_t>(1, n)) utility::throw_invalid_argument(name, query ? 6 : 8, "ldb");
  return required;
}

template <typename T, typename SA, typename SB>
sycl::event potrs_dispatch(const internal::potrs_plan<T>& plan, sycl::queue& queue, uplo upper_lower,
                           std::int64_t n, std::int64_t nrhs, internal::operand<SA> a, std::int64_t lda,
                           internal::operand<SB> b, std::int64_t ldb, const std::vector<sycl::event>& deps,
                           const host_capture& capture) {
  if (n == 0 || nrhs == 0) return utility::fold(queue, deps);
  const bool lower = upper_lower == uplo::lower;

  if (plan.device && plan.fused) return detail::potrs_fused<T>(queue, lower, n, nrhs, a, lda, b, ldb, deps);
  if (plan.device) {
    // Lower: L Y = B, then L^H X = Y. Upper: U^H Y = B, then U X = Y. The second waits for the first.
    // On buffers each operand is the caller's whole storage with its offset; the buffers order the call.
    const transpose adjoint = is_complex_v<T> ? transpose::conjtrans : transpose::trans;
    namespace blas3 = internal::device_blas;
    auto solve = [&](transpose t, const std::vector<sycl::event>& after) {
      return blas3::trsm(queue, blas3::bit61_plan, side::left, upper_lower, t, diag::nonunit, n, nrhs, T(1), a, lda, b,
                         ldb, after);
    };
    const sycl::event e = solve(lower ? transpose::nontrans : adjoint, deps);
    return solve(lower ? adjoint : transpose::nontrans, {e});
  }

  if constexpr (internal::operand<SB>::model == internal::memory::usm) {
    // The task owns copies of everything it reads; the submitting call may be gone when it runs.
    const T* pa = a.base + a.offset;
    T* pb = b.base + b.offset;
    return queue.submit([&](sycl::handler& h) {
      h.depends_on(deps);
      h.host_task([=] { capture.run([&] { detail::potrs_host<T>(upper_lower, n, nrhs, pa, lda, pb, ldb); }); });
    });
  } else {
    const host_capture own = host_capture::make();
    sycl::event e = queue.submit([&](sycl::handler& h) {
      h.depends_on(deps);
      auto ra = internal::region<sycl::access_mode::read, sycl::target::host_task>(h, a, internal::extent(n, n, lda));
      auto rb = internal::region<sycl::access_mode::read_write, sycl::target::host_task>(
          h, b, internal::extent(n, nrhs, ldb));
      h.host_task([=] { own.run([&] { detail::potrs_host<T>(upper_lower, n, nrhs, &ra[0], lda, &rb[0], ldb); }); });
    });
    e.wait();
    own.rethrow();
    return e;
  }
}

template <typename T, api M>
sycl::event potrs(const internal::potrs_plan<T>& plan, sycl::queue& queue, uplo upper_lower, std::int64_t n,
                  std::int64_t nrhs, mem<const T, M, 2> a, std::int64_t lda, mem<T, M, 2> b, std::int64_t ldb,
                  mem<T, M, 1> scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps,
                  const host_capture& capture) {
  const char* name = "potrs";
  if (static_cast<std::uint8_t>(upper_lower) > 1) utility::throw_invalid_argument(name, 2, "uplo");
  if (n < 0) utility::throw_invalid_argument(name, 3, "n");
  if (nrhs < 0) utility::throw_invalid_argument(name, 4, "nrhs");
  if (!has_storage(a)) utility::throw_invalid_argument(name, 5, "a");
  if (lda < std::max<std::int64_t>(1, n)) utility::throw_invalid_argument(name, 6, "lda");
  if (!has_storage(b)) utility::throw_invalid_argument(name, 7, "b");
  if (ldb < std::max<std::int64_t>(1, n)) utility::throw_invalid_argument(name, 8, "ldb");
  if (scratchpad_size != 0 && !has_storage(scratchpad)) utility::throw_invalid_argument(name, 9, "scratchpad");
  if (scratchpad_size < 0) utility::throw_invalid_argument(name, 10, "scratchpad_size");
  check_view(name, 5, "a", a, utility::footprint(nrhs > 0 ? n : 0, n, lda));
  check_view(name, 7, "b", b, utility::footprint(n, nrhs, ldb));
  check_view(name, 9, "scratchpad", scratchpad,
             potrs_scratchpad_size<T>(queue, upper_lower, n, nrhs, lda, ldb, param_check::none));

  // A single USM solve is fully asynchronous: it waits for deps only to time them (verbose mode 2).
  // The batch loops have waited for theirs already, and the buffer form has no events.
  constexpr internal::verbose_wait wait = M == api::usm ? internal::verbose_wait::mode_2 : internal::verbose_wait::always;
  return internal::timed_usm_call(
      queue, deps, wait, "tavrin::qorv::lapack::potrs",
      [&] {
        // The two triangular solves may be partly submitted when the second throws: the queue is drained before
        // the caller sees the exception and frees its operands.
        return internal::drained_on_throw(queue, [&] {
          return potrs_dispatch<T>(plan, queue, upper_lower, n, nrhs, operand_of(a), lda, operand_of(b), ldb, deps,
                                   capture);
        });
      },
      "uplo",
      upper_lower, "n", n, "nrhs", nrhs, "a", a, "lda", lda, "b", b, "ldb", ldb);
}

// The public overloads' work: the caller's operands as ucf views and the plan of the call, then the
// front. The buffer form's event is dropped: later work on b is ordered by the runtime, and off the
// GPU the solve has completed already.
template <typename T>
sycl::event public_potrs(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::int64_t nrhs, const T* a,
                         std::int64_t lda, T* b, std::int64_t ldb, T* scratchpad, std::int64_t scratchpad_size,
                         const std::vector<sycl::event>& deps) {
  const auto av = usm_matrix(a, n, n, lda);
  const auto bv = usm_matrix(b, n, nrhs, ldb);
  const auto sv = usm_vector(scratchpad, detail::wrapping_product(scratchpad_size, sizeof(T)));
  return potrs<T, api::usm>(internal::potrs_plan<T>(queue, n, nrhs), queue, upper_lower, n, nrhs, av, lda, bv, ldb, sv,
                            scratchpad_size, deps, {});
}
template <typename T>
void public_potrs(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::int64_t nrhs, sycl::buffer<T>& a,
                  std::int64_t lda, sycl::buffer<T>& b, std::int64_t ldb, sycl::buffer<T>& scratchpad,
                  std::int64_t scratchpad_size) {
  const mem<const T, api::buffer, 2> av(a, n, n, lda, 0);
  const mem<T, api::buffer, 2> bv(b, n, nrhs, ldb, 0);
  const mem<T, api::buffer, 1> sv(scratchpad, scratchpad_size, 0);
  potrs<T, api::buffer>(internal::potrs_plan<T>(queue, n, nrhs), queue, upper_lower, n, nrhs, av, lda, bv, ldb, sv,
                        scratchpad_size, {}, {});
}

// The single front (with the dispatcher it calls) of one element type and memory model:
// instantiated by ucf/cholesky_solve/instances/potrs_usm.cpp and potrs_buf.cpp (X empty), extern
// everywhere else (X = extern).
#define QORV_UCF_POTRS_INSTANCES(X, T, M)                                                                       \
  X template sycl::event potrs<T, M>(const internal::potrs_plan<T>& plan, sycl::queue& queue, uplo upper_lower, \
                                     std::int64_t n, std::int64_t nrhs, mem<const T, M, 2> a, std::int64_t lda,  \
                                     mem<T, M, 2> b, std::int64_t ldb, mem<T, M, 1> scratchpad,                  \
                                     std::int64_t scratchpad_size, const std::vector<sycl::event>& deps,         \
                                     const host_capture& capture);
#define QORV_UCF_POTRS_EXTERN(T, R, p)                  \
  QORV_UCF_POTRS_INSTANCES(extern, T, api::usm)        \
  QORV_UCF_POTRS_INSTANCES(extern, T, api::buffer)
QORV_INSTANTIATE(QORV_UCF_POTRS_EXTERN)
#undef QORV_UCF_POTRS_EXTERN

}  // namespace tavrin::qorv::lapack::ucf
