// The host LAPACK of Q generation and Q application as one overload set over the element type
// (orgqr for the real types, ungqr for the complex ones; likewise ormqr and unmqr), their workspace
// queries, and the rules shared by the fronts and the scratchpad queries: the 64-bit info slot
// behind the work array and the checked size arithmetic.
#pragma once

#include <algorithm>
#include <array>
#include <cctype>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <limits>

#include <qorv/checks.hpp>
#include <qorv/compact_ld.hpp>
#include <qorv/errors.hpp>
#include <qorv/host_lapack.hpp>
#include <qorv/types.hpp>
#include <tavrin/qorv/types.hpp>

namespace tavrin::qorv::lapack::ucf::orth {

using internal::host::host_ptr;

// Sizes saturate at int_max instead of wrapping (checks.hpp).
constexpr std::int64_t int_max = utility::impossible_size;
using utility::checked_product;
using utility::checked_sum;

// Elements of an rows x cols column-major block with leading dimension ld, counted from its first
// element to its last (0 for an empty block); int_max when that does not fit in 64 bits.
using utility::footprint;

// What an info slot holds and how many bytes it takes: every road that clears, writes, copies or reads
// a slot takes its width from here, so that a slot and a copy into it cannot disagree.
using info_word = std::int64_t;
constexpr std::int64_t info_bytes = static_cast<std::int64_t>(sizeof(info_word));

// The info slot: the first info_bytes behind `lwork` elements of T that start on a boundary of that
// many bytes (element even(lwork) for float), and the room it takes in elements of T.
template <typename T>
constexpr std::int64_t slot_elements =
    sizeof(T) >= sizeof(info_word) ? 1 : info_bytes / static_cast<std::int64_t>(sizeof(T));
template <typename T>
std::int64_t info_slot_at(std::int64_t lwork) {
  const std::int64_t s = slot_elements<T>;
  const std::int64_t w = std::max<std::int64_t>(lwork, 0);
  return w % s == 0 ? w : checked_sum(w, s - w % s);
}
// Scratchpad elements for a work array of lwork elements and the info slot behind it.
template <typename T>
std::int64_t with_info_slot(std::int64_t lwork) {
  return checked_sum(info_slot_at<T>(lwork), slot_elements<T>);
}

// LAPACK letters of the options. Letters are read without regard to case.
inline char letter(qorv::side s) { return s == qorv::side::left ? 'L' : 'R'; }
template <typename T>
char letter(qorv::transpose t) {
  if (t == qorv::transpose::nontrans) return 'N';
  return is_complex_v<T> ? 'C' : 'T';
}

// The host routines, by address, 64-bit integers; each returns its info.
template <typename T>
std::int64_t orgqr(std::int64_t m, std::int64_t n, std::int64_t k, T* a, std::int64_t lda, const T* tau, T* work,
                   std::int64_t lwork) {
  std::int64_t info = 0;
  if constexpr (is_complex_v<T>) {
    internal::host::ungqr(&m, &n, &k, host_ptr(a), &lda, host_ptr(tau), host_ptr(work), &lwork, &info);
  } else {
    internal::host::orgqr(&m, &n, &k, a, &lda, tau, work, &lwork, &info);
  }
  return info;
}

// a is scratch to the host routine (it may rewrite diagonal elements for a while): callers hand it a
// private copy of the reflectors, never memory that another call may be reading.
template <typename T>
std::int64_t ormqr(char side, char trans, std::int64_t m, std::int64_t n, std::int64_t k, T* a,
                   std::int64_t lda, const T* tau, T* c, std::int64_t ldc, T* work, std::int64_t lwork) {
  std::int64_t info = 0;
  if constexpr (is_complex_v<T>) {
    internal::host::unmqr(&side, &trans, &m, &n, &k, host_ptr(a), &lda, host_ptr(tau), host_ptr(c), &ldc,
                          host_ptr(work), &lwork, &info, 1, 1);
  } else {
    internal::host::ormqr(&side, &trans, &m, &n, &k, a, &lda, tau, c, &ldc, work, &lwork, &info, 1, 1);
  }
  return info;
}

template <typename T>
void larft(char direct, char storev, std::int64_t n, std::int64_t k, const T* v, std::int64_t ldv, const T* tau, T* t,
           std::int64_t ldt) {
  internal::host::larft(&direct, &storev, &n, &k, host_ptr(v), &ldv, host_ptr(tau), host_ptr(t), &ldt, 1, 1);
}

// A workspace query's answer (truncated toward zero; the real part for the complex types). The
// answer starts as 0, and a rejected argument is reported for `function` at the position that
// `position` gives for the host routine's info (the queue counting as parameter 1).
template <typename T, typename Query, typename Position>
std::int64_t workspace(Query query, const char* function, Position position) {
  T work(0);
  const std::int64_t info = query(&work);
  if (info < 0) internal::error_sycl(function, -position(-info), 0);
  return internal::host::truncated_length(std::real(work));
}

// ---- The sizes of the dispatchers' roads, which the fronts and the OpenMP back ends lay out.

// The leading dimension of the staged or private copy of a rows x cols matrix with leading dimension
// ld (staged_ld, compact_ld.hpp), and the elements the copy takes: the matrix alone, at the compact
// leading dimension, however far apart the caller's columns lie. A leading dimension the host routine
// refuses is kept, so that it judges it as the caller gave it (the OpenMP back ends leave that check to it).
using internal::staged_ld;
template <typename T>
std::int64_t staged_matrix(std::int64_t rows, std::int64_t cols, std::int64_t ld) {
  return footprint(rows, cols, staged_ld<T>(rows, ld));
}

// Host workspace of a staged call: the info value (one slot), the inputs, the outputs and the work
// array, in this order, each region's staged copy whole.
template <typename T, std::size_t NI, std::size_t NO>
std::int64_t staging_length(const std::array<std::int64_t, NI>& in, const std::array<std::int64_t, NO>& out,
                            std::int64_t lwork) {
  std::int64_t total = checked_sum(slot_elements<T>, std::max<std::int64_t>(lwork, 0));
  for (std::int64_t c : in) total = checked_sum(total, std::max<std::int64_t>(c, 0));
  for (std::int64_t c : out) total = checked_sum(total, std::max<std::int64_t>(c, 0));
  return total;
}

// Q generation's host workspace off a CPU device.
template <typename T>
std::int64_t orgqr_host_length(std::int64_t m, std::int64_t n, std::int64_t k, std::int64_t lda,
                               std::int64_t lwork) {
  return staging_length<T, 1, 1>({k}, {staged_matrix<T>(m, n, lda)}, lwork);
}

// The block reflector factor's host workspace off a CPU device.
template <typename T>
std::int64_t larft_host_length(char storev, std::int64_t n, std::int64_t k, std::int64_t ldv, std::int64_t ldt) {
  const bool columnwise = std::toupper(static_cast<unsigned char>(storev)) == 'C';
  return staging_length<T, 2, 1>({columnwise ? staged_matrix<T>(n, k, ldv) : staged_matrix<T>(k, n, ldv), k},
                                 {staged_matrix<T>(k, k, ldt)}, 0);
}

// Blocks of the device algorithm.
inline std::int64_t block_width(std::int64_t k) { return k < 16385 ? 128 : 256; }

// Where the blocked path keeps its parts in its device scratch, in elements of T from the start: two
// triangular factors (nb x nb each, from 0), two panel slots, then the product workspace W (nw x nb).
// Block j in the order of application goes to slot j mod 2 as its panel copy with its scalar
// factors ((rows + 1) x ib), so each slot is as long as the largest panel it receives. `backward` is
// the order that side and trans ask together (left with no transpose, right with a transpose).
struct blocked_layout {
  std::int64_t panel[2], work, total;
};
inline blocked_layout blocked_scratch_layout(std::int64_t nq, std::int64_t nw, std::int64_t k, bool backward) {
  const std::int64_t nb = block_width(k);
  std::int64_t slot[2] = {0, 0};
  if (k > 0) {
    const std::int64_t rem = k % nb == 0 ? nb : k % nb, last = (k - rem) / nb;
    const auto take = [&](std::int64_t j) {
      if (j < 0 || j > last) return;
      const std::int64_t ib = backward ? (j == last ? rem : nb) : std::min(k - j * nb, nb);
      const std::int64_t i = backward ? k - j * nb - ib : j * nb;
      const std::int64_t rows = nq > i ? nq - i : 0;
      slot[j % 2] = std::max(slot[j % 2], checked_product(checked_sum(rows, 1), ib));
    };
    // Forward the panels lose rows from block to block, so a slot's first block is its largest;
    // backward they gain rows, and only the last block (at row 0) may be narrower than nb.
    if (backward) {
      take(last);
      take(last - 1);
      take(last - 2);
    } else {
      take(0);
      take(1);
    }
  }
  blocked_layout l{};
  l.panel[0] = 2 * nb * nb;
  l.panel[1] = checked_sum(l.panel[0], slot[0]);
  l.work = checked_sum(l.panel[1], slot[1]);
  l.total = checked_sum(l.work, checked_product(std::max<std::int64_t>(nw, 0), nb));
  return l;
}
inline std::int64_t blocked_scratch(std::int64_t nq, std::int64_t nw, std::int64_t k, bool backward) {
  return blocked_scratch_layout(nq, nw, k, backward).total;
}
// Host memory of the blocked path: one panel with its factors and one triangular factor.
inline std::int64_t blocked_host(std::int64_t nq, std::int64_t k) {
  const std::int64_t nb = block_width(k);
  return checked_sum(checked_product(checked_sum(nq, 1), nb), nb * nb);
}
template <typename T>
std::int64_t ormqr_host_length(std::int64_t nq, std::int64_t m, std::int64_t n, std::int64_t k, std::int64_t lda,
                               std::int64_t ldc, std::int64_t lwork) {
  return staging_length<T, 2, 1>({staged_matrix<T>(nq, k, lda), k}, {staged_matrix<T>(m, n, ldc)}, lwork);
}

}  // namespace tavrin::qorv::lapack::ucf::orth
