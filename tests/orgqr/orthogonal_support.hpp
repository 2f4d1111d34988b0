// Shared by the Q generation and Q application suites: the public routines under one name per kind
// (ormqr for the real types, unmqr for the complex ones, likewise orgqr / ungqr), reflectors made
// by the host geqrf, and the host LAPACK oracle of both routines.
#pragma once

#include "../geqrf/qr_support.hpp"  // first: see there

#include <tavrin/qorv/lapack.hpp>

#include <cstdint>
#include <vector>

#include "../common/argument_errors.hpp"
#include "../common/device_array.hpp"

namespace orth_test {

using namespace qr_test;
namespace lapack = tavrin::qorv::lapack;
using tavrin::qorv::side;
using tavrin::qorv::transpose;
using model = qorv_test::memory_model;
using qorv_test::argument_failure;
using qorv_test::both_models;
using qorv_test::device_array;
using qorv_test::failure_of;
using qorv_test::illegal_argument_text;
using qorv_test::name_of;

// The transposed option each kind accepts, and the one it refuses.
template <typename T>
constexpr transpose transposed = is_complex_v<T> ? transpose::conjtrans : transpose::trans;
template <typename T>
constexpr transpose refused = is_complex_v<T> ? transpose::trans : transpose::conjtrans;
template <typename T>
const char* apply_name() {
  return is_complex_v<T> ? "unmqr" : "ormqr";
}
template <typename T>
const char* generate_name() {
  return is_complex_v<T> ? "ungqr" : "orgqr";
}

template <typename T, typename... Args>
auto apply_typed(Args&&... args) {
  if constexpr (is_complex_v<T>) {
    return lapack::unmqr(std::forward<Args>(args)...);
  } else {
    return lapack::ormqr(std::forward<Args>(args)...);
  }
}
template <typename T, typename... Args>
auto generate_typed(Args&&... args) {
  if constexpr (is_complex_v<T>) {
    return lapack::ungqr(std::forward<Args>(args)...);
  } else {
    return lapack::orgqr(std::forward<Args>(args)...);
  }
}
template <typename T>
std::int64_t apply_size(sycl::queue& q, side s, transpose t, long m, long n, long k, long lda, long ldc) {
  if constexpr (is_complex_v<T>) {
    return lapack::unmqr_scratchpad_size<T>(q, s, t, m, n, k, lda, ldc);
  } else {
    return lapack::ormqr_scratchpad_size<T>(q, s, t, m, n, k, lda, ldc);
  }
}
template <typename T>
std::int64_t generate_size(sycl::queue& q, long m, long n, long k, long lda) {
  if constexpr (is_complex_v<T>) {
    return lapack::ungqr_scratchpad_size<T>(q, m, n, k, lda);
  } else {
    return lapack::orgqr_scratchpad_size<T>(q, m, n, k, lda);
  }
}

// k reflectors of order nq in an lda x k array (padding rows NaN), from the host geqrf of a random
// matrix; tau has k entries.
template <typename T>
struct reflectors {
  std::vector<T> a, tau;
};
template <typename T>
reflectors<T> make_reflectors(long nq, long k, long lda, unsigned seed) {
  reflectors<T> r{make_matrix<T>(nq, k, lda, seed), {}};
  r.tau = host_factor(r.a, nq, k, lda);
  r.tau.resize(static_cast<std::size_t>(std::max(1L, k)));
  return r;
}

// The host ormqr / unmqr on c in place.
template <typename T>
void host_apply(char s, char t, long m, long n, long k, std::vector<T> a, long lda, const std::vector<T>& tau,
                std::vector<T>& c, long ldc) {
  T w{};
  long lwork = -1, info = 0;
  const auto call = [&](T* work) {
    if constexpr (is_complex_v<T>) {
      host_unmqr(&s, &t, &m, &n, &k, a.data(), &lda, tau.data(), c.data(), &ldc, work, &lwork, &info, 1, 1);
    } else {
      host_ormqr(&s, &t, &m, &n, &k, a.data(), &lda, tau.data(), c.data(), &ldc, work, &lwork, &info, 1, 1);
    }
  };
  call(&w);
  std::vector<T> work(work_length(w));
  lwork = static_cast<long>(work.size());
  call(work.data());
  EXPECT_EQ(info, 0);
}

// The host orgqr / ungqr in place.
template <typename T>
void host_generate(long m, long n, long k, std::vector<T>& a, long lda, std::vector<T> tau) {
  T w{};
  long lwork = -1, info = 0;
  const auto call = [&](T* work) {
    if constexpr (is_complex_v<T>) {
      host_ungqr(&m, &n, &k, a.data(), &lda, tau.data(), work, &lwork, &info);
    } else {
      host_orgqr(&m, &n, &k, a.data(), &lda, tau.data(), work, &lwork, &info);
    }
  };
  call(&w);
  std::vector<T> work(work_length(w));
  lwork = static_cast<long>(work.size());
  call(work.data());
  EXPECT_EQ(info, 0);
}

inline char letter(side s) { return s == side::left ? 'L' : 'R'; }
inline char letter(transpose t) { return t == transpose::nontrans ? 'N' : t == transpose::trans ? 'T' : 'C'; }

// ||got - want|| / (||want|| nq eps) over the m x n block, and the padding rows m .. ld - 1 of got
// bit for bit those of before. The norms are Frobenius norms, or with `sums` the sums of absolute
// values, which LAPACK's scaled matrix kinds cannot overflow or underflow to zero (squares would).
template <typename T>
void expect_close(const std::vector<T>& got, const std::vector<T>& want, const std::vector<T>& before, long m,
                  long n, long ld, long nq, bool sums = false) {
  double diff = 0, norm = 0;
  long padding_changed = 0;
  for (long c = 0; c < n; ++c) {
    for (long r = 0; r < m; ++r) {
      const std::complex<double> d(got[r + c * ld] - want[r + c * ld]), w(want[r + c * ld]);
      diff += sums ? std::abs(d) : std::norm(d);
      norm += sums ? std::abs(w) : std::norm(w);
    }
    for (long r = m; r < ld; ++r) padding_changed += !same_bits(got[r + c * ld], before[r + c * ld]);
  }
  EXPECT_EQ(padding_changed, 0);
  if (!sums) diff = std::sqrt(diff), norm = std::sqrt(norm);
  EXPECT_LT(diff / (std::max(norm, 1e-300) * std::max(1L, nq) * lapack_eps<T>()), residual_threshold);
}

template <typename T>
long bits_changed(const std::vector<T>& x, const std::vector<T>& y) {
  long changed = 0;
  for (std::size_t i = 0; i < x.size(); ++i) changed += !same_bits(x[i], y[i]);
  return changed;
}

}  // namespace orth_test
