// The single-matrix Cholesky factorization in the ucf layer: the front
// (argument checks, info slot, verbose line) and the dispatcher (GPU driver or host LAPACK, info
// read-back, computation error), for both memory models. Declared in include/qorv/potrf.hpp; the
// per-type sources instantiate them with QORV_POTRF_USM / QORV_POTRF_BUF.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/errors.hpp>
#include <qorv/events.hpp>
#include <qorv/host_lapack.hpp>
#include <qorv/kernels.hpp>
#include <qorv/operand_regions.hpp>
#include <qorv/pinned_block.hpp>
#include <qorv/potrf.hpp>
#include <qorv/ucf.hpp>
#include <qorv/frame.hpp>
#include <qorv/verbose.hpp>

#include "driver.hpp"

namespace tavrin::qorv::lapack::ucf {
namespace cholesky {

constexpr const char* log_name = "tavrin::qorv::lapack::potrf";

[[noreturn]] inline void throw_not_positive(std::int64_t info) {
  utility::throw_computation_error("potrf", info,
                                   "Leading principal minor of order " + std::to_string(info) +
                                       " is not positive, and the factorization could not be completed.");
}

// The host LAPACK on host memory (leading dimension ld); its info, a negative one raised.
template <typename T>
std::int64_t host_factor(qorv::uplo uplo, std::int64_t n, T* matrix, std::int64_t ld) {
  const char* uplo_text = uplo == qorv::uplo::upper ? "U" : uplo == qorv::uplo::lower ? "L" : "";
  std::int64_t info = 0;
  internal::host::potrf(uplo_text, &n, internal::host::host_ptr(matrix), &ld, &info, 1);
  if (info < 0) utility::throw_info("host::potrf", info);
  return info;
}

// Host path: after deps, the host LAPACK on the caller's memory; its info is the call's.
template <typename S>
std::int64_t potrf_host(sycl::queue& queue, qorv::uplo uplo, std::int64_t n, internal::operand<S> a, std::int64_t lda,
                        const std::vector<sycl::event>& deps) {
  using T = typename internal::operand<S>::element;
  return internal::on_host(queue, a, internal::extent(n, n, lda), deps,
                           [&](T* matrix) { return host_factor(uplo, n, matrix, lda); });
}

// Host-copy road (a small matrix on a GPU): the n x n block copied into pinned host memory at leading
// dimension n, the host LAPACK on it, the factored triangle copied back; its info is the call's. A failed copy
// in ends the call before anything is factored or written back. Buffers are read and written through a host
// accessor, the runtime's copy.
template <typename S>
std::int64_t potrf_host_copied(sycl::queue& queue, qorv::uplo uplo, std::int64_t n, internal::operand<S> a,
                               std::int64_t lda, const std::vector<sycl::event>& deps) {
  if constexpr (internal::operand<S>::model == internal::memory::usm) {
    using T = typename internal::operand<S>::element;
    internal::pinned_block<T> host(queue, utility::checked_product(n, n), "potrf");
    T* const matrix = a.base + a.offset;
    internal::usm::copy(queue, n, n, static_cast<const T*>(matrix), lda, host.get(), n, deps).wait_and_throw();
    const std::int64_t info = host_factor(uplo, n, host.get(), n);
    internal::usm::copy_triangle(queue, uplo == qorv::uplo::upper, n, static_cast<const T*>(host.get()), n, matrix,
                                 lda, {})
        .wait_and_throw();
    host.release();
    return info;
  } else {
    return potrf_host(queue, uplo, n, a, lda, deps);
  }
}

// The host-copy road in the device road's frame: the same verbose line.
template <typename S>
std::int64_t potrf_host_copy(sycl::queue& queue, qorv::uplo uplo, std::int64_t n, internal::operand<S> a,
                             std::int64_t lda, const std::vector<sycl::event>& deps) {
  std::int64_t info = 0;
  const auto run = [&] {
    info = potrf_host_copied(queue, uplo, n, a, lda, deps);
    return sycl::event();
  };
  internal::timed_usm_call(queue, deps, internal::verbose_wait::mode_2, log_name, run, "uplo", uplo, "n", n, "lda",
                           lda);
  return info;
}

// Device road: the blocked driver with the plan's block width, then the info word read back. The
// driver has a verbose line of its own inside the front's, in the same frame on either memory model:
// in mode 2 it waits for deps and then for the driver's last event. (A buffer frame here would
// synchronize the matrix once more before and after the driver, inside a front frame that already
// times the whole call.)
template <typename T, typename S, typename SI>
std::int64_t potrf_device(sycl::queue& queue, const internal::potrf_plan<T>& plan, qorv::uplo uplo, std::int64_t n,
                          internal::operand<S> a, std::int64_t lda, internal::operand<SI> info,
                          const std::vector<sycl::event>& deps) {
  const bool upper_flag = uplo == qorv::uplo::upper;
  const std::vector<sycl::event>* dep_list = &deps;
  sycl::event chain;
  const auto run = [&] {
    return gpu::internal::potrf_rl<T>(plan.template leaves<S>(), queue, 0, upper_flag, n, a, lda, info, plan.nb, chain, chain, dep_list);
  };
  const sycl::event last = internal::timed_usm_call(queue, deps, internal::verbose_wait::mode_2, log_name, run, "uplo",
                                                    uplo, "n", n, "lda", lda);
  return internal::read_info_word(queue, info, last);
}

}  // namespace cholesky

// The planned dispatcher: the road, block width and leaves of `plan`, which its caller built for n
// (n > 0; an empty matrix has no plan).
template <typename T, typename S, typename SI>
sycl::event potrf_dispatch(const internal::potrf_plan<T>& plan, sycl::queue& queue, qorv::uplo uplo, std::int64_t n,
                           internal::operand<S> a, std::int64_t lda, internal::operand<SI> info,
                           const std::vector<sycl::event>& deps) {
  std::int64_t code = 0;
  switch (plan.way) {
    case internal::road::host_task:
      code = cholesky::potrf_host(queue, uplo, n, a, lda, deps);
      break;
    case internal::road::reference:
      code = cholesky::potrf_device<T>(queue, plan, uplo, n, a, lda, info, deps);
      break;
    case internal::road::host_copy:
      code = cholesky::potrf_host_copy(queue, uplo, n, a, lda, deps);
      break;
    case internal::road::optimized:
      internal::unplanned_road("potrf");
  }
  // On the GPU any non-zero word is a failure; the host LAPACK's negative codes have been raised.
  if (code != 0) cholesky::throw_not_positive(code);
  return sycl::event();
}

template <typename T, typename S, typename SI>
sycl::event potrf_dispatch(sycl::queue& queue, qorv::uplo uplo, std::int64_t n, internal::operand<S> a,
                           std::int64_t lda, internal::operand<SI> info, const std::vector<sycl::event>& deps) {
  if (n == 0) return utility::fold(queue, deps);
  return potrf_dispatch<T>(internal::potrf_plan<T>(queue, n, internal::potrf_single_call{}), queue, uplo, n,
                           a, lda, info, deps);
}

namespace cholesky {

// The front's checks and frame around the factorization of a matrix of order n > 0, which
// factor(a, info) runs on the operand handles of the matrix and of the scratchpad's info word.
template <typename T, api M, typename Factor>
sycl::event potrf_front(sycl::queue& queue, qorv::uplo uplo, std::int64_t n, mem<T, M, 2> a, std::int64_t lda,
                        mem<T, M, 1> scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps,
                        const Factor& factor) {
  const auto fail = [](std::int64_t position, const char* name) {
    utility::throw_invalid_argument("potrf", position, name);
  };
  if (static_cast<std::uint8_t>(uplo) >= 2) fail(2, "uplo");
  if (n < 0) fail(3, "n");
  if (!has_storage(a)) fail(4, "a");
  if (lda < std::max<std::int64_t>(1, n)) fail(5, "lda");
  if (scratchpad_size != 0 && !has_storage(scratchpad)) fail(6, "scratchpad");
  constexpr std::int64_t required = internal::potrf_plan<T>::scratchpad_size();
  if (scratchpad_size < required) fail(7, "scratchpad_size");
  check_view("potrf", 4, "a", a, utility::footprint(n, n, lda));
  check_view("potrf", 6, "scratchpad", scratchpad, required);

  return internal::timed_usm_call(
      queue, deps, internal::verbose_wait::mode_2, log_name,
      [&] {
        if (n == 0) return utility::fold(queue, deps);
        // The whole scratchpad seen as ints (its byte size is a multiple of 4 for every T): the slot
        // is element 0, and unlike a sub-buffer this also serves a scratchpad that is a sub-buffer. The
        // blocked driver's steps may be partly submitted when a later one throws: the queue is drained
        // before the caller sees the exception and frees the matrix.
        return internal::drained_on_throw(queue,
                                          [&] { return factor(operand_of(a), operand_of(info_word(scratchpad))); });
      },
      "uplo", uplo, "n", n, "a", a, "lda", lda, "scratchpad", scratchpad, "scratchpad_size", scratchpad_size);
}

}  // namespace cholesky

template <typename T, api M>
sycl::event potrf(sycl::queue& queue, qorv::uplo uplo, std::int64_t n, mem<T, M, 2> a, std::int64_t lda,
                  mem<T, M, 1> scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  return cholesky::potrf_front<T, M>(queue, uplo, n, a, lda, scratchpad, scratchpad_size, deps,
                                     [&](auto matrix, auto info) {
                                       const internal::potrf_plan<T> plan(queue, n,
                                                                          internal::potrf_single_call{});
                                       return potrf_dispatch<T>(plan, queue, uplo, n, matrix, lda, info, deps);
                                     });
}

template <typename T, api M>
sycl::event potrf(const internal::potrf_plan<T>& plan, sycl::queue& queue, qorv::uplo uplo, std::int64_t n,
                  mem<T, M, 2> a, std::int64_t lda, mem<T, M, 1> scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps) {
  return cholesky::potrf_front<T, M>(queue, uplo, n, a, lda, scratchpad, scratchpad_size, deps,
                                     [&](auto matrix, auto info) {
                                       return potrf_dispatch<T>(plan, queue, uplo, n, matrix, lda, info, deps);
                                     });
}

// One element of T in every mode; only the checks and the names they report differ.
template <typename T>
std::int64_t potrf_scratchpad_size(sycl::queue& queue, qorv::uplo uplo, std::int64_t n, std::int64_t lda,
                                   param_check mode) {
  check_in_mode(mode, "potrf_scratchpad_size", "potrf", [&](const char* name, bool query) {
    if (static_cast<std::uint8_t>(uplo) >= 2) utility::throw_invalid_argument(name, 2, "uplo");
    if (n < 0) utility::throw_invalid_argument(name, 3, "n");
    if (lda < std::max<std::int64_t>(1, n)) utility::throw_invalid_argument(name, query ? 4 : 5, "lda");
  });
  return internal::potrf_plan<T>::scratchpad_size();
}

}  // namespace tavrin::qorv::lapack::ucf
