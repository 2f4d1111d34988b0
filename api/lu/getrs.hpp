// getrs front end: front::getrs on USM and on buffers (the transpose enumeration; the dispatchers
// below take its character), and the scratchpad rules. Interface layer: checks the arguments, builds
// the call's one plan, keeps the 64-bit info slot at the start of the scratchpad, supplies pinned host
// memory to the USM host-copy road, times and logs the call and makes the one dispatcher call, with
// the plan. The info value is never read back.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include <qorv/checks.hpp>
#include <qorv/errors.hpp>
#include <qorv/getrs.hpp>
#include <qorv/types.hpp>
#include <qorv/verbose.hpp>
#include <sycl/sycl.hpp>
#include <tavrin/qorv/lapack/getrs.hpp>

#include "getrf.hpp"
#include <qorv/info_slot.hpp>
#include <qorv/pinned_block.hpp>
#include <qorv/frame.hpp>

namespace tavrin::qorv::lapack::internal {

// Argument checks in parameter order (trans 2, n 3, nrhs 4, lda 6, ldb 9), then the scratchpad
// (position 10, the scratchpad itself). Only nontrans, trans and conjtrans pass.
template <typename T>
void getrs_check(transpose trans, std::int64_t n, std::int64_t nrhs, std::int64_t lda, std::int64_t ldb,
                 std::int64_t scratchpad_size) {
  if (!utility::known_transpose(trans)) utility::throw_invalid_argument("getrs", 2, "");
  if (n < 0) utility::throw_invalid_argument("getrs", 3, "");
  if (nrhs < 0) utility::throw_invalid_argument("getrs", 4, "");
  if (lda < std::max<std::int64_t>(1, n)) utility::throw_invalid_argument("getrs", 6, "");
  if (ldb < std::max<std::int64_t>(1, n)) utility::throw_invalid_argument("getrs", 9, "");
  if (scratchpad_size < int64_elements<T>(1)) utility::throw_invalid_argument("getrs", 10, "");
}

// The operands a (5), ipiv (7), b (8) and scratchpad (10): USM pointers the call references, or buffer
// extents from the call's offsets.
template <typename T>
void getrs_operands(std::int64_t n, std::int64_t nrhs, std::int64_t lda, std::int64_t ldb, const T* a,
                    const std::int64_t* ipiv, const T* b, const T* scratchpad) {
  const std::int64_t touched = nrhs > 0 ? n : 0;
  utility::check_pointer("getrs", 5, "a", a, utility::footprint(touched, touched, lda));
  utility::check_pointer("getrs", 7, "ipiv", ipiv, touched);
  utility::check_pointer("getrs", 8, "b", b, utility::footprint(n, nrhs, ldb));
  utility::check_pointer("getrs", 10, "scratchpad", scratchpad, int64_elements<T>(1));
}
template <typename T>
void getrs_operands(std::int64_t n, std::int64_t nrhs, std::int64_t lda, std::int64_t ldb,
                    const sycl::buffer<T, 1>& a, std::int64_t a_offset, const sycl::buffer<std::int64_t, 1>& ipiv,
                    std::int64_t ipiv_offset, const sycl::buffer<T, 1>& b, std::int64_t b_offset) {
  const std::int64_t touched = nrhs > 0 ? n : 0;
  utility::check_extent("getrs", 5, "a", a, utility::footprint(touched, touched, lda), a_offset);
  utility::check_extent("getrs", 7, "ipiv", ipiv, touched, ipiv_offset);
  utility::check_extent("getrs", 8, "b", b, utility::footprint(n, nrhs, ldb), b_offset);
}

// The LAPACK character of a checked transpose value.
inline char getrs_trans_char(transpose trans) { return "NT C"[static_cast<int>(trans)]; }

namespace usm {
template <typename T, typename I, typename R>
I getrs_scratchpad_size(sycl::queue& queue, transpose trans, I n, I nrhs, I lda, I ldb) {
  return int64_elements<T>(1);
}
}  // namespace usm

namespace buf {
template <typename T, typename I, typename R>
I getrs_scratchpad_size(sycl::queue& queue, transpose trans, I n, I nrhs, I lda, I ldb) {
  return int64_elements<T>(1);
}
}  // namespace buf

}  // namespace tavrin::qorv::lapack::internal

