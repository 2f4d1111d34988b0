// What every leaf kernel of the Cholesky factorization shares, the portable one
// (ucf/cholesky/kernels.hpp) and the code-6 ones (opt/cholesky/leaf_code6.hpp): the leaf width, the
// pivot test, the addressing of a block, and launch_leaf, the command group of one leaf.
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

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/device_helpers.hpp>
#include <qorv/kernels.hpp>
#include <qorv/potrf.hpp>
#include <qorv/types.hpp>

namespace tavrin::qorv::gpu::internal::cholesky {

using lapack::is_complex_v;
using lapack::real_t;

constexpr std::int64_t leaf_width = 32;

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

// One command group after *deps (once, when not null) and dep, with a 2-D local tile of the given
// edge and the kernel that make_kernel builds from the kernel handles of the matrix and the info
// word (indexed from their operands' offsets) and the tile, on one work-group of 32 work-items that
// is one sub-group. The matrix is bound whole, or, given the n x n block at (j, j) of the matrix at
// a (with lda), that block's elements alone (bind_block), so that the leaf of a buffer runs beside
// updates of the matrix's other columns and of the rows below it as it does on USM.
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
    std::int64_t first = 0, rows = 0, cols = 1, ld = 1;
    if (block != nullptr) {
      first = a.offset + block->j * (block->lda + 1);
      rows = cols = std::max<std::int64_t>(block->n, 1);
      ld = block->lda;
    } else if constexpr (lapack::internal::operand<S>::model == lapack::internal::memory::buf) {
      rows = ld = static_cast<std::int64_t>(a.base.size());
    }
    auto ah = lapack::internal::bind_block(h, a.base, first, rows, cols, ld);
    auto ih = lapack::internal::bind(h, info.base);
    const std::size_t edge = static_cast<std::size_t>(tile_edge);
    sycl::local_accessor<T, 2> tile(sycl::range<2>(edge, edge), h);
    const sycl::nd_range<1> shape{sycl::range<1>{leaf_width}, sycl::range<1>{leaf_width}};
    h.parallel_for(shape, SYCL_REQD_SUB_GROUP_SIZE_KERNEL(32, make_kernel(ah, ih, tile)));
  });
}

}  // namespace tavrin::qorv::gpu::internal::cholesky
