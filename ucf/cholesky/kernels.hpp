// Leaf kernels of the Cholesky factorization and their launchers: one work-group that is one
// 32-wide sub-group factors one diagonal block of at most 32 columns in place and keeps the
// factorization's info word (see include/qorv/potrf.hpp for the word's rules). This header holds
// the portable kernel; the notation and launch_leaf, which every leaf shares, are in
// include/qorv/potrf_leaf.hpp; the code-6 kernels live in opt/cholesky/leaf_code6.hpp and reach the
// driver through the road table.
#pragma once

#include <complex>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/potrf.hpp>
#include <qorv/potrf_leaf.hpp>
#include <qorv/types.hpp>


namespace tavrin::qorv::gpu::internal {

namespace cholesky {

// The width of the driver's middle level: diagonal blocks wider than this are factored in blocks of it.
constexpr std::int64_t rung_width = 256;

template <typename T>
real_t<T> real_part(const T& x) {
  if constexpr (is_complex_v<T>) {
    return x.real();
  } else {
    return x;
  }
}
using lapack::conj_of;
using lapack::squared_modulus;

// The portable kernel, any element type, block width n (1 to 32). Right-looking with the update of each column one
// step late: step k finishes row k of M and scales its lines' entries of column k in the tile W (W[l][i] holds the
// running M(i, l)), and the step after applies that column to the lines on its right, when every lane's scaled
// entry can be read. So a step needs one barrier, before the next step reads what this one wrote, and each lane
// divides once a step (a lane that scaled the other lanes' entries itself divided some n^3/6 times a block, a large
// share of the kernel's time). The pivot of step k is the diagonal entry less its one update still due, which every
// lane tests alike (its root only the lanes that use it take), and the last two rows are finished by lane 0 without
// a further pass. A failing pivot ends every lane at the same step (they all test the same value) and leaves rows k
// and below as they came in.
template <typename Kind, typename AH, typename IH, typename T>
struct potrf_kernel {
  IH info;
  std::int64_t word;  // the info word's index in info
  std::int64_t j;
  AH a;
  std::int64_t offset;
  std::int64_t lda;
  std::int64_t n;
  sycl::local_accessor<T, 2> tile;

  void operator()(sycl::nd_item<1> it) const {
    using R = real_t<T>;
    const sycl::sub_group sg = it.get_sub_group();
    const std::int64_t c = sg.get_local_linear_id();
    const std::int64_t origin = offset + j * lda + j;
    auto m = [&](std::int64_t i, std::int64_t l) -> T& { return at(a, origin + in_block<Kind>(i, l, lda)); };
    auto fail = [&](std::int64_t k) {
      if (c == 0) at(info, word) = static_cast<int>(j + k + 1);
    };
    // Entry (l, i) of the tile less the update by column k that is still due: the one of step k + 1.
    auto due = [&](std::int64_t l, std::int64_t i, std::int64_t k) {
      return tile[l][i] - conj_of(tile[i][k]) * tile[l][k];
    };
    const bool owner = c < n;

    if (j == 0) {
      if (c == 0) at(info, word) = 0;
    } else if (at(info, word) != 0) {
      return;
    }
    const R d = real_part(m(0, 0));
    const bool failed = pivot_fails(d);
    const R s = sycl::sqrt(d);
    // Each lane stages its own line: the first entry scaled (written back) and the others as they are.
    if (n >= 3 && !failed && owner && c >= 1) {
      const T x = m(0, c) / s;
      m(0, c) = x;
      tile[c][0] = x;
      for (std::int64_t r = 1; r <= c; ++r) tile[c][r] = m(r, c);
    }
    T p = T(0);
    R q = R(0);
    if (n == 2) {
      p = m(0, 1);
      q = real_part(m(1, 1));
    }
    // Every lane has read M(0, 0) and the info word before lane 0 writes either, and the staged lines are there.
    sycl::group_barrier(sg);
    if (failed) return fail(0);
    if (c == 0) m(0, 0) = T(s);
    if (n == 1) return;

    R divisor = s;
    if (n >= 3) {
      for (std::int64_t k = 1; k < n - 2; ++k) {
        const R t = real_part(due(k, k, k - 1));
        if (pivot_fails(t)) return fail(k);
        // Only the lanes that store the root or divide by it take it: where the lanes run one after another (the
        // emulated GPU), every lane's square root and division are one chain, the longest part of the kernel.
        if (c == 0) m(k, k) = T(sycl::sqrt(t));
        if (owner && c > k) {
          const R rk = sycl::sqrt(t);
          const T w = tile[c][k - 1];
          for (std::int64_t r = k; r <= c; ++r) tile[c][r] -= conj_of(tile[r][k - 1]) * w;
          const T y = tile[c][k] / rk;
          m(k, c) = y;
          tile[c][k] = y;
        }
        sycl::group_barrier(sg);
      }
    }
    // The last two rows are lane 0's to store, and no barrier follows: the other lanes are done.
    if (c != 0) return;
    if (n >= 3) {
      // The last two rows, from the tile.
      const R t = real_part(due(n - 2, n - 2, n - 3));
      if (pivot_fails(t)) return fail(n - 2);
      divisor = sycl::sqrt(t);
      p = due(n - 1, n - 2, n - 3);
      q = real_part(due(n - 1, n - 1, n - 3));
    }
    m(n - 2, n - 2) = T(divisor);
    const T u = p / divisor;
    m(n - 2, n - 1) = u;
    const R e = q - squared_modulus(u);
    if (pivot_fails(e)) return fail(n - 1);
    m(n - 1, n - 1) = T(sycl::sqrt(e));
  }
};

}  // namespace cholesky

template <typename Kind, typename T, typename S, typename SI>
sycl::event potrf_sycl_kernel_def(sycl::queue& queue, lapack::internal::operand<S> a, std::int64_t j,
                                  std::int64_t lda, lapack::internal::operand<SI> info, std::int64_t n,
                                  sycl::event& dep, const std::vector<sycl::event>* deps) {
  const cholesky::leaf_block block{j, lda, n};
  return cholesky::launch_leaf<T>(
      queue, a, info, cholesky::leaf_width, dep, deps,
      [&](auto ah, auto ih, auto tile) {
        using kernel = cholesky::potrf_kernel<Kind, decltype(ah), decltype(ih), T>;
        return kernel{ih, info.offset, j, ah, a.offset, lda, n, tile};
      },
      &block);
}

}  // namespace tavrin::qorv::gpu::internal
