// getrf front end, both memory models, and its scratchpad rules. Interface layer: checks the
// arguments, lays out the scratchpad (device work area of W elements, then the 64-bit info slot),
// supplies pinned host memory (USM), times and logs the call, makes the one dispatcher call and
// reads the info value back.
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

#include "info_slot.hpp"
#include "pinned_block.hpp"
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

namespace usm {
template <typename T, typename I, typename R>
I getrf_scratchpad_size(sycl::queue& queue, I m, I n, I lda) {
  return getrf_plan<T>(queue, m, n, lda, memory::usm).scratchpad_size();
}
}  // namespace usm

namespace buf {
template <typename T, typename I, typename R>
I getrf_scratchpad_size(sycl::queue& queue, I m, I n, I lda) {
  return getrf_plan<T>(queue, m, n, lda, memory::buf).scratchpad_size();
}
}  // namespace buf

template <typename T>
sycl::event getrf_usm_front(sycl::queue& queue, std::int64_t m, std::int64_t n, T* a, std::int64_t lda,
                            std::int64_t* ipiv, T* scratchpad, std::int64_t scratchpad_size,
                            const std::vector<sycl::event>& deps) {
  using I = std::int64_t;
  using R = real_t<T>;
  lu_check("getrf", m, n, lda);
  const getrf_plan<T> plan(queue, m, n, lda, memory::usm);
  const I work = plan.work, host_len = plan.host_len;
  if (scratchpad_size < plan.scratchpad_size()) utility::throw_invalid_argument("getrf", 7, "");
  lu_operands_check<T, T*>("getrf", m, n, lda, a, 6, ipiv, nullptr, 7, scratchpad, plan.scratchpad_size());
  if (n <= getrf_host_limit) check_host_extent<T>("getrf", lda, n);
  pinned_block<T> host(queue, host_len, "getrf");
  I* info_slot = reinterpret_cast<I*>(scratchpad + work);

  sycl::event e = timed_usm_drained<T>(
      queue, deps, "getrf",
      [&] {
        sycl::event f = usm::getrf<T, I, R>(queue, m, n, a, lda, ipiv, scratchpad, work, info_slot, host.get(),
                                            host_len, deps);
        return throw_on_zero_pivot(queue, host, info_slot, f, "getrf");
      },
      "m", m, "n", n, "lda", lda);
  host.release();
  return e;
}

template <typename T>
void getrf_buf_front(sycl::queue& queue, std::int64_t m, std::int64_t n, sycl::buffer<T>& a, std::int64_t lda,
                     sycl::buffer<std::int64_t>& ipiv, sycl::buffer<T>& scratchpad, std::int64_t scratchpad_size) {
  using I = std::int64_t;
  using R = real_t<T>;
  lu_check("getrf", m, n, lda);
  const getrf_plan<T> plan(queue, m, n, lda, memory::buf);
  const I work = plan.work;
  if (scratchpad_size < plan.scratchpad_size()) utility::throw_invalid_argument("getrf", 7, "");
  lu_operands_check<T, sycl::buffer<T, 1>>("getrf", m, n, lda, a, 6, nullptr, &ipiv, 7, scratchpad,
                                         plan.scratchpad_size());
  sycl::buffer<T, 1> work_view = scratchpad.template reinterpret<T, 1>(sycl::range<1>(scratchpad_size));
  buffer_info_slot info = info_slot_in(scratchpad, scratchpad_size, work);

  timed_buffer<T>(
      queue, std::tie(a, ipiv), "getrf",
      [&] {
        buf::getrf<T, I, R>(queue, m, n, a, 0, lda, ipiv, 0, work_view, 0, work, info.view, info.at, nullptr, 0);
        throw_on_zero_pivot(queue, info, "getrf");
      },
      "m", m, "n", n, "lda", lda);
}

}  // namespace tavrin::qorv::lapack::internal
