// The triangular inverse behind the public trtri: the host LAPACK wrapper, the dispatchers of both
// memory models, the front with its argument checks and verbose line, and the scratchpad query.
//
// The info word is the scratchpad's first four bytes. On a GPU the small-block kernel clears it
// and records an exactly zero diagonal element there; the dispatcher reads it back once, after
// the last stage, and waits. Both dispatchers are synchronous and return a default-constructed
// event.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/plans/trtri.hpp>
#include <qorv/errors.hpp>
#include <qorv/events.hpp>
#include <qorv/frame.hpp>
#include <qorv/host_lapack.hpp>
#include <qorv/operand_regions.hpp>
#include <qorv/trtri.hpp>
#include <qorv/types.hpp>
#include <qorv/ucf.hpp>
#include <qorv/verbose.hpp>

namespace tavrin::qorv::lapack {

namespace sptr::host {

// The host LAPACK inverse of the n x n triangle at a.addr(); a negative info is an argument error
// of "host::trtri", a positive one (a zero diagonal element) is returned.
template <typename T>
std::int64_t trtri(qorv::uplo uplo, qorv::diag diag, std::int64_t n, span<T, is_usm::no, 2> a, std::int64_t lda) {
  const char* u = uplo == qorv::uplo::upper ? "U" : uplo == qorv::uplo::lower ? "L" : "";
  const char* d = diag == qorv::diag::nonunit ? "N" : diag == qorv::diag::unit ? "U" : "";
  std::int64_t info = 0;
  internal::host::trtri(u, d, &n, internal::host::host_ptr(a.addr()), &lda, &info, std::char_traits<char>::length(u),
                        std::char_traits<char>::length(d));
  if (info < 0) utility::throw_info("host::trtri", info);
  return info;
}

}  // namespace sptr::host

namespace ucf {
namespace trtri_detail {

constexpr const char* routine_name = "tavrin::qorv::lapack::trtri";

[[noreturn]] inline void throw_singular(int i) {
  const std::string k = std::to_string(i);
  utility::throw_computation_error(
      "trtri", i,
      "A(" + k + "," + k + ") is exactly zero.  The triangular matrix is singular and its inverse can not be computed");
}

}  // namespace trtri_detail

template <typename T>
std::int64_t trtri_scratchpad_size(sycl::queue& queue, qorv::uplo uplo, qorv::diag diag, std::int64_t n,
                                   std::int64_t lda, param_check mode) {
  check_in_mode(mode, "trtri_scratchpad_size", "trtri", [&](const char* name, bool query) {
    if (static_cast<std::uint8_t>(uplo) >= 2) utility::throw_invalid_argument(name, 2, "uplo");
    if (static_cast<std::uint8_t>(diag) >= 2) utility::throw_invalid_argument(name, 3, "diag");
    if (n < 0) utility::throw_invalid_argument(name, 4, "n");
    if (lda < std::max<std::int64_t>(1, n)) utility::throw_invalid_argument(name, query ? 5 : 6, "lda");
  });
  return 1;
}

template <typename T, typename S, typename SI>
sycl::event trtri_dispatch(const internal::trtri_plan& plan, sycl::queue& queue, qorv::uplo uplo, qorv::diag diag,
                           std::int64_t n, internal::operand<S> a, std::int64_t lda, internal::operand<SI> info,
                           const std::vector<sycl::event>& deps) {
  const bool upper = uplo == qorv::uplo::upper;
  int host_info = 0;

  if (plan.host_task) {
    // An empty matrix has no region to view (its extent is negative): only the wait, which on an in-order
    // queue covers the work submitted before the call, since the complete event returned stands for it.
    if (n >= 1) {
      host_info = static_cast<int>(internal::on_host(queue, a, internal::extent(n, n, lda), deps, [&](T* p) {
        return sptr::host::trtri<T>(uplo, diag, n, {p, 0, n, n, lda}, lda);
      }));
    } else if constexpr (internal::operand<S>::model == internal::memory::usm) {
      internal::wait_for_earlier_work(queue, deps);
    } else {
      for (sycl::event e : deps) e.wait();
    }
  } else {
    sycl::event last;
    if constexpr (internal::operand<S>::model == internal::memory::usm) {
      last = trtri_stage(queue, deps, uplo, diag, n, lda, [&] {
        return n == 0 ? internal::fold_events(queue, &deps)
                      : gpu::internal::trtri_device<T>(queue, upper, diag, n, a, lda, info, &deps);
      });
    } else if (n == 0) {
      // No region to view: the stage is logged untimed, over an empty buffer.
      sycl::buffer<T, 1> none{sycl::range<1>(0)};
      last = trtri_stage(queue, none, uplo, diag, n, lda, [&] { return internal::fold_events(queue, &deps); });
    } else {
      // The device pieces index from the operands' offsets and reach only their blocks' elements, so the
      // caller's buffers serve as they are (a sub-buffer of the caller's cannot be cut again).
      last = trtri_stage(queue, a.base, uplo, diag, n, lda, [&] {
        return gpu::internal::trtri_device<T>(queue, upper, diag, n, a, lda, info, &deps);
      });
    }
    // An empty matrix leaves the word unwritten: only the wait.
    if (n >= 1) {
      host_info = internal::read_info_word(queue, info, last);
    } else {
      last.wait();
    }
  }
  if (host_info > 0) trtri_detail::throw_singular(host_info);
  return sycl::event();
}

template <typename T, typename S, typename SI>
sycl::event trtri_dispatch(sycl::queue& queue, qorv::uplo uplo, qorv::diag diag, std::int64_t n,
                           internal::operand<S> a, std::int64_t lda, internal::operand<SI> info,
                           const std::vector<sycl::event>& deps) {
  return trtri_dispatch<T>(internal::trtri_plan(queue), queue, uplo, diag, n, a, lda, info, deps);
}

template <typename T, api M>
sycl::event trtri(sycl::queue& queue, qorv::uplo uplo, qorv::diag diag, std::int64_t n, mem<T, M, 2> a,
                  std::int64_t lda, mem<T, M, 1> scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps) {
  if (static_cast<std::uint8_t>(uplo) >= 2) utility::throw_invalid_argument("trtri", 2, "uplo");
  if (static_cast<std::uint8_t>(diag) >= 2) utility::throw_invalid_argument("trtri", 3, "diag");
  check_square_with_info("trtri", 5, n, a, lda, scratchpad, scratchpad_size);

  const mem<int, M, 1> info = info_word(scratchpad);
  return internal::timed_usm_call(
      queue, deps, internal::verbose_wait::mode_2, trtri_detail::routine_name,
      [&] {
        // Its stages may be partly submitted when a later one throws: the queue is drained before the caller
        // sees the exception and frees the matrix.
        return internal::drained_on_throw(queue, [&] {
          const internal::trtri_plan plan(queue);
          return trtri_dispatch<T>(plan, queue, uplo, diag, n, operand_of(a), lda, operand_of(info), deps);
        });
      },
      "uplo", uplo, "diag", diag, "n", n, "a", a, "lda", lda, "info", info);
}

}  // namespace ucf
}  // namespace tavrin::qorv::lapack

