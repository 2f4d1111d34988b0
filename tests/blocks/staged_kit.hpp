// The tables of the kernel entries on blocks (the SYCL launchers and the BLAS-like entries, whose host
// variants stage their operands): each call made once on compact operands and once with its matrix
// operands at block_kit::far_ld, on USM or on buffers over the same shared memory, the results compared,
// the bands around the columns watched and the far call's resident growth bounded.
#pragma once

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "kit.hpp"

namespace staged_kit {

using block_kit::I;

template <typename T>
using real_t = decltype(std::abs(T()));

// One operand of a call: its shape, and whether the far call puts it at the far leading dimension (a
// vector or a workspace stays compact).
struct shape {
  I rows, cols;
  bool far;
};

// What a call is given for one operand: the memory before its first element (a USM pointer, or a buffer
// over the same memory), the byte offset of that element, and its leading dimension.
template <typename T>
struct ref {
  T* ptr;
  sycl::buffer<T, 1>* buf;
  I off, ld;
};
// The operand as a call of one memory model takes it.
template <bool Usm, typename T>
decltype(auto) arg(const ref<T>& r) {
  if constexpr (Usm)
    return r.ptr;
  else
    return *r.buf;
}

template <typename T>
struct entry_case {
  std::string name;
  std::vector<shape> operands;
  std::function<void(sycl::queue&, const std::vector<ref<T>>&)> call;  // complete on return
};

// Random elements with a strong diagonal, so that a triangular solve is well conditioned.
template <typename T>
std::vector<T> operand_data(const shape& s, unsigned seed) {
  std::mt19937 g(seed);
  std::uniform_real_distribution<double> d(-1.0, 1.0);
  std::vector<T> v(static_cast<std::size_t>(s.rows * s.cols));
  for (T& x : v) {
    if constexpr (std::is_floating_point_v<T>)
      x = static_cast<T>(d(g));
    else
      x = T(static_cast<real_t<T>>(d(g)), static_cast<real_t<T>>(d(g)));
  }
  for (I i = 0; i < std::min(s.rows, s.cols); ++i) v[i + i * s.rows] += T(static_cast<real_t<T>>(s.rows));
  return v;
}

// Runs the case on compact operands and on far ones (Usm: the blocks' memory as USM; otherwise buffers over
// it) and compares every operand afterwards.
template <typename T>
void far_matches_compact(sycl::queue& q, const entry_case<T>& c, bool usm) {
  SCOPED_TRACE(c.name + (usm ? " on USM" : " on buffers"));
  std::vector<std::vector<T>> results[2];
  for (int far = 0; far < 2; ++far) {
    std::vector<std::unique_ptr<block_kit::block<T>>> blocks;
    std::vector<std::unique_ptr<sycl::buffer<T, 1>>> buffers;
    std::vector<ref<T>> refs;
    I block_bytes = 0;
    for (std::size_t i = 0; i < c.operands.size(); ++i) {
      const shape& s = c.operands[i];
      const I ld = far != 0 && s.far ? block_kit::far_ld : s.rows;
      blocks.push_back(
          std::make_unique<block_kit::block<T>>(q, s.rows, s.cols, ld, operand_data<T>(s, 5 + unsigned(i))));
      T* base = blocks.back()->data() - block_kit::band;
      const I span = 2 * block_kit::band + ld * (s.cols - 1) + s.rows;
      if (!usm) buffers.push_back(std::make_unique<sycl::buffer<T, 1>>(base, sycl::range<1>(std::size_t(span))));
      refs.push_back({base, usm ? nullptr : buffers.back().get(), block_kit::band * I(sizeof(T)), ld});
      block_bytes += s.rows * s.cols * I(sizeof(T));
    }
    const block_kit::resident_peak peak;
    c.call(q, refs);
    buffers.clear();  // the results back in the blocks' memory
    const I growth = peak.growth_bytes();
    if (far != 0) {
      EXPECT_LE(growth, block_kit::resident_allowance(block_bytes, 0));
    }
    for (const auto& b : blocks) {
      results[far].push_back(b->compact());
      EXPECT_TRUE(b->bands_intact()) << (far != 0 ? "far" : "compact") << " call: an element around a column changed";
    }
  }
  for (std::size_t i = 0; i < results[0].size(); ++i) {
    real_t<T> worst = 0, scale = 1;
    for (std::size_t e = 0; e < results[0][i].size(); ++e) {
      worst = std::max(worst, std::abs(results[1][i][e] - results[0][i][e]));
      scale = std::max(scale, std::abs(results[0][i][e]));
    }
    EXPECT_LE(worst, 64 * 40 * std::numeric_limits<real_t<T>>::epsilon() * scale) << "operand " << i;
  }
}

}  // namespace staged_kit
