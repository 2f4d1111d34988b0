// Front end of trtrs: the enumeration-typed middle level (argument checks, the info slot in the
// scratchpad, the pinned host copy of small systems, the verbose line) over the character-typed
// dispatchers of qorv/trtrs.hpp, the public functions that forward to it, and the scratchpad query.
// The least-squares and batched solves enter at the middle level; nothing here reads info back.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/checks.hpp>
#include <qorv/errors.hpp>
#include <qorv/trtrs.hpp>
#include <qorv/types.hpp>
#include <qorv/verbose.hpp>
#include <qorv/info_slot.hpp>
#include <qorv/pinned_block.hpp>
#include <qorv/frame.hpp>
#include <tavrin/qorv/exceptions.hpp>
#include <tavrin/qorv/lapack/trtrs.hpp>

namespace tavrin::qorv::lapack::internal {

// Elements of T one 64-bit info slot takes: the whole scratchpad need of trtrs.
template <typename T>
constexpr std::int64_t trtrs_slot = int64_elements<T>(1);

// Argument checks in LAPACK order (positions count the queue), then the scratchpad (parameter 11).
template <typename T>
void trtrs_check(uplo ul, transpose tr, diag dg, std::int64_t n, std::int64_t nrhs, std::int64_t lda,
                 std::int64_t ldb, std::int64_t scratchpad_size) {
  if (ul != uplo::upper && ul != uplo::lower) utility::throw_invalid_argument("trtrs", 2, "");
  if (!utility::known_transpose(tr)) utility::throw_invalid_argument("trtrs", 3, "");
  if (dg != diag::nonunit && dg != diag::unit) utility::throw_invalid_argument("trtrs", 4, "");
  if (n < 0) utility::throw_invalid_argument("trtrs", 5, "");
  if (nrhs < 0) utility::throw_invalid_argument("trtrs", 6, "");
  if (lda < std::max<std::int64_t>(1, n)) utility::throw_invalid_argument("trtrs", 8, "");
  if (ldb < std::max<std::int64_t>(1, n)) utility::throw_invalid_argument("trtrs", 10, "");
  if (scratchpad_size < trtrs_slot<T>) utility::throw_invalid_argument("trtrs", 11, "");
}

// The operands a (7), b (9) and scratchpad (11): USM pointers or buffer extents from their offsets.
template <typename T>
void trtrs_operands(std::int64_t n, std::int64_t nrhs, std::int64_t lda, std::int64_t ldb, const T* a, const T* b,
                    const T* scratchpad) {
  utility::check_pointer("trtrs", 7, "a", a, utility::footprint(n, n, lda));
  utility::check_pointer("trtrs", 9, "b", b, utility::footprint(n, nrhs, ldb));
  utility::check_pointer("trtrs", 11, "scratchpad", scratchpad, trtrs_slot<T>);
}
template <typename T>
void trtrs_operands(std::int64_t n, std::int64_t nrhs, std::int64_t lda, std::int64_t ldb,
                    const sycl::buffer<T, 1>& a, std::int64_t a_offset, const sycl::buffer<T, 1>& b,
                    std::int64_t b_offset) {
  utility::check_extent("trtrs", 7, "a", a, utility::footprint(n, n, lda), a_offset);
  utility::check_extent("trtrs", 9, "b", b, utility::footprint(n, nrhs, ldb), b_offset);
}

inline char trtrs_char(uplo v) { return v == uplo::upper ? 'U' : 'L'; }
inline char trtrs_char(transpose v) { return v == transpose::nontrans ? 'N' : v == transpose::trans ? 'T' : 'C'; }
inline char trtrs_char(diag v) { return v == diag::nonunit ? 'N' : 'U'; }

namespace usm {
// Middle level, USM: the info slot is the scratchpad's first 8 bytes.
template <typename T, typename I, typename R>
sycl::event trtrs(sycl::queue& queue, uplo ul, transpose tr, diag dg, I n, I nrhs, const T* a, I lda, T* b, I ldb,
                  T* scratchpad, I scratchpad_size, const std::vector<sycl::event>& deps) {
  trtrs_check<T>(ul, tr, dg, n, nrhs, lda, ldb, scratchpad_size);
  trtrs_operands<T>(n, nrhs, lda, ldb, a, b, scratchpad);
  const I host_len = solve_plan(queue, n, memory::usm).small ? trtrs_host_copy_size<T>(n, nrhs, lda, ldb) : 0;
  return pinned_call<T>(
      queue, deps, "trtrs", host_len,
      [&](T* host) {
        return trtrs<T, I, R>(queue, trtrs_char(ul), trtrs_char(tr), trtrs_char(dg), n, nrhs, a, lda, b, ldb,
                              reinterpret_cast<I*>(scratchpad), host, host_len, deps);
      },
      "uplo", ul, "trans", tr, "diag", dg, "n", n, "nrhs", nrhs, "lda", lda, "ldb", ldb);
}
}  // namespace usm

namespace buf {
// Middle level, buffers: the scratchpad is the caller's scratchpad_size elements from
// scratchpad_offset, and the buffer must end there (the 64-bit view covers exactly that much). The
// info slot is the first 8-byte word inside the caller's part.
template <typename T, typename I, typename R>
void trtrs(sycl::queue& queue, uplo ul, transpose tr, diag dg, I n, I nrhs, sycl::buffer<T, 1>& a, I a_offset, I lda,
           sycl::buffer<T, 1>& b, I b_offset, I ldb, sycl::buffer<T, 1>& scratchpad, I scratchpad_offset,
           I scratchpad_size) {
  trtrs_check<T>(ul, tr, dg, n, nrhs, lda, ldb, scratchpad_size);
  trtrs_operands<T>(n, nrhs, lda, ldb, a, a_offset, b, b_offset);
  const I slot = int64_region<T>(scratchpad_offset);
  if (slot + trtrs_slot<T> > scratchpad_offset + scratchpad_size) utility::throw_invalid_argument("trtrs", 11, "");
  utility::check_extent("trtrs", 11, "scratchpad", scratchpad, trtrs_slot<T>, slot);
  buffer_info_slot info = info_slot_in(scratchpad, scratchpad_offset + scratchpad_size, slot);
  timed_buffer<T>(
      queue, std::tie(a, b), "trtrs",
      [&] {
        trtrs<T, I, R>(queue, trtrs_char(ul), trtrs_char(tr), trtrs_char(dg), n, nrhs, a, a_offset, lda, b, b_offset,
                       ldb, info.view, info.at, nullptr, 0);
      },
      "uplo", ul, "trans", tr, "diag", dg, "n", n, "nrhs", nrhs, "lda", lda, "ldb", ldb);
}
}  // namespace buf

}  // namespace tavrin::qorv::lapack::internal

