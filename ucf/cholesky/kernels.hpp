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

// The portable kernel, any element type, block width n (1 to 32). Right-looking: step k finishes
// row k of M and applies it to the lines on its right in the tile W (W[l][i] holds the running
// M(i, l), unscaled); the last two rows are finished without a further pass. A failing pivot ends every lane
// at the same step (they all test the same value) and leaves rows k and below as they came in.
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
    const bool owner = c < n;

    if (j == 0) {
      if (c == 0) at(info, word) = 0;
    } else if (at(info, word) != 0) {
      return;
    }
    const R d = real_part(m(0, 0));
    // Lane 0 overwrites M(0, 0) below; every lane has read it first.
    sycl::group_barrier(sg);
    if (pivot_fails(d)) return fail(0);
    const R s = sycl::sqrt(d);
    if (c == 0) m(0, 0) = T(s);
    if (n == 1) return;

    if (n >= 3) {
      T x = T(0);
      if (owner && c >= 1) {
        x = m(0, c) / s;
        m(0, c) = x;
        tile[c][0] = x;
      }
      sycl::group_barrier(sg);
      if (owner && c >= 1) {
        for (std::int64_t r = 1; r <= c; ++r) tile[c][r] = m(r, c) - conj_of(tile[r][0]) * x;
      }
      sycl::group_barrier(sg);
      // Column k of the tile is not read after step k, so it keeps its unscaled values: every lane scales
      // the entries of the lanes before it itself (the same division, so the same values), and a step needs
      // one barrier, before the next step reads what this one updated.
      for (std::int64_t k = 1; k < n - 2; ++k) {
        const R t = real_part(tile[k][k]);
        if (pivot_fails(t)) return fail(k);
        const R rk = sycl::sqrt(t);
        if (c == 0) m(k, k) = T(rk);
        if (owner && c > k) {
          const T y = tile[c][k] / rk;
          m(k, c) = y;
          for (std::int64_t r = k + 1; r < c; ++r) tile[c][r] -= conj_of(tile[r][k] / rk) * y;
          tile[c][c] -= conj_of(y) * y;
        }
        sycl::group_barrier(sg);
      }
    }

    // The last two rows, computed alike by every lane and stored by lane 0.
    R divisor = s;
    T p;
    R q;
    if (n == 2) {
      p = m(0, 1);
      q = real_part(m(1, 1));
      sycl::group_barrier(sg);
    } else {
      const R t = real_part(tile[n - 2][n - 2]);
      if (pivot_fails(t)) return fail(n - 2);
      divisor = sycl::sqrt(t);
      p = tile[n - 1][n - 2];
      q = real_part(tile[n - 1][n - 1]);
    }
    if (c == 0) m(n - 2, n - 2) = T(divisor);
    const T u = p / divisor;
    if (c == 0) m(n - 2, n - 1) = u;
    const R e = q - squared_modulus(u);
    if (pivot_fails(e)) return fail(n - 1);
    if (c == 0) m(n - 1, n - 1) = T(sycl::sqrt(e));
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
