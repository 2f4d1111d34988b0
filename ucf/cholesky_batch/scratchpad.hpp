// Scratchpad-size queries of the batched Cholesky factorizations. Both forms need what one
// single-matrix factorization needs (the 32-bit info word), since the matrices run one after
// another and share it: the grouped query answers the largest single-matrix answer over the groups
// (0 without groups), the strided one the answer for its one shape, whatever the batch size.
#pragma once

#include <algorithm>
#include <cstdint>

#include <qorv/checks.hpp>
#include <qorv/errors.hpp>
#include <qorv/potrf.hpp>
#include <qorv/types.hpp>
#include <qorv/ucf.hpp>
#include <tavrin/qorv/lapack/potrf.hpp>

namespace tavrin::qorv::lapack::ucf {

namespace cholesky_batch {

using I = std::int64_t;
// A parameter array that is read directly in host code. An array in USM must be host-readable and
// already written by then; potrf_batch_group passes the pointers it got from make_host_accessible.
template <typename V>
using host_span = sptr::span<const V, sptr::is_usm::no, 1>;

// Where a failed check is reported: the public query's name and positions, or the routine's.
struct blame_table {
  // Positions count from 1 with the queue as the first argument. uplo (2) and n (3) sit at the
  // same place in both signatures, so they are not stored.
  const char* routine;
  I lda;
  I count;  // group_count or stride_a
  I last;   // group_sizes or batchsize
};
// Any other mode, such as param_check::none from potrf_batch_group, skips the checks, and the
// caller must have made them already.
inline bool checks(param_check mode) { return mode == param_check::query || mode == param_check::routine; }
// The routine takes the matrices as its fourth argument, which the query lacks, so each later
// position is one higher there: lda moves from 4 to 5.
inline blame_table blame_for(param_check mode) {
  return mode == param_check::query ? blame_table{"potrf_batch_scratchpad_size", 4, 5, 6}
                                    : blame_table{"potrf_batch", 5, 6, 7};
}

}  // namespace cholesky_batch

// Checks the arguments if mode asks for it, then takes the maximum over the groups. A maximum is
// enough, not a sum, because matrices factored in turn reuse the same scratchpad.
template <typename T>
std::int64_t potrf_batch_scratchpad_size(sycl::queue& queue, cholesky_batch::host_span<qorv::uplo> uplo,
                                         cholesky_batch::host_span<std::int64_t> n,
                                         cholesky_batch::host_span<std::int64_t> lda, std::int64_t group_count,
                                         cholesky_batch::host_span<std::int64_t> group_sizes, param_check mode) {
  using cholesky_batch::I;
  if (cholesky_batch::checks(mode)) {
    const cholesky_batch::blame_table b = cholesky_batch::blame_for(mode);
    // The pointers are checked before the count is looked at, so a null array is refused even when
    // group_count is 0.
    if (uplo.addr() == nullptr) utility::throw_invalid_argument(b.routine, 2, "uplo");
    if (n.addr() == nullptr) utility::throw_invalid_argument(b.routine, 3, "n");
    if (lda.addr() == nullptr) utility::throw_invalid_argument(b.routine, b.lda, "lda");
    if (group_count < 0) utility::throw_invalid_argument(b.routine, b.count, "group_count");
    if (group_sizes.addr() == nullptr) utility::throw_invalid_argument(b.routine, b.last, "group_sizes");
    if (group_count < 1) return 0;
    for (I g = 0; g < group_count; ++g) {
      const I ng = n.addr()[g];
      if (ng < 0) utility::throw_invalid_argument(b.routine, 3, "n");
      if (lda.addr()[g] < std::max<I>(1, ng)) utility::throw_invalid_argument(b.routine, b.lda, "lda");
      if (group_sizes.addr()[g] < 0) utility::throw_invalid_argument(b.routine, b.last, "group_sizes");
    }
    // Runs after the loop, when each group size is known not to be negative.
    utility::group_problems(b.routine, b.last, group_count, group_sizes.addr());
  }
  // Group sizes play no part here: a group of size 0 still raises the maximum by its n and lda.
  I required = 0;
  for (I g = 0; g < group_count; ++g)
    required = std::max(required, potrf_scratchpad_size<T>(queue, uplo.addr()[g], n.addr()[g], lda.addr()[g],
                                                           param_check::query));
  return required;
}

template <typename T>
std::int64_t potrf_batch_scratchpad_size(sycl::queue& queue, qorv::uplo uplo, std::int64_t n, std::int64_t lda,
                                         std::int64_t stride_a, std::int64_t batchsize, param_check mode) {
  using cholesky_batch::I;
  if (cholesky_batch::checks(mode)) {
    const cholesky_batch::blame_table b = cholesky_batch::blame_for(mode);
    if (n < 0) utility::throw_invalid_argument(b.routine, 3, "n");
    if (lda < std::max<I>(1, n)) utility::throw_invalid_argument(b.routine, b.lda, "lda");
    // The bound is lda * n, slightly more than a matrix spans: for n = 3 and lda = 4 stride_a must
    // be at least 12, though the last element used is the eleventh.
    if (stride_a < utility::checked_product(lda, n)) utility::throw_invalid_argument(b.routine, b.count, "stride_a");
    if (batchsize < 0) utility::throw_invalid_argument(b.routine, b.last, "batchsize");
  }
  // batchsize does not enter the answer, so an empty batch gets the same size as a full one.
  return potrf_scratchpad_size<T>(queue, uplo, n, lda, param_check::query);
}

}  // namespace tavrin::qorv::lapack::ucf

namespace tavrin::qorv::lapack {

template <typename T, typename E>
std::int64_t potrf_batch_scratchpad_size(sycl::queue& queue, const qorv::uplo* uplo, const std::int64_t* n,
                                         const std::int64_t* lda, std::int64_t group_count,
                                         const std::int64_t* group_sizes) {
  // A negative group_count is clamped only for the span sizes, so that no negative extent is
  // computed. The original value is passed on and refused by the check: -1 gives spans of size 0
  // and then an error, while 3 gives wide = 24 bytes.
  const std::int64_t count = std::max<std::int64_t>(group_count, 0);
  const std::int64_t wide = utility::checked_product(count, sizeof(std::int64_t));
  return ucf::potrf_batch_scratchpad_size<T>(queue, {uplo, 0, count}, {n, 0, wide}, {lda, 0, wide}, group_count,
                                             {group_sizes, 0, wide}, param_check::query);
}

template <typename T, typename E>
std::int64_t potrf_batch_scratchpad_size(sycl::queue& queue, qorv::uplo uplo, std::int64_t n, std::int64_t lda,
                                         std::int64_t stride_a, std::int64_t batchsize) {
  return ucf::potrf_batch_scratchpad_size<T>(queue, uplo, n, lda, stride_a, batchsize, param_check::query);
}

}  // namespace tavrin::qorv::lapack
