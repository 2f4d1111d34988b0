// Front end of trtrs: front::trtrs on USM and on buffers, the enumeration-typed middle level
// (argument checks, the call's one plan, the info slot in the scratchpad, the pinned host copy of
// small systems, the verbose line) over the character-typed dispatchers of qorv/trtrs.hpp, which it
// hands the plan, and the scratchpad query. The public functions (instances/) and the batched solves
// (ucf/trtrs_batch) enter here; nothing here reads info back.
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

}  // namespace tavrin::qorv::lapack::internal

namespace tavrin::qorv::lapack::front {

// Middle level, USM, on the plan of its caller (a batch builds one for all of its systems of order
// n): the info slot is the scratchpad's first 8 bytes.
template <typename T, typename I, typename R>
sycl::event trtrs(const internal::solve_plan& plan, sycl::queue& queue, uplo ul, transpose tr, diag dg, I n, I nrhs,
                  const T* a, I lda, T* b, I ldb, T* scratchpad, I scratchpad_size,
                  const std::vector<sycl::event>& deps) {
  using namespace internal;
  trtrs_check<T>(ul, tr, dg, n, nrhs, lda, ldb, scratchpad_size);
  trtrs_operands<T>(n, nrhs, lda, ldb, a, b, scratchpad);
  // Only the host-copy road of small systems needs host memory; the CPU device's road ignores it.
  const I host_len = runs_on_host_copy(plan.way) ? trtrs_host_copy_size<T>(n, nrhs, lda, ldb) : 0;
  aligned_scratchpad<T> own(queue, scratchpad, trtrs_slot<T>, "trtrs");
  const sycl::event e = pinned_call<T>(
      queue, deps, "trtrs", host_len,
      [&](T* host) {
        return usm::trtrs<T, I, R>(plan, queue, trtrs_char(ul), trtrs_char(tr), trtrs_char(dg), n, nrhs, a, lda, b,
                                   ldb, reinterpret_cast<I*>(scratchpad), host, host_len, deps);
      },
      "uplo", ul, "trans", tr, "diag", dg, "n", n, "nrhs", nrhs, "lda", lda, "ldb", ldb);
  return own.finish(e);
}
// The same for one system: its plan built here.
template <typename T, typename I, typename R>
sycl::event trtrs(sycl::queue& queue, uplo ul, transpose tr, diag dg, I n, I nrhs, const T* a, I lda, T* b, I ldb,
                  T* scratchpad, I scratchpad_size, const std::vector<sycl::event>& deps) {
  return trtrs<T, I, R>(internal::solve_plan(queue, n, internal::memory::usm), queue, ul, tr, dg, n, nrhs, a, lda, b,
                        ldb, scratchpad, scratchpad_size, deps);
}

// Middle level, buffers, on its caller's plan: the scratchpad is the caller's scratchpad_size elements from
// scratchpad_offset, and the buffer must end there (the 64-bit view covers exactly that much). The
// info slot is the first 8-byte word inside the caller's part.
template <typename T, typename I, typename R>
void trtrs(const internal::solve_plan& plan, sycl::queue& queue, uplo ul, transpose tr, diag dg, I n, I nrhs,
           sycl::buffer<T, 1>& a, I a_offset, I lda, sycl::buffer<T, 1>& b, I b_offset, I ldb,
           sycl::buffer<T, 1>& scratchpad, I scratchpad_offset, I scratchpad_size) {
  using namespace internal;
  trtrs_check<T>(ul, tr, dg, n, nrhs, lda, ldb, scratchpad_size);
  trtrs_operands<T>(n, nrhs, lda, ldb, a, a_offset, b, b_offset);
  const I slot = int64_region<T>(scratchpad_offset);
  if (slot + trtrs_slot<T> > scratchpad_offset + scratchpad_size) utility::throw_invalid_argument("trtrs", 11, "");
  utility::check_extent("trtrs", 11, "scratchpad", scratchpad, trtrs_slot<T>, slot);
  buffer_info_slot info = info_slot_in(scratchpad, scratchpad_offset + scratchpad_size, slot);
  timed_buffer<T>(
      queue, std::tie(a, b), "trtrs",
      [&] {
        buf::trtrs<T, I, R>(plan, queue, trtrs_char(ul), trtrs_char(tr), trtrs_char(dg), n, nrhs, a, a_offset, lda, b,
                            b_offset, ldb, info.view, info.at, nullptr, 0);
      },
      "uplo", ul, "trans", tr, "diag", dg, "n", n, "nrhs", nrhs, "lda", lda, "ldb", ldb);
}
// The same for one system: its plan built here.
template <typename T, typename I, typename R>
void trtrs(sycl::queue& queue, uplo ul, transpose tr, diag dg, I n, I nrhs, sycl::buffer<T, 1>& a, I a_offset, I lda,
           sycl::buffer<T, 1>& b, I b_offset, I ldb, sycl::buffer<T, 1>& scratchpad, I scratchpad_offset,
           I scratchpad_size) {
  trtrs<T, I, R>(internal::solve_plan(queue, n, internal::memory::buf), queue, ul, tr, dg, n, nrhs, a, a_offset, lda, b,
                 b_offset, ldb, scratchpad, scratchpad_offset, scratchpad_size);
}

}  // namespace tavrin::qorv::lapack::front

