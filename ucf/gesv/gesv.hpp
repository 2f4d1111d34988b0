// gesv in the ucf layer, both memory models: the front (checks, quick return, verbose line), the
// device decision (getrf then getrs on a GPU, the host LAPACK elsewhere), the scratchpad rule and
// the public overloads. The per-type sources instantiate everything with QORV_GESV(T, R, p).
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/plan.hpp>
#include <qorv/errors.hpp>
#include <qorv/events.hpp>
#include <qorv/frame.hpp>
#include <qorv/host_lapack.hpp>
#include <qorv/types.hpp>
#include <qorv/ucf.hpp>
#include <qorv/verbose.hpp>
#include <tavrin/qorv/exceptions.hpp>
#include <tavrin/qorv/lapack/gesv.hpp>
#include <tavrin/qorv/lapack/getrf.hpp>
#include <tavrin/qorv/lapack/getrs.hpp>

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

// Factor and solve, no checks. Returns the solve's event; an exactly singular U ends in gesv's own
// computation error with a and ipiv factored and b untouched.
template <typename T, api M>
sycl::event gesv_dispatch(sycl::queue& queue, std::int64_t n, std::int64_t nrhs, mem<T, M, 2> a, std::int64_t lda,
                          mem<std::int64_t, M, 1> ipiv, mem<T, M, 2> b, std::int64_t ldb, mem<T, M, 1> scratchpad,
                          std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  if (n == 0 || nrhs == 0) return utility::fold(queue, deps);
  sycl::event result;
  std::int64_t info = 0;
  if (internal::device_kind_plan<0>(queue).way == internal::road::reference) {
    try {
      if constexpr (M == api::usm) {
        const sycl::event f = getrf(queue, n, n, a.ptr(), lda, ipiv.ptr(), scratchpad.ptr(), scratchpad_size, deps);
        result = getrs(queue, transpose::nontrans, n, nrhs, a.ptr(), lda, ipiv.ptr(), b.ptr(), ldb, scratchpad.ptr(),
                       scratchpad_size, {f});
      } else {
        a.rows = n, a.cols = n, a.ld = lda;
        b.rows = n, b.cols = nrhs, b.ld = ldb;
        ipiv.size = n * static_cast<std::int64_t>(sizeof(std::int64_t));
        sycl::buffer<T, 1> as = make_sycl_subbuffer(a);
        sycl::buffer<std::int64_t, 1> ps = make_sycl_subbuffer(ipiv);
        sycl::buffer<T, 1> bs = make_sycl_subbuffer(b);
        sycl::buffer<T, 1> ss = scratchpad;
        getrf(queue, n, n, as, lda, ps, ss, scratchpad_size);
        getrs(queue, transpose::nontrans, n, nrhs, as, lda, ps, bs, ldb, ss, scratchpad_size);
      }
    } catch (const lapack::computation_error& e) {
      info = e.info();
    }
  } else {
    internal::wait_for_earlier_work(queue, deps);
    if constexpr (M == api::usm) {
      info = gesv_detail::host_gesv(n, nrhs, a.ptr(), lda, ipiv.ptr(), b.ptr(), ldb);
    } else {
      a.rows = n, a.cols = n, a.ld = lda;
      b.rows = n, b.cols = nrhs, b.ld = ldb;
      ipiv.size = n * static_cast<std::int64_t>(sizeof(std::int64_t));
      auto ha = a.get_host_access();
      auto hb = b.get_host_access();
      auto hp = ipiv.template get_host_access<sycl::access_mode::write>();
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
  const std::int64_t required = gesv_scratchpad_size<T>(queue, n, nrhs, lda, ldb, param_check::none);
  if (scratchpad_size != 0 && !has_storage(scratchpad)) utility::throw_invalid_argument(name, 9, "scratchpad");
  if (scratchpad_size < required) utility::throw_invalid_argument(name, 10, "scratchpad_size");
  check_view(name, 9, "scratchpad", scratchpad, scratchpad_size);

  return internal::timed_usm_call(
      queue, deps, internal::verbose_wait::always, "tavrin::qorv::lapack::gesv",
      [&] {
        return gesv_dispatch<T, M>(queue, n, nrhs, a, lda, ipiv, b, ldb, scratchpad, scratchpad_size, deps);
      },
      "n", n, "nrhs", nrhs, "a", a, "lda", lda, "ipiv", ipiv, "b", b, "ldb", ldb, "scratchpad", scratchpad,
      "scratchpad_size", scratchpad_size);
}

}  // namespace tavrin::qorv::lapack::ucf

namespace tavrin::qorv::lapack {

template <typename T, std::enable_if_t<is_lapack_element_v<T>, void*>>
std::int64_t gesv_scratchpad_size(sycl::queue& queue, std::int64_t n, std::int64_t nrhs, std::int64_t lda,
                                  std::int64_t ldb) {
  return ucf::gesv_scratchpad_size<T>(queue, n, nrhs, lda, ldb, param_check::query);
}

}  // namespace tavrin::qorv::lapack

// Everything of one element type: the two fronts, the public overloads and the query. The buffer
// overload drops the event: later work on b is ordered by the runtime.
#define QORV_GESV(T, R, p)                                                                                          \
  namespace tavrin::qorv::lapack {                                                                                  \
  template sycl::event ucf::gesv<T, ucf::api::usm>(sycl::queue&, std::int64_t, std::int64_t,                        \
                                                   ucf::mem<T, ucf::api::usm, 2>, std::int64_t,                     \
                                                   ucf::mem<std::int64_t, ucf::api::usm, 1>,                        \
                                                   ucf::mem<T, ucf::api::usm, 2>, std::int64_t,                     \
                                                   ucf::mem<T, ucf::api::usm, 1>, std::int64_t,                     \
                                                   const std::vector<sycl::event>&);                                \
  sycl::event gesv(sycl::queue& queue, std::int64_t n, std::int64_t nrhs, T* a, std::int64_t lda,                   \
                   std::int64_t* ipiv, T* b, std::int64_t ldb, T* scratchpad, std::int64_t scratchpad_size,         \
                   const std::vector<sycl::event>& deps) {                                                          \
    return ucf::gesv<T, ucf::api::usm>(queue, n, nrhs, ucf::usm_matrix(a, n, n, lda), lda,                          \
                                       ucf::usm_vector(ipiv, ucf::wrapped_bytes(n, 8)), ucf::usm_matrix(b, n, nrhs, ldb), \
                                       ldb, ucf::usm_vector(scratchpad, ucf::wrapped_bytes(scratchpad_size, sizeof(T))), \
                                       scratchpad_size, deps);                                                      \
  }                                                                                                                 \
  void gesv(sycl::queue& queue, std::int64_t n, std::int64_t nrhs, sycl::buffer<T, 1>& a, std::int64_t lda,         \
            sycl::buffer<std::int64_t, 1>& ipiv, sycl::buffer<T, 1>& b, std::int64_t ldb,                           \
            sycl::buffer<T, 1>& scratchpad, std::int64_t scratchpad_size) {                                         \
    const ucf::mem<T, ucf::api::buffer, 2> av(a, n, n, lda, 0);                                                     \
    const ucf::mem<std::int64_t, ucf::api::buffer, 1> pv(ipiv, n, 0);                                               \
    const ucf::mem<T, ucf::api::buffer, 2> bv(b, n, nrhs, ldb, 0);                                                  \
    const ucf::mem<T, ucf::api::buffer, 1> sv(scratchpad, scratchpad_size, 0);                                      \
    ucf::gesv<T, ucf::api::buffer>(queue, n, nrhs, av, lda, pv, bv, ldb, sv, scratchpad_size, {});                  \
  }                                                                                                                 \
  template std::int64_t gesv_scratchpad_size<T, nullptr>(sycl::queue&, std::int64_t, std::int64_t, std::int64_t,    \
                                                         std::int64_t);                                             \
  }