namespace tavrin::qorv::lapack {

template <typename T, typename>
std::int64_t trtrs_scratchpad_size(sycl::queue&, uplo, transpose, diag, std::int64_t, std::int64_t, std::int64_t,
                                   std::int64_t) {
  return internal::trtrs_slot<T>;
}

}  // namespace tavrin::qorv::lapack

// The option types of the instantiation lines.
#define QORV_TRTRS_OPTIONS tavrin::qorv::uplo, tavrin::qorv::transpose, tavrin::qorv::diag
#define QORV_TRTRS_USM(T, R, p)                                                                                 \
  template sycl::event tavrin::qorv::lapack::internal::usm::trtrs<T, std::int64_t, R>(                         \
      sycl::queue&, QORV_TRTRS_OPTIONS, std::int64_t, std::int64_t, const T*, std::int64_t, T*, std::int64_t,  \
      T*, std::int64_t, const std::vector<sycl::event>&);
#define QORV_TRTRS_BUF(T, R, p)                                                                                 \
  template void tavrin::qorv::lapack::internal::buf::trtrs<T, std::int64_t, R>(                                \
      sycl::queue&, QORV_TRTRS_OPTIONS, std::int64_t, std::int64_t, sycl::buffer<T, 1>&, std::int64_t,         \
      std::int64_t, sycl::buffer<T, 1>&, std::int64_t, std::int64_t, sycl::buffer<T, 1>&, std::int64_t,        \
      std::int64_t);
#define QORV_TRTRS_SCRATCHPAD(T, R, p)                                                                          \
  template std::int64_t tavrin::qorv::lapack::trtrs_scratchpad_size<T, void>(                                        \
      sycl::queue&, QORV_TRTRS_OPTIONS, std::int64_t, std::int64_t, std::int64_t, std::int64_t);
// The middle levels are instantiated by the public trtrs files; the batched solves (ucf/trtrs_batch)
// call them from another unity group, which takes these instances instead of compiling its own.
#define QORV_TRTRS_EXTERN(T, R, p) extern QORV_TRTRS_USM(T, R, p) extern QORV_TRTRS_BUF(T, R, p)
QORV_INSTANTIATE(QORV_TRTRS_EXTERN)
#undef QORV_TRTRS_EXTERN