namespace tavrin::qorv::lapack {

template <typename T, typename>
std::int64_t trtrs_scratchpad_size(sycl::queue&, uplo, transpose, diag, std::int64_t, std::int64_t, std::int64_t,
                                   std::int64_t) {
  return internal::trtrs_slot<T>;
}

}  // namespace tavrin::qorv::lapack

// Explicit instances of the fronts, each parameter list written out once in its macro: X is empty in
// the public trtrs files (QORV_TRTRS_USM, QORV_TRTRS_BUF) and `extern` below, so that the batched
// solves (ucf/trtrs_batch), which call the fronts from another unity group, take these instances
// instead of compiling their own.
#define QORV_TRTRS_USM_FRONTS(X, T, R)                                                                            \
  X template sycl::event tavrin::qorv::lapack::front::trtrs<T, std::int64_t, R>(                                  \
      const tavrin::qorv::lapack::internal::solve_plan& plan, sycl::queue& queue, tavrin::qorv::uplo ul,          \
      tavrin::qorv::transpose tr, tavrin::qorv::diag dg, std::int64_t n, std::int64_t nrhs, const T* a,           \
      std::int64_t lda, T* b, std::int64_t ldb, T* scratchpad, std::int64_t scratchpad_size,                      \
      const std::vector<sycl::event>& deps);                                                                      \
  X template sycl::event tavrin::qorv::lapack::front::trtrs<T, std::int64_t, R>(                                  \
      sycl::queue& queue, tavrin::qorv::uplo ul, tavrin::qorv::transpose tr, tavrin::qorv::diag dg, std::int64_t n, \
      std::int64_t nrhs, const T* a, std::int64_t lda, T* b, std::int64_t ldb, T* scratchpad,                     \
      std::int64_t scratchpad_size, const std::vector<sycl::event>& deps);
#define QORV_TRTRS_BUF_FRONTS(X, T, R)                                                                            \
  X template void tavrin::qorv::lapack::front::trtrs<T, std::int64_t, R>(                                         \
      const tavrin::qorv::lapack::internal::solve_plan& plan, sycl::queue& queue, tavrin::qorv::uplo ul,          \
      tavrin::qorv::transpose tr, tavrin::qorv::diag dg, std::int64_t n, std::int64_t nrhs, sycl::buffer<T, 1>& a, \
      std::int64_t a_offset, std::int64_t lda, sycl::buffer<T, 1>& b, std::int64_t b_offset, std::int64_t ldb,    \
      sycl::buffer<T, 1>& scratchpad, std::int64_t scratchpad_offset, std::int64_t scratchpad_size);              \
  X template void tavrin::qorv::lapack::front::trtrs<T, std::int64_t, R>(                                         \
      sycl::queue& queue, tavrin::qorv::uplo ul, tavrin::qorv::transpose tr, tavrin::qorv::diag dg, std::int64_t n, \
      std::int64_t nrhs, sycl::buffer<T, 1>& a, std::int64_t a_offset, std::int64_t lda, sycl::buffer<T, 1>& b,   \
      std::int64_t b_offset, std::int64_t ldb, sycl::buffer<T, 1>& scratchpad, std::int64_t scratchpad_offset,    \
      std::int64_t scratchpad_size);
#define QORV_TRTRS_USM(T, R, p) QORV_TRTRS_USM_FRONTS(, T, R)
#define QORV_TRTRS_BUF(T, R, p) QORV_TRTRS_BUF_FRONTS(, T, R)
#define QORV_TRTRS_SCRATCHPAD(T, R, p)                                                                     \
  template std::int64_t tavrin::qorv::lapack::trtrs_scratchpad_size<T, void>(                             \
      sycl::queue& queue, tavrin::qorv::uplo ul, tavrin::qorv::transpose tr, tavrin::qorv::diag dg,       \
      std::int64_t n, std::int64_t nrhs, std::int64_t lda, std::int64_t ldb);
#define QORV_TRTRS_EXTERN(T, R, p) QORV_TRTRS_USM_FRONTS(extern, T, R) QORV_TRTRS_BUF_FRONTS(extern, T, R)
QORV_INSTANTIATE(QORV_TRTRS_EXTERN)
#undef QORV_TRTRS_EXTERN
