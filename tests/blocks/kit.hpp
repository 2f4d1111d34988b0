// What the block tables share: a matrix operand that is a block of a much larger shared allocation (its
// leading dimension far above its rows, the rest of the allocation never touched, so never resident), the
// elements around each of its columns watched, and the resident memory a call adds at its peak.
#pragma once

#include <sycl/sycl.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <type_traits>
#include <vector>

namespace block_kit {

using I = std::int64_t;

// A leading dimension far above the rows: column j starts 2^22 + 64 elements after column j - 1, so that a
// copy of the operand's whole span (lda * (n - 1) + m elements) costs hundreds of megabytes where the
// block costs kilobytes. The extra 64 keeps the columns off a power-of-two stride.
constexpr I far_ld = (I{1} << 22) + 64;

// Elements watched on each side of a column: the band right after its rows and right before its start.
constexpr I band = 16;

template <typename T>
T band_value() {
  if constexpr (std::is_floating_point_v<T>)
    return T(-4242.5);
  else
    return T(-4242.5, 17.25);
}

// Kilobytes the process holds now (VmRSS) and at its peak since the last reset (VmHWM), from
// /proc/self/status.
inline I status_kib(const char* key) {
  std::ifstream status("/proc/self/status");
  const std::string prefix = std::string(key) + ":";
  for (std::string line; std::getline(status, line);)
    if (line.compare(0, prefix.size(), prefix) == 0) return std::stoll(line.substr(prefix.size()));
  return -1;
}

// The peak resident growth of what runs between its construction and growth_bytes(): the peak mark is
// reset to what is resident now (clear_refs 5), so that only what the call itself makes resident counts.
class resident_peak {
 public:
  resident_peak() {
    std::ofstream("/proc/self/clear_refs") << "5";
    start_ = status_kib("VmRSS");
  }
  I growth_bytes() const { return (status_kib("VmHWM") - start_) * 1024; }

 private:
  I start_;
};

// A rows x cols operand at leading dimension ld inside one shared allocation of ld * (cols - 1) + rows + 2 band
// elements, holding `compact` (rows x cols at leading dimension rows), with the bands set to band_value. Only
// the pages of the columns and their bands are ever touched.
template <typename T>
class block {
 public:
  block(sycl::queue& q, I rows, I cols, I ld, const std::vector<T>& compact) : q_(q), rows_(rows), cols_(cols), ld_(ld) {
    const I span = band + ld * std::max<I>(cols - 1, 0) + rows + band;
    base_ = sycl::malloc_shared<T>(static_cast<std::size_t>(span), q);
    if (base_ == nullptr) throw std::runtime_error("the block's shared allocation failed");
    for (I j = 0; j < cols; ++j) {
      T* c = data() + j * ld;
      if (watched(j, true)) std::fill(c - band, c, band_value<T>());
      std::copy(compact.begin() + j * rows, compact.begin() + (j + 1) * rows, c);
      if (watched(j, false)) std::fill(c + rows, c + rows + band, band_value<T>());
    }
  }
  ~block() { sycl::free(base_, q_); }
  block(const block&) = delete;
  block& operator=(const block&) = delete;

  T* data() const { return base_ + band; }
  I ld() const { return ld_; }

  // The operand's elements at leading dimension rows.
  std::vector<T> compact() const {
    std::vector<T> out(static_cast<std::size_t>(rows_ * cols_));
    for (I j = 0; j < cols_; ++j) std::copy(data() + j * ld_, data() + j * ld_ + rows_, out.begin() + j * rows_);
    return out;
  }
  // Whether every watched element around the columns still holds band_value.
  bool bands_intact() const {
    for (I j = 0; j < cols_; ++j) {
      const T* c = data() + j * ld_;
      for (I i = 1; i <= band; ++i)
        if ((watched(j, true) && !(c[-i] == band_value<T>())) ||
            (watched(j, false) && !(c[rows_ + i - 1] == band_value<T>())))
          return false;
    }
    return true;
  }

 private:
  // Whether the band before (or after) column j is watched: around every column where the gap between columns
  // holds both bands, otherwise (a compact operand) only before the first column and after the last.
  bool watched(I j, bool before) const {
    if (ld_ - rows_ >= 2 * band) return true;
    return before ? j == 0 : j == cols_ - 1;
  }

  sycl::queue& q_;
  I rows_, cols_, ld_;
  T* base_ = nullptr;
};

// The largest difference between got and ref (n x n at leading dimension n) over the triangle uplo ('L' or 'U')
// names, relative to the largest magnitude of ref there.
template <typename T>
double triangle_gap(char uplo, I n, const std::vector<T>& got, const std::vector<T>& ref) {
  double worst = 0, scale = 0;
  for (I j = 0; j < n; ++j)
    for (I i = 0; i < n; ++i)
      if (uplo == 'L' ? i >= j : i <= j) {
        worst = std::max<double>(worst, std::abs(got[i + j * n] - ref[i + j * n]));
        scale = std::max<double>(scale, std::abs(ref[i + j * n]));
      }
  if (worst == 0) return 0;
  return scale > 0 ? worst / scale : HUGE_VAL;
}

// The resident growth a call of a block may show: a few copies of its elements beside its scratchpad and a
// fixed allowance for the runtime's own pools and threads, far below one copy of its whole span.
inline I resident_allowance(I block_bytes, I scratchpad_bytes) {
  constexpr I fixed = I{16} << 20;
  return 4 * block_bytes + scratchpad_bytes + fixed;
}

}  // namespace block_kit
