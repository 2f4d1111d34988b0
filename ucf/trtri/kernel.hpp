// The small-block triangular inverse (trti2_sycl of qorv/trtri.hpp): every diagonal block of order
// 32 inverted in place by one work-group that is one 32-wide sub-group, lane l owning row l of
// its block. The columns are processed as in LAPACK's unblocked inverse: upper in ascending,
// lower in descending order; column j's new strict part is -inv(A(j, j)) times the already
// inverted part of the block applied to the column.
//
// Inside a block the lanes exchange values through the matrix, so each column step is ordered
// across the sub-group: only lane 0 reads the diagonal element, and the sub-group takes the value
// (and with it the stop decision) from its broadcast; a sub-group barrier separates every lane's
// reads of column j from the stores into it, and also publishes lane 0's reciprocal to the lane
// that owns that row in later steps. Nothing relies on lanes running in lock-step.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/kernels.hpp>
#include <qorv/operand.hpp>
#include <qorv/trtri.hpp>
#include <qorv/types.hpp>

namespace tavrin::qorv::gpu::internal {
namespace trti2 {

constexpr std::int64_t block = 32;

// Arithmetic without the library's special handling of infinities and NaN in complex products.
template <typename T>
T mul(const T& x, const T& y) {
  if constexpr (lapack::is_complex_v<T>) {
    return T(x.real() * y.real() - x.imag() * y.imag(), x.imag() * y.real() + x.real() * y.imag());
  } else {
    return x * y;
  }
}

// Exact zero, both parts for complex values; -0 is zero, NaN is not.
template <typename T>
bool is_zero(const T& x) {
  if constexpr (lapack::is_complex_v<T>) {
    return x.real() == 0 && x.imag() == 0;
  } else {
    return x == 0;
  }
}

// one / d; complex values by Smith's method, whose second branch turns (0, 0) into NaN parts.
template <typename T>
T reciprocal(const T& one, const T& d) {
  if constexpr (lapack::is_complex_v<T>) {
    using R = lapack::real_t<T>;
    const R x = d.real(), y = d.imag(), c = one.real(), s = one.imag();
    if (sycl::fabs(x) > sycl::fabs(y) || sycl::isnan(x) || sycl::isnan(y)) {
      const R t = y / x;
      const R den = x + t * y;
      return T((c + t * s) / den, (s - t * c) / den);
    }
    const R t = x / y;
    const R den = y + t * x;
    return T((t * c + s) / den, (t * s - c) / den);
  } else {
    return one / d;
  }
}

// Stores a report of block g into the info word, keeping the smallest; 0 means no report yet.
inline void report(int* info, std::int64_t index) {
  sycl::atomic_ref<int, sycl::memory_order::relaxed, sycl::memory_scope::device,
                   sycl::access::address_space::global_space>
      word(*info);
  const int mine = static_cast<int>(std::min<std::int64_t>(index, INT_MAX));
  int seen = word.load();
  while ((seen == 0 || mine < seen) && !word.compare_exchange_weak(seen, mine)) {
  }
}

// Element 0 of a kernel handle: the USM pointer itself, or the first element of an accessor over a
// typed view.
template <typename T>
T* origin(T* p) {
  return p;
}
template <typename Acc>
auto origin(const Acc& acc) {
  return &acc[std::size_t{0}];
}

// The kernel of one triangle and diagonal kind. c0, c1: unit: minus one (c1 unused); non-unit:
// zero and one. M and I are the kernel handles of the matrix and the info word (pointers or
// accessors), the matrix's (0, 0) at element offset of a, the word at element word of info.
template <bool Upper, bool Unit, typename T, typename M, typename I>
struct kernel {
  M a;
  std::int64_t offset;
  std::int64_t nb;
  std::int64_t lda;
  std::int64_t n;
  I info;
  std::int64_t word;
  T c0;
  T c1;

