// Leaf kernels of the Cholesky factorization and their launchers: one work-group that is one
// 32-wide sub-group factors one diagonal block of at most 32 columns in place and keeps the
// factorization's info word (see include/qorv/potrf.hpp for the word's rules). This header holds
// the portable kernel and what every leaf shares (the notation, launch_leaf); the code-6 kernels
// live in opt/cholesky/leaf_code6.hpp and reach the driver through the road table.
//
// Notation shared by all kernels: lane l owns line l of the block (column l of U for the upper
// kind, row l of L for the lower one); M(i, l), i <= l, is the element of step i on line l, which
// lies at (j + i, j + l) of the matrix for upper and at (j + l, j + i) for lower. Both kinds run
// the same arithmetic on M; only the address differs, so upper never reaches the strictly lower
// triangle of the block and lower never the strictly upper one.
//
// Every lane reaches every barrier and broadcast: a lane without work at a step computes on
// harmless values and stores nothing. All index arithmetic is 64-bit.
#pragma once

#include <complex>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/device_helpers.hpp>
#include <qorv/kernels.hpp>
#include <qorv/potrf.hpp>
#include <qorv/types.hpp>


namespace tavrin::qorv::gpu::internal {

namespace cholesky {

using lapack::is_complex_v;
using lapack::real_t;

constexpr std::int64_t leaf_width = 32;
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

// A pivot passes only when it is greater than zero: zero of either sign, negative values and NaN
// all fail (+inf passes).
template <typename R>
bool pivot_fails(R d) {
  return !(d > R(0));
}

// Element i of a USM pointer or a device accessor.
template <typename H>
decltype(auto) at(const H& h, std::int64_t i) {
  return h[static_cast<std::size_t>(i)];
}

// Offset of M(i, l) from the block's first element (j, j).
template <typename Kind>
std::int64_t in_block(std::int64_t i, std::int64_t l, std::int64_t lda) {
  if constexpr (std::is_same_v<Kind, potrf_problem_kind<upper>>) {
    return i + l * lda;
  } else {
    return l + i * lda;
  }
}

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

// One command group after *deps (once, when not null) and dep, with a 2-D local tile of the given
// edge and the kernel that make_kernel builds from the kernel handles of the matrix and the info
// word (indexed from their operands' offsets) and the tile, on one work-group of 32 work-items that
// is one sub-group. The matrix is bound whole, or, given the n x n block at (j, j) of the matrix at
// a (with lda), that block's elements alone, so that the leaf of a buffer runs beside updates of the
// matrix's other columns as it does on USM.
struct leaf_block {
  std::int64_t j, lda, n;
};
template <typename T, typename S, typename SI, typename Make>
sycl::event launch_leaf(sycl::queue& queue, lapack::internal::operand<S>& a, lapack::internal::operand<SI>& info,
                        std::int64_t tile_edge, sycl::event& dep, const std::vector<sycl::event>* deps,
                        Make make_kernel, const leaf_block* block = nullptr) {
  return queue.submit([&](sycl::handler& h) {
    if (deps != nullptr) {
      h.depends_on(*deps);
      deps = nullptr;
    }
    h.depends_on(dep);
    // The elements the leaf reaches: the block's, or without one the whole buffer's.
    std::int64_t first = 0, count = 0;
    if (block != nullptr) {
      first = a.offset + block->j * (block->lda + 1);
      count = (std::max<std::int64_t>(block->n, 1) - 1) * (block->lda + 1) + 1;
    } else if constexpr (lapack::internal::operand<S>::model == lapack::internal::memory::buf) {
      count = static_cast<std::int64_t>(a.base.size());
    }
    auto ah = lapack::internal::bind_region(h, a.base, first, count);
    auto ih = lapack::internal::bind(h, info.base);
    const std::size_t edge = static_cast<std::size_t>(tile_edge);
    sycl::local_accessor<T, 2> tile(sycl::range<2>(edge, edge), h);
    const sycl::nd_range<1> shape{sycl::range<1>{leaf_width}, sycl::range<1>{leaf_width}};
    h.parallel_for(shape, SYCL_REQD_SUB_GROUP_SIZE_KERNEL(32, make_kernel(ah, ih, tile)));
  });
}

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
