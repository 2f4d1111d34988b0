// The front end of the LU factorizations, with pivoting (getrf) and without (getrfnp), both memory
// models, and their scratchpad rules. Interface layer: checks the arguments, lays out the
// scratchpad (device work area, then the 64-bit info slot), supplies pinned host memory (USM),
// times and logs the call, makes the one dispatcher call and reads the info value back.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include <qorv/checks.hpp>
#include <qorv/errors.hpp>
#include <qorv/getrf.hpp>
#include <qorv/kernels.hpp>
#include <qorv/types.hpp>
#include <qorv/verbose.hpp>
#include <qorv_sycl_blas.hpp>
#include <sycl/sycl.hpp>
#include <tavrin/qorv/lapack/getrf.hpp>
#include <tavrin/qorv/lapack/getrfnp.hpp>

#include <qorv/info_slot.hpp>
#include <qorv/pinned_block.hpp>
#include <qorv/frame.hpp>

namespace tavrin::qorv::lapack::internal {

// Argument checks shared by getrf and getrfnp (positions m 2, n 3, lda 5).
inline void lu_check(const char* name, std::int64_t m, std::int64_t n, std::int64_t lda) {
  if (m < 0) utility::throw_invalid_argument(name, 2, "");
  if (n < 0) utility::throw_invalid_argument(name, 3, "");
  if (lda < std::max<std::int64_t>(1, m)) utility::throw_invalid_argument(name, 5, "");
  // A matrix no memory can hold is refused before its sizes reach a plan.
  if (utility::footprint(m, n, lda) == utility::impossible_size) utility::throw_invalid_argument(name, 4, "a");
}

// The operands of getrf and getrfnp (a at 4; getrf's ipiv at 6 and scratchpad at 7, getrfnp's scratchpad
// at 6), after lu_check and the scratchpad size check: USM pointers the call references, buffer extents.
template <typename T, typename P>
void lu_operands_check(const char* name, std::int64_t m, std::int64_t n, std::int64_t lda, const P& a,
                       std::int64_t ipiv_position, const std::int64_t* ipiv, const sycl::buffer<std::int64_t, 1>* ipiv_buffer,
                       std::int64_t scratchpad_position, const P& scratchpad, std::int64_t scratchpad_size) {
  const std::int64_t k = std::min(m, n);
  if constexpr (std::is_pointer_v<P>) {
    utility::check_pointer(name, 4, "a", a, utility::footprint(m, n, lda));
    if (ipiv_position) utility::check_pointer(name, ipiv_position, "ipiv", ipiv, k);
    utility::check_pointer(name, scratchpad_position, "scratchpad", scratchpad, scratchpad_size);
  } else {
    utility::check_extent(name, 4, "a", a, utility::footprint(m, n, lda));
    if (ipiv_position) utility::check_extent(name, ipiv_position, "ipiv", *ipiv_buffer, k);
    utility::check_extent(name, scratchpad_position, "scratchpad", scratchpad, scratchpad_size);
  }
}

// What tells the two LU factorizations apart in their front ends: the name, the plan, the position
// of the scratchpad argument (behind getrf's ipiv at 6), and where the info slot sits in the scratchpad.
template <typename T, bool pivoting>
struct lu_form {
  using plan = getrf_plan<T>;
  static constexpr const char* name = "getrf";
  static constexpr std::int64_t scratchpad_position = 7;
  static std::int64_t slot(const plan& p) { return p.slot(); }
};
template <typename T>
struct lu_form<T, false> {
  using plan = getrfnp_plan<T>;
  static constexpr const char* name = "getrfnp";
  static constexpr std::int64_t scratchpad_position = 6;
  static std::int64_t slot(const plan& p) { return p.slot; }
};

// The scratchpad query of either form: the larger of the buffer and USM rules.
template <typename T, bool pivoting>
std::int64_t lu_scratchpad_size(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t lda) {
  using plan = typename lu_form<T, pivoting>::plan;
  return std::max(plan(queue, m, n, lda, memory::buf).scratchpad_size(),
                  plan(queue, m, n, lda, memory::usm).scratchpad_size());
}

// The checks before the operands' (m, n, lda, then the scratchpad size against the plan's).
template <typename T, bool pivoting>
void lu_plan_checks(const typename lu_form<T, pivoting>::plan& plan, std::int64_t m, std::int64_t n, std::int64_t lda,
                    std::int64_t scratchpad_size) {
  using form = lu_form<T, pivoting>;
  lu_check(form::name, m, n, lda);
  if (scratchpad_size < plan.scratchpad_size())
    utility::throw_invalid_argument(form::name, form::scratchpad_position, "");
}

// The plan of either form on the model, built once m, n and lda have passed their checks.
template <typename T, bool pivoting>
typename lu_form<T, pivoting>::plan lu_checked_plan(sycl::queue& queue, std::int64_t m, std::int64_t n,
                                                    std::int64_t lda, memory model) {
  lu_check(lu_form<T, pivoting>::name, m, n, lda);
  return typename lu_form<T, pivoting>::plan(queue, m, n, lda, model);
}

// The USM front of either form (ipiv is null without pivoting), on the plan its caller built for the
// call (gesv's, for its factorization) or on one of its own (below).
template <bool pivoting, typename T>
sycl::event lu_usm_front(const typename lu_form<T, pivoting>::plan& plan, sycl::queue& queue, std::int64_t m,
                         std::int64_t n, T* a, std::int64_t lda, std::int64_t* ipiv, T* scratchpad,
                         std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  using I = std::int64_t;
  using form = lu_form<T, pivoting>;
  lu_plan_checks<T, pivoting>(plan, m, n, lda, scratchpad_size);
  const I work = plan.work, host_len = plan.host_len;
  lu_operands_check<T, T*>(form::name, m, n, lda, a, pivoting ? 6 : 0, ipiv, nullptr, form::scratchpad_position,
                           scratchpad, plan.scratchpad_size());
  if (runs_on_host_copy(plan.way)) check_host_extent<T>(form::name, compact_ld<T>(m, lda), n);
  aligned_scratchpad<T> own(queue, scratchpad, plan.scratchpad_size(), form::name);
  // The info value comes back through the block's first word, also on the host task, which uses no block.
  pinned_block<T> host(queue, std::max(host_len, int64_elements<T>(1)), form::name);
  I* info_slot = reinterpret_cast<I*>(scratchpad + form::slot(plan));

  sycl::event e = timed_usm_drained<T>(
      queue, deps, form::name,
      [&] {
        sycl::event f;
        if constexpr (pivoting)
          f = usm::getrf<T, I, real_t<T>>(plan, queue, m, n, a, lda, ipiv, scratchpad, work, info_slot, host.get(), host_len,
                                          deps);
        else
          f = usm::getrfnp<T, I, real_t<T>>(plan, queue, m, n, a, lda, scratchpad, work, info_slot, host.get(), host_len,
                                            deps);
        // A zero pivot still leaves the info value in the caller's scratchpad.
        return own.reported(f, [&] { return throw_on_zero_pivot(queue, host, info_slot, f, form::name); });
      },
      "m", m, "n", n, "lda", lda);
  host.release();
  return own.finish(e);
}
template <bool pivoting, typename T>
sycl::event lu_usm_front(sycl::queue& queue, std::int64_t m, std::int64_t n, T* a, std::int64_t lda, std::int64_t* ipiv,
                         T* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  return lu_usm_front<pivoting, T>(lu_checked_plan<T, pivoting>(queue, m, n, lda, memory::usm), queue, m, n, a, lda,
                                   ipiv, scratchpad, scratchpad_size, deps);
}

// The buffer front of either form (ipiv is null without pivoting), on its caller's plan or on one of its
// own (below).
template <bool pivoting, typename T>
void lu_buf_front(const typename lu_form<T, pivoting>::plan& plan, sycl::queue& queue, std::int64_t m, std::int64_t n,
                  sycl::buffer<T>& a, std::int64_t lda, sycl::buffer<std::int64_t>* ipiv, sycl::buffer<T>& scratchpad,
                  std::int64_t scratchpad_size) {
  using I = std::int64_t;
  using form = lu_form<T, pivoting>;
  lu_plan_checks<T, pivoting>(plan, m, n, lda, scratchpad_size);
  const I work = plan.work;
  lu_operands_check<T, sycl::buffer<T, 1>>(form::name, m, n, lda, a, pivoting ? 6 : 0, nullptr, ipiv,
                                           form::scratchpad_position, scratchpad, plan.scratchpad_size());
  sycl::buffer<T, 1> work_view = scratchpad.template reinterpret<T, 1>(sycl::range<1>(scratchpad_size));
  buffer_info_slot info = info_slot_in(scratchpad, scratchpad_size, form::slot(plan));
  const auto touched = [&] {
    if constexpr (pivoting)
      return std::tie(a, *ipiv);
    else
      return std::tie(a);
  }();

  timed_buffer<T>(
      queue, touched, form::name,
      [&] {
        if constexpr (pivoting)
          buf::getrf<T, I, real_t<T>>(plan, queue, m, n, a, 0, lda, *ipiv, 0, work_view, 0, work, info.view, info.at, nullptr,
                                      0);
        else
          buf::getrfnp<T, I, real_t<T>>(plan, queue, m, n, a, 0, lda, work_view, 0, work, info.view, info.at, nullptr, 0);
        throw_on_zero_pivot(queue, info, form::name);
      },
      "m", m, "n", n, "lda", lda);
}
template <bool pivoting, typename T>
void lu_buf_front(sycl::queue& queue, std::int64_t m, std::int64_t n, sycl::buffer<T>& a, std::int64_t lda,
                  sycl::buffer<std::int64_t>* ipiv, sycl::buffer<T>& scratchpad, std::int64_t scratchpad_size) {
  lu_buf_front<pivoting, T>(lu_checked_plan<T, pivoting>(queue, m, n, lda, memory::buf), queue, m, n, a, lda, ipiv,
                            scratchpad, scratchpad_size);
}

}  // namespace tavrin::qorv::lapack::internal

