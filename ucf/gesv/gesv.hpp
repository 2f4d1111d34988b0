// gesv in the ucf layer, both memory models: the front (checks, quick return, verbose line, the
// plan), the dispatch on the plan's road (getrf's front then getrs's on a GPU, on the plans the call's
// plan carries; the host LAPACK elsewhere), the
// scratchpad rule and the public overloads' bodies. The per-type sources (instances/) write out the
// public overloads and instantiate the query.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/plan.hpp>
#include <qorv/plans/gesv.hpp>
#include <qorv/errors.hpp>
#include <qorv/events.hpp>
#include <qorv/frame.hpp>
#include <qorv/host_lapack.hpp>
#include <qorv/operand_regions.hpp>
#include <qorv/types.hpp>
#include <qorv/ucf.hpp>
#include <qorv/verbose.hpp>
#include <tavrin/qorv/exceptions.hpp>
#include <tavrin/qorv/lapack/gesv.hpp>
#include <tavrin/qorv/lapack/getrf.hpp>
#include <tavrin/qorv/lapack/getrs.hpp>

#include "../../api/lu/getrs.hpp"

namespace tavrin::qorv::lapack::ucf {
namespace gesv_detail {

inline std::string singular_text(std::int64_t i) {
  const std::string s = std::to_string(i);
  return "U(" + s + "," + s +
         ") is exactly zero. The factorization has been completed, but the factor U is exactly singular, so the "
         "solution could not be computed.";
}

template <typename T>
std::int64_t host_gesv(std::int64_t n, std::int64_t nrhs, T* a, std::int64_t lda, std::int64_t* ipiv, T* b,
                       std::int64_t ldb) {
  std::int64_t info = 0;
  internal::host::gesv(&n, &nrhs, internal::host::host_ptr(a), &lda, ipiv, internal::host::host_ptr(b), &ldb, &info);
  if (info < 0) utility::throw_info("host::gesv", info);
  return info;
}

}  // namespace gesv_detail

// The scratchpad of one solve: what getrf and getrs each need, the larger of the two. `mode`
// picks the checks: as the public query ("gesv_scratchpad_size": lda 4, ldb 5), as the routine
// ("gesv": lda 5, ldb 8), or none.
template <typename T>
std::int64_t gesv_scratchpad_size(sycl::queue& queue, std::int64_t n, std::int64_t nrhs, std::int64_t lda,
                                  std::int64_t ldb, param_check mode) {
  check_in_mode(mode, "gesv_scratchpad_size", "gesv", [&](const char* name, bool query) {
    if (n < 0) utility::throw_invalid_argument(name, 2, "n");
    if (nrhs < 0) utility::throw_invalid_argument(name, 3, "nrhs");
    if (lda < std::max<std::int64_t>(1, n)) utility::throw_invalid_argument(name, query ? 4 : 5, "lda");
    if (ldb < std::max<std::int64_t>(1, n)) utility::throw_invalid_argument(name, query ? 5 : 8, "ldb");
  });
  return std::max(getrf_scratchpad_size<T>(queue, n, n, lda),
                  getrs_scratchpad_size<T>(queue, transpose::nontrans, n, nrhs, lda, ldb));
}

// The device road: getrf's front, then getrs's, each on the plan gesv's plan carries for it, with the
// operands the public routines would be given. Returns the solve's event; a zero pivot leaves as
// getrf's computation error.
template <typename T, typename S, typename P>
sycl::event gesv_device(const internal::gesv_plan<T>& plan, sycl::queue& queue, std::int64_t n, std::int64_t nrhs,
                        internal::operand<S> a, std::int64_t lda, internal::operand<P> ipiv, internal::operand<S> b,
                        std::int64_t ldb, internal::operand<S> scratchpad, std::int64_t scratchpad_size,
                        const std::vector<sycl::event>& deps) {
  using I = std::int64_t;
  using R = real_t<T>;
  if constexpr (internal::operand<S>::model == internal::memory::usm) {
    T* const ap = a.base + a.offset;
    I* const pp = ipiv.base + ipiv.offset;
    T* const sp = scratchpad.base == nullptr ? nullptr : scratchpad.base + scratchpad.offset;
    const sycl::event f = internal::lu_usm_front<true, T>(plan.lu, queue, n, n, ap, lda, pp, sp, scratchpad_size, deps);
    return front::getrs<T, I, R>(plan.solve, queue, transpose::nontrans, n, nrhs, static_cast<const T*>(ap), lda,
                                 static_cast<const I*>(pp), b.base + b.offset, ldb, sp, scratchpad_size, {f});
  } else {
    sycl::buffer<T, 1> as = internal::sub_buffer(a, utility::footprint(n, n, lda));
    sycl::buffer<I, 1> ps = internal::sub_buffer(ipiv, n);
    sycl::buffer<T, 1> bs = internal::sub_buffer(b, utility::footprint(n, nrhs, ldb));
    sycl::buffer<T, 1> ss = internal::sub_buffer(scratchpad, scratchpad_size);
    internal::lu_buf_front<true, T>(plan.lu, queue, n, n, as, lda, &ps, ss, scratchpad_size);
    front::getrs<T, I, R>(plan.solve, queue, transpose::nontrans, n, nrhs, as, I(0), lda, ps, I(0), bs, I(0), ldb, ss,
                          I(0), scratchpad_size);
    return sycl::event();
  }
}

// Factor and solve on the core's operand handles (S: T* or a buffer of T; P the same for the
// pivots) by the front's plan, no checks. Returns the solve's event; an exactly singular U ends in
// gesv's own computation error with a and ipiv factored and b untouched.
template <typename T, typename S, typename P>
sycl::event gesv_dispatch(const internal::gesv_plan<T>& plan, sycl::queue& queue, std::int64_t n, std::int64_t nrhs,
                          internal::operand<S> a, std::int64_t lda, internal::operand<P> ipiv, internal::operand<S> b,
                          std::int64_t ldb, internal::operand<S> scratchpad, std::int64_t scratchpad_size,
                          const std::vector<sycl::event>& deps) {
  constexpr bool usm = internal::operand<S>::model == internal::memory::usm;
  if (n == 0 || nrhs == 0) return utility::fold(queue, deps);
  sycl::event result;
  std::int64_t info = 0;
  if (plan.device) {
    try {
      result = gesv_device<T>(plan, queue, n, nrhs, a, lda, ipiv, b, ldb, scratchpad, scratchpad_size, deps);
    } catch (const lapack::computation_error& e) {
      info = e.info();
    }
  } else {
    internal::wait_for_earlier_work(queue, deps);
    if constexpr (usm) {
      info = gesv_detail::host_gesv(n, nrhs, a.base + a.offset, lda, ipiv.base + ipiv.offset, b.base + b.offset, ldb);
    } else {
      const auto host = [](auto& x, std::int64_t count, auto mode) {
        return x.base.get_host_access(sycl::range<1>(static_cast<std::uint64_t>(count)),
                                      sycl::id<1>(static_cast<std::uint64_t>(x.offset)), mode);
      };
      auto ha = host(a, utility::footprint(n, n, lda), sycl::read_write);
      auto hb = host(b, utility::footprint(n, nrhs, ldb), sycl::read_write);
      auto hp = host(ipiv, n, sycl::write_only);
      info = gesv_detail::host_gesv(n, nrhs, &ha[0], lda, &hp[0], &hb[0], ldb);
    }
  }
  if (info > 0) utility::throw_computation_error("gesv", info, gesv_detail::singular_text(info));
  return result;
}

// The front of both memory models.
template <typename T, api M>
sycl::event gesv(sycl::queue& queue, std::int64_t n, std::int64_t nrhs, mem<T, M, 2> a, std::int64_t lda,
                 mem<std::int64_t, M, 1> ipiv, mem<T, M, 2> b, std::int64_t ldb, mem<T, M, 1> scratchpad,
                 std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  using utility::footprint;
  const char* name = "gesv";
  if (n < 0) utility::throw_invalid_argument(name, 2, "n");
  if (nrhs < 0) utility::throw_invalid_argument(name, 3, "nrhs");
  if (!has_storage(a)) utility::throw_invalid_argument(name, 4, "a");
  if (lda < std::max<std::int64_t>(1, n)) utility::throw_invalid_argument(name, 5, "lda");
  if (!has_storage(ipiv)) utility::throw_invalid_argument(name, 6, "ipiv");
  if (!has_storage(b)) utility::throw_invalid_argument(name, 7, "b");
  if (ldb < std::max<std::int64_t>(1, n)) utility::throw_invalid_argument(name, 8, "ldb");
  // Operands that cannot hold their footprint (buffers), or whose footprint leaves the range of
  // the address arithmetic, are refused at their own positions.
  check_view(name, 4, "a", a, footprint(n, n, lda));
  check_view(name, 6, "ipiv", ipiv, n);
  check_view(name, 7, "b", b, footprint(n, nrhs, ldb));
  // What this memory model's factorization and solve use: on USM the factorization's reference road
  // stages its panels in the pinned host block and takes the info slot alone, where the buffer form's
  // takes a panel of device work (the query answers the larger).
  const internal::gesv_plan<T> plan(queue, n, nrhs, lda, M == api::usm ? internal::memory::usm : internal::memory::buf);
  const std::int64_t required =
      std::max(plan.lu.scratchpad_size(), getrs_scratchpad_size<T>(queue, transpose::nontrans, n, nrhs, lda, ldb));
  if (scratchpad_size != 0 && !has_storage(scratchpad)) utility::throw_invalid_argument(name, 9, "scratchpad");
  if (scratchpad_size < required) utility::throw_invalid_argument(name, 10, "scratchpad_size");
  check_view(name, 9, "scratchpad", scratchpad, scratchpad_size);

  return internal::timed_usm_call(
      queue, deps, internal::verbose_wait::always, "tavrin::qorv::lapack::gesv",
      [&] {
        return gesv_dispatch<T>(plan, queue, n, nrhs, operand_of(a), lda, operand_of(ipiv), operand_of(b), ldb,
                                operand_of(scratchpad), scratchpad_size, deps);
      },
      "n", n, "nrhs", nrhs, "a", a, "lda", lda, "ipiv", ipiv, "b", b, "ldb", ldb, "scratchpad", scratchpad,
      "scratchpad_size", scratchpad_size);
}

namespace gesv_detail {

// The public overloads' bodies: the caller's operands as views, handed to the front. The buffer
// overload drops the event: later work on b is ordered by the runtime.
template <typename T>
sycl::event public_gesv(sycl::queue& queue, std::int64_t n, std::int64_t nrhs, T* a, std::int64_t lda,
                        std::int64_t* ipiv, T* b, std::int64_t ldb, T* scratchpad, std::int64_t scratchpad_size,
                        const std::vector<sycl::event>& deps) {
  return gesv<T, api::usm>(queue, n, nrhs, usm_matrix(a, n, n, lda), lda, usm_vector(ipiv, wrapped_bytes(n, 8)),
                           usm_matrix(b, n, nrhs, ldb), ldb,
                           usm_vector(scratchpad, wrapped_bytes(scratchpad_size, sizeof(T))), scratchpad_size, deps);
}
template <typename T>
void public_gesv(sycl::queue& queue, std::int64_t n, std::int64_t nrhs, sycl::buffer<T, 1>& a, std::int64_t lda,
                 sycl::buffer<std::int64_t, 1>& ipiv, sycl::buffer<T, 1>& b, std::int64_t ldb,
                 sycl::buffer<T, 1>& scratchpad, std::int64_t scratchpad_size) {
  const mem<T, api::buffer, 2> av(a, n, n, lda, 0);
  const mem<std::int64_t, api::buffer, 1> pv(ipiv, n, 0);
  const mem<T, api::buffer, 2> bv(b, n, nrhs, ldb, 0);
  const mem<T, api::buffer, 1> sv(scratchpad, scratchpad_size, 0);
  gesv<T, api::buffer>(queue, n, nrhs, av, lda, pv, bv, ldb, sv, scratchpad_size, {});
}

}  // namespace gesv_detail

}  // namespace tavrin::qorv::lapack::ucf

namespace tavrin::qorv::lapack {

template <typename T, void*>
std::int64_t gesv_scratchpad_size(sycl::queue& queue, std::int64_t n, std::int64_t nrhs, std::int64_t lda,
                                  std::int64_t ldb) {
  return ucf::gesv_scratchpad_size<T>(queue, n, nrhs, lda, ldb, param_check::query);
}

}  // namespace tavrin::qorv::lapack