// The front ends behind the public overloads (api/lu/instances/getrs_*.cpp).
namespace tavrin::qorv::lapack::front {

// On the plan its caller built for the call (gesv's, for its solve), or on one of its own (below).
template <typename T, typename I, typename R>
sycl::event getrs(const internal::getrs_plan<T>& plan, sycl::queue& queue, transpose trans, I n, I nrhs, const T* a,
                  I lda, const I* ipiv, T* b, I ldb, T* scratchpad, I scratchpad_size,
                  const std::vector<sycl::event>& deps) {
  using namespace internal;
  getrs_check<T>(trans, n, nrhs, lda, ldb, scratchpad_size);
  getrs_operands<T>(n, nrhs, lda, ldb, a, ipiv, b, scratchpad);
  // Only the host-copy road of small systems needs host memory; the CPU device's road ignores it.
  const bool host_copy = runs_on_host_copy(plan.way);
  if (host_copy) {
    check_host_extent<T>("getrs", compact_ld<T>(n, lda), n);
    check_host_extent<T>("getrs", compact_ld<T>(n, ldb), nrhs);
  }
  const I host_len = host_copy ? getrs_host_copy_size<T>(n, nrhs, lda, ldb) : 0;
  aligned_scratchpad<T> own(queue, scratchpad, int64_elements<T>(1), "getrs");
  const sycl::event e = pinned_call<T>(
      queue, deps, "getrs", host_len,
      [&](T* host) {
        return usm::getrs<T, I, R>(plan, queue, getrs_trans_char(trans), n, nrhs, a, lda, ipiv, b, ldb,
                                   reinterpret_cast<I*>(scratchpad), host, host_len, deps);
      },
      "trans", trans, "n", n, "nrhs", nrhs, "lda", lda, "ldb", ldb);
  return own.finish(e);
}
template <typename T, typename I, typename R>
sycl::event getrs(sycl::queue& queue, transpose trans, I n, I nrhs, const T* a, I lda, const I* ipiv, T* b, I ldb,
                  T* scratchpad, I scratchpad_size, const std::vector<sycl::event>& deps) {
  using namespace internal;
  // trans names the plan's interchanges: it is checked before the plan is built.
  getrs_check<T>(trans, n, nrhs, lda, ldb, scratchpad_size);
  return getrs<T, I, R>(getrs_plan<T>(queue, getrs_trans_char(trans), n, nrhs, memory::usm), queue, trans, n, nrhs, a,
                        lda, ipiv, b, ldb, scratchpad, scratchpad_size, deps);
}

// The info slot is the first 64-bit value at or after element offset_scratchpad: the caller's part
// of the scratchpad, never the buffer's start. On its caller's plan, or on one of its own (below).
template <typename T, typename I, typename R>
void getrs(const internal::getrs_plan<T>& plan, sycl::queue& queue, transpose trans, I n, I nrhs, sycl::buffer<T>& a,
           I offset_a, I lda, sycl::buffer<I>& ipiv, I offset_ipiv, sycl::buffer<T>& b, I offset_b, I ldb,
           sycl::buffer<T>& scratchpad, I offset_scratchpad, I scratchpad_size) {
  using namespace internal;
  getrs_check<T>(trans, n, nrhs, lda, ldb, scratchpad_size - (int64_region<T>(offset_scratchpad) - offset_scratchpad));
  getrs_operands<T>(n, nrhs, lda, ldb, a, offset_a, ipiv, offset_ipiv, b, offset_b);
  // The info slot is all the call touches of it, seen through the whole scratchpad as 64-bit words.
  utility::check_extent("getrs", 10, "scratchpad", scratchpad, int64_elements<T>(1), int64_region<T>(offset_scratchpad));
  buffer_info_slot info{int64_words(scratchpad), int64_region<T>(offset_scratchpad) *
                                                           static_cast<I>(sizeof(T)) / static_cast<I>(sizeof(I))};

  timed_buffer<T>(
      queue, std::tie(a, ipiv, b), "getrs",
      [&] {
        buf::getrs<T, I, R>(plan, queue, getrs_trans_char(trans), n, nrhs, a, offset_a, lda, ipiv, offset_ipiv, b,
                            offset_b, ldb, info.view, info.at, nullptr, 0);
      },
      "trans", trans, "n", n, "nrhs", nrhs, "lda", lda, "ldb", ldb);
}
template <typename T, typename I, typename R>
void getrs(sycl::queue& queue, transpose trans, I n, I nrhs, sycl::buffer<T>& a, I offset_a, I lda,
           sycl::buffer<I>& ipiv, I offset_ipiv, sycl::buffer<T>& b, I offset_b, I ldb, sycl::buffer<T>& scratchpad,
           I offset_scratchpad, I scratchpad_size) {
  using namespace internal;
  // trans names the plan's interchanges: it is checked before the plan is built.
  getrs_check<T>(trans, n, nrhs, lda, ldb, scratchpad_size - (int64_region<T>(offset_scratchpad) - offset_scratchpad));
  getrs<T, I, R>(getrs_plan<T>(queue, getrs_trans_char(trans), n, nrhs, memory::buf), queue, trans, n, nrhs, a,
                 offset_a, lda, ipiv, offset_ipiv, b, offset_b, ldb, scratchpad, offset_scratchpad, scratchpad_size);
}

}  // namespace tavrin::qorv::lapack::front