// Explicit instantiations of the front, the dispatcher and the query for element type T.
#define QORV_UCF_TRTRI(T, R, p)                                                                                        \
  template std::int64_t trtri_scratchpad_size<T>(sycl::queue& queue, qorv::uplo uplo, qorv::diag diag, std::int64_t n, \
                                                 std::int64_t lda, param_check mode);                                  \
  template sycl::event trtri<T, api::usm>(sycl::queue& queue, qorv::uplo uplo, qorv::diag diag, std::int64_t n,        \
                                          mem<T, api::usm, 2> a, std::int64_t lda, mem<T, api::usm, 1> scratchpad,     \
                                          std::int64_t scratchpad_size, const std::vector<sycl::event>& deps);         \
  template sycl::event trtri<T, api::buffer>(sycl::queue& queue, qorv::uplo uplo, qorv::diag diag, std::int64_t n,     \
                                             mem<T, api::buffer, 2> a, std::int64_t lda,                               \
                                             mem<T, api::buffer, 1> scratchpad, std::int64_t scratchpad_size,          \
                                             const std::vector<sycl::event>& deps);                                    \
  template sycl::event trtri_dispatch<T, T*, int*>(sycl::queue& queue, qorv::uplo uplo, qorv::diag diag,             \
                                                   std::int64_t n, internal::operand<T*> a, std::int64_t lda,          \
                                                   internal::operand<int*> info, const std::vector<sycl::event>& deps); \
  template sycl::event trtri_dispatch<T, sycl::buffer<T, 1>, sycl::buffer<int, 1>>(                                   \
      sycl::queue& queue, qorv::uplo uplo, qorv::diag diag, std::int64_t n, internal::operand<sycl::buffer<T, 1>> a,  \
      std::int64_t lda, internal::operand<sycl::buffer<int, 1>> info, const std::vector<sycl::event>& deps);