  void operator()(sycl::nd_item<1> it) const {
    const sycl::sub_group sg = it.get_sub_group();
    const std::int64_t lane = sg.get_local_linear_id();
    const std::int64_t o = static_cast<std::int64_t>(it.get_group(0)) * nb;
    const std::int64_t bs = std::min(nb, n - o);
    T* const blk = origin(a) + offset + o * (lda + 1);
    const auto at = [=](std::int64_t i, std::int64_t j) -> T& { return blk[i + j * lda]; };

    // The status names the block's first zero on the diagonal, as the host LAPACK's does, even where
    // the steps meet a later one first (lower: last column first). Lane 0 reads the diagonal here,
    // before it stores any reciprocal there; no other lane writes the diagonal.
    std::int64_t first_zero = 0;
    if constexpr (!Unit && !Upper) {
      if (lane == 0)
        for (std::int64_t k = 0; k < bs && first_zero == 0; ++k)
          if (is_zero(at(k, k))) first_zero = k + 1;
    }
    std::int64_t found = 0;
    for (std::int64_t step = 0; step < bs; ++step) {
      const std::int64_t j = Upper ? step : bs - 1 - step;
      T f = c0;
      if constexpr (!Unit) {
        const T d = sycl::group_broadcast(sg, lane == 0 ? at(j, j) : c0, 0);
        if (is_zero(d)) found = j + 1;
        const T r = reciprocal(c1, d);
        // Nobody else touches A(j, j) in this step; the barrier below publishes it.
        if (lane == 0) at(j, j) = r;
        f = -r;
      }
      const bool active = Upper ? lane < j : (lane > j && lane < bs);
      T s{};
      if (active) {
        s = Unit ? at(lane, j) : mul(at(lane, lane), at(lane, j));
        if constexpr (Upper) {
          for (std::int64_t k = lane + 1; k < j; ++k) s += mul(at(lane, k), at(k, j));
        } else {
          for (std::int64_t k = lane - 1; k > j; --k) s += mul(at(lane, k), at(k, j));
        }
      }
      // Every lane has read column j before any lane replaces its entry of it.
      sycl::group_barrier(sg);
      if (active) at(lane, j) = mul(f, s);
      if (found != 0) break;
    }
    if constexpr (!Unit) {
      if (found != 0 && lane == 0) report(origin(info) + word, o + (Upper ? found : first_zero));
    }
  }
};

template <bool Upper, bool Unit, typename T, typename S, typename SI>
sycl::event launch(sycl::queue& queue, std::int64_t n, lapack::internal::operand<S>& a, std::int64_t lda,
                   lapack::internal::operand<SI>& info, T c0, T c1, const std::vector<sycl::event>* deps,
                   const sycl::event& cleared) {
  const std::int64_t groups = (n - 1) / block + 1;
  return queue.submit([&](sycl::handler& h) {
    if (deps != nullptr) h.depends_on(*deps);
    h.depends_on(cleared);
    // The n x n block of the diagonal blocks and the info word alone: a buffer's other users are not held up.
    auto ma = lapack::internal::bind_block(h, a.base, a.offset, n, n, lda);
    auto mi = lapack::internal::bind_region(h, info.base, info.offset, 1);
    const kernel<Upper, Unit, T, decltype(ma), decltype(mi)> k{ma, a.offset, block, lda, n, mi, info.offset, c0, c1};
    h.parallel_for(sycl::nd_range<1>(sycl::range<1>(static_cast<std::size_t>(groups * block)),
                                     sycl::range<1>(static_cast<std::size_t>(block))),
                   SYCL_REQD_SUB_GROUP_SIZE_KERNEL(32, k));
  });
}

// Clears the info word ahead of the kernel, so that no report of any block can be lost to it.
template <typename SI>
sycl::event clear(sycl::queue& queue, lapack::internal::operand<SI>& info, const std::vector<sycl::event>* deps) {
  return queue.submit([&](sycl::handler& h) {
    if (deps != nullptr) h.depends_on(*deps);
    auto mi = lapack::internal::bind(h, info.base);
    const std::int64_t word = info.offset;
    h.single_task([=] { origin(mi)[word] = 0; });
  });
}

}  // namespace trti2

template <bool Unit, typename T, typename S, typename SI>
sycl::event trti2_sycl(sycl::queue& queue, bool upper, std::int64_t n, lapack::internal::operand<S> a,
                       std::int64_t lda, lapack::internal::operand<SI> info, const std::vector<sycl::event>* deps) {
  const sycl::event cleared = trti2::clear(queue, info, deps);
  const T c0 = Unit ? T(-1) : T(0);
  const T c1(1);
  if (upper) return trti2::launch<true, Unit>(queue, n, a, lda, info, c0, c1, deps, cleared);
  return trti2::launch<false, Unit>(queue, n, a, lda, info, c0, c1, deps, cleared);
}

}  // namespace tavrin::qorv::gpu::internal