// The planned forms of the getrs fronts, which gesv enters from another unity group: X is empty in the
// public getrs files (instances/getrs_usm.cpp, getrs_buf.cpp) and `extern` below, so that gesv takes
// these instances instead of compiling the fronts again.
#define QORV_GETRS_USM_PLANNED(X, T, R, p)                                                                          \
  X template sycl::event tavrin::qorv::lapack::front::getrs<T, std::int64_t, R>(                                    \
      const tavrin::qorv::lapack::internal::getrs_plan<T>& plan, sycl::queue& queue, tavrin::qorv::transpose trans, \
      std::int64_t n, std::int64_t nrhs, const T* a, std::int64_t lda, const std::int64_t* ipiv, T* b,              \
      std::int64_t ldb, T* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps);
#define QORV_GETRS_BUF_PLANNED(X, T, R, p)                                                                          \
  X template void tavrin::qorv::lapack::front::getrs<T, std::int64_t, R>(                                           \
      const tavrin::qorv::lapack::internal::getrs_plan<T>& plan, sycl::queue& queue, tavrin::qorv::transpose trans, \
      std::int64_t n, std::int64_t nrhs, sycl::buffer<T>& a, std::int64_t offset_a, std::int64_t lda,               \
      sycl::buffer<std::int64_t>& ipiv, std::int64_t offset_ipiv, sycl::buffer<T>& b, std::int64_t offset_b,        \
      std::int64_t ldb, sycl::buffer<T>& scratchpad, std::int64_t offset_scratchpad, std::int64_t scratchpad_size);
#define QORV_GETRS_USM(T, R, p) QORV_GETRS_USM_PLANNED(, T, R, p)
#define QORV_GETRS_BUF(T, R, p) QORV_GETRS_BUF_PLANNED(, T, R, p)
#define QORV_GETRS_EXTERN(T, R, p) QORV_GETRS_USM_PLANNED(extern, T, R, p) QORV_GETRS_BUF_PLANNED(extern, T, R, p)
QORV_INSTANTIATE(QORV_GETRS_EXTERN)
#undef QORV_GETRS_EXTERN