// The planned forms of the getrf fronts, which gesv enters from another unity group: X is empty in the
// public getrf files (instances/getrf_usm.cpp, getrf_buf.cpp) and `extern` below, so that gesv takes
// these instances instead of compiling the fronts again.
#define QORV_GETRF_USM_PLANNED(X, T, R, p)                                                                           \
  X template sycl::event tavrin::qorv::lapack::internal::lu_usm_front<true, T>(                                      \
      const tavrin::qorv::lapack::internal::getrf_plan<T>& plan, sycl::queue& queue, std::int64_t m, std::int64_t n, \
      T* a, std::int64_t lda, std::int64_t* ipiv, T* scratchpad, std::int64_t scratchpad_size,                       \
      const std::vector<sycl::event>& deps);
#define QORV_GETRF_BUF_PLANNED(X, T, R, p)                                                                           \
  X template void tavrin::qorv::lapack::internal::lu_buf_front<true, T>(                                             \
      const tavrin::qorv::lapack::internal::getrf_plan<T>& plan, sycl::queue& queue, std::int64_t m, std::int64_t n, \
      sycl::buffer<T>& a, std::int64_t lda, sycl::buffer<std::int64_t>* ipiv, sycl::buffer<T>& scratchpad,           \
      std::int64_t scratchpad_size);
#define QORV_GETRF_USM(T, R, p) QORV_GETRF_USM_PLANNED(, T, R, p)
#define QORV_GETRF_BUF(T, R, p) QORV_GETRF_BUF_PLANNED(, T, R, p)
#define QORV_GETRF_EXTERN(T, R, p) QORV_GETRF_USM_PLANNED(extern, T, R, p) QORV_GETRF_BUF_PLANNED(extern, T, R, p)
QORV_INSTANTIATE(QORV_GETRF_EXTERN)
#undef QORV_GETRF_EXTERN
