// Shared pieces of the LU-family tests: the four element types, both devices, guarded storage (so
// that anything written outside an operand's footprint shows), matrices of known kinds, the host
// LAPACK of the core as the oracle, and LAPACK's backward-error residual.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numeric>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/types.hpp>

#include "../common/host_lapack.hpp"
#include "../common/test_kit.hpp"
#include "../common/test_values.hpp"
#include "../common/element_types.hpp"


namespace lu_test {

using tavrin::qorv::lapack::is_complex_v;
using tavrin::qorv::lapack::real_t;

using qorv_test::element_types;

// ---- The oracle: the core's host routines, called directly -----------------------------------------
using qorv_test::host_getrf;
using qorv_test::host_getrfnp;
using qorv_test::host_getri;
using qorv_test::host_laswp;
using qorv_test::host_trtrs;
#define LU_TEST_GEMM(p, stem, params, args, query) \
  inline void host_gemm params { qorv_blas_##p##gemm args; }
QORV_CORE_SDCZ(QORV_CORE_BLAS_GEMM, LU_TEST_GEMM, gemm)
#undef LU_TEST_GEMM

using qorv_test::both_devices;
using qorv_test::both_models;
using qorv_test::device_kind;
using qorv_test::lapack_eps;
using qorv_test::make_queue;
using qorv_test::make_value;
using qorv_test::memory_model;
using qorv_test::name_of;
using qorv_test::norm1;
using qorv_test::random_value;
using qorv_test::random_values;
using qorv_test::residual_threshold;
using qorv_test::same_bits;


// ---- Values -------------------------------------------------------------------------------------------
// What guard elements hold; a value no computation here produces.
template <typename T>
T guard_value() {
  return make_value<T>(-4242.5, 17.25);
}
constexpr long guard_index = -9191;
// What a host workspace holds before a call; different from every guard of the matrix.
template <typename T>
T host_fill() {
  return make_value<T>(-17.5, 3.0);
}

// Positions of `after` outside the m x n footprint at `offset` (leading dimension ld) that differ
// from `before`, as a count; the first few are reported.
template <typename T>
long changed_outside(const std::vector<T>& before, const std::vector<T>& after, long offset, long m, long n, long ld) {
  long changed = 0;
  for (long x = 0; x < static_cast<long>(after.size()); ++x) {
    const long rel = x - offset;
    const bool inside = rel >= 0 && m > 0 && n > 0 && rel % ld < m && rel / ld < n;
    if (!inside && !same_bits(before[x], after[x])) {
      if (changed < 5) ADD_FAILURE() << "element " << x << " outside the footprint changed";
      ++changed;
    }
  }
  return changed;
}

// ---- Matrices -------------------------------------------------------------------------------------------
enum class matrix_kind {
  random,     // entries uniform in [-1, 1] (both parts)
  dominant,   // rows of a column-diagonally dominant matrix, shuffled: the pivots are far apart
  diagonal,   // column-diagonally dominant, unshuffled: safe without pivoting
};

// An m x n matrix with leading dimension lda; rows m .. lda-1 hold guards. zero_columns are set to 0.
template <typename T>
std::vector<T> make_matrix(long m, long n, long lda, matrix_kind kind, unsigned seed,
                           const std::vector<long>& zero_columns = {}) {
  std::mt19937 gen(seed);
  std::vector<T> a = qorv_test::random_matrix(m, n, lda, gen, guard_value<T>());
  if (kind != matrix_kind::random) {
    for (long j = 0; j < std::min(m, n); ++j) a[j + j * lda] = make_value<T>(2.0 * m + 1, 0.5);
    if (kind == matrix_kind::dominant) {
      std::vector<long> rows(m);
      std::iota(rows.begin(), rows.end(), 0L);
      std::shuffle(rows.begin(), rows.end(), gen);
      std::vector<T> b = a;
      for (long j = 0; j < n; ++j)
        for (long i = 0; i < m; ++i) a[rows[i] + j * lda] = b[i + j * lda];
    }
  }
  for (long j : zero_columns)
    for (long i = 0; i < m; ++i) a[i + j * lda] = T(0);
  return a;
}

// ---- Oracle and residual --------------------------------------------------------------------------------
template <typename T>
struct lu_result {
  std::vector<T> a;
  std::vector<long> ipiv;
  long info = 0;
};

template <typename T>
lu_result<T> host_lu(long m, long n, std::vector<T> a, long lda, bool pivoted) {
  lu_result<T> r;
  r.ipiv.assign(static_cast<std::size_t>(std::max(0L, std::min(m, n))), 0);
  if (pivoted)
    host_getrf(&m, &n, a.data(), &lda, r.ipiv.data(), &r.info);
  else
    host_getrfnp(&m, &n, a.data(), &lda, &r.info);
  r.a = std::move(a);
  return r;
}

// ||P*A - L*U||_1 / (n * ||A||_1 * eps), L and U read from the factored lu; without ipiv P = I.
template <typename T>
double lu_residual(long m, long n, const std::vector<T>& a0, long lda, const std::vector<T>& lu,
                   const std::vector<long>* ipiv) {
  const long k = std::min(m, n);
  if (k <= 0) return 0;
  std::vector<T> l(m * k, T(0)), u(k * n, T(0)), c(m * n);
  for (long j = 0; j < k; ++j)
    for (long i = 0; i < m; ++i) l[i + j * m] = i == j ? T(1) : i > j ? lu[i + j * lda] : T(0);
  for (long j = 0; j < n; ++j)
    for (long i = 0; i <= std::min(j, k - 1); ++i) u[i + j * k] = lu[i + j * lda];
  for (long j = 0; j < n; ++j)
    for (long i = 0; i < m; ++i) c[i + j * m] = a0[i + j * lda];
  if (ipiv != nullptr) {
    const long one = 1;
    host_laswp(&n, c.data(), &m, &one, &k, ipiv->data(), &one);
  }
  const T minus_one(-1), plus_one(1);
  host_gemm("N", "N", &m, &n, &k, &minus_one, l.data(), &m, u.data(), &k, &plus_one, c.data(), &m, 1, 1);
  const double anorm = norm1(m, n, a0.data(), lda);
  const double rnorm = norm1(m, n, c.data(), m);
  if (anorm == 0) return rnorm == 0 ? 0 : 1 / lapack_eps<T>();
  return rnorm / (static_cast<double>(n) * anorm * lapack_eps<T>());
}

// Every pivot of a pivoted LU lies between its own row and m.
inline bool pivots_in_range(long m, const std::vector<long>& ipiv) {
  for (long i = 0; i < static_cast<long>(ipiv.size()); ++i)
    if (ipiv[i] < i + 1 || ipiv[i] > m) return false;
  return true;
}

// ---- USM with guards -----------------------------------------------------------------------------------
constexpr long guard = 8;  // elements before and after each guarded region (keeps 8-byte alignment)

// A device-accessible array: `count` elements behind `guard` guards, `guard` more behind it.
template <typename T>
class guarded_usm {
 public:
  guarded_usm(sycl::queue& q, long count, sycl::usm::alloc kind, const T& fill)
      : q_(q), count_(std::max(0L, count)), base_(sycl::malloc<T>(count_ + 2 * guard, q, kind)) {
    std::vector<T> init(count_ + 2 * guard, fill);
    q_.memcpy(base_, init.data(), init.size() * sizeof(T)).wait();
  }
  ~guarded_usm() { sycl::free(base_, q_); }
  guarded_usm(const guarded_usm&) = delete;
  guarded_usm& operator=(const guarded_usm&) = delete;

  T* data() const { return base_ + guard; }
  void write(const std::vector<T>& v) { q_.memcpy(data(), v.data(), v.size() * sizeof(T)).wait(); }
  // The whole allocation, guards included.
  std::vector<T> read_all() const {
    std::vector<T> v(count_ + 2 * guard);
    q_.memcpy(v.data(), base_, v.size() * sizeof(T)).wait();
    return v;
  }
  std::vector<T> read() const {
    std::vector<T> all = read_all();
    return std::vector<T>(all.begin() + guard, all.begin() + guard + count_);
  }
  // Elements of the guards that changed.
  long guards_changed(const T& fill) const {
    const std::vector<T> all = read_all();
    long changed = 0;
    for (long x = 0; x < guard; ++x) changed += !same_bits(all[x], fill);
    for (long x = guard + count_; x < static_cast<long>(all.size()); ++x) changed += !same_bits(all[x], fill);
    return changed;
  }

 private:
  sycl::queue& q_;
  long count_;
  T* base_;
};

// The contents of a buffer, through a host accessor.
template <typename T>
std::vector<T> read_buffer(sycl::buffer<T, 1>& b) {
  sycl::host_accessor<T, 1, sycl::access_mode::read> acc(b);
  return std::vector<T>(acc.get_pointer(), acc.get_pointer() + b.size());
}

}  // namespace lu_test
