// The random Hermitian (real symmetric) test matrix of the eigen-solver benchmarks: entries in [-1, 1],
// both triangles stored, leading dimension n.
#pragma once

#include <complex>
#include <cstdint>
#include <random>
#include <type_traits>
#include <vector>

namespace eigen_bench {

template <typename T>
std::vector<T> hermitian(std::int64_t n) {
  std::mt19937 gen(23);
  std::uniform_real_distribution<double> d(-1.0, 1.0);
  std::vector<T> a(n * n);
  for (std::int64_t j = 0; j < n; ++j)
    for (std::int64_t i = 0; i <= j; ++i) {
      if constexpr (std::is_same_v<T, double>) {
        a[i + j * n] = a[j + i * n] = d(gen);
      } else {
        const T x = i == j ? T(d(gen)) : T(d(gen), d(gen));
        a[i + j * n] = x;
        a[j + i * n] = std::conj(x);
      }
    }
  return a;
}

}  // namespace eigen_bench
