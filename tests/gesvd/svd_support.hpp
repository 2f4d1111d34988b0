// What the SVD suites share: the host oracle, a runner that hands a call its operands as device USM or
// as buffers and brings them back, a queue that collects asynchronous errors, and the residuals.
#pragma once

#include "../common/host_lapack.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <exception>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include <sycl/sycl.hpp>
#include <tavrin/qorv/lapack.hpp>

#include "../common/argument_errors.hpp"
#include "../common/device_array.hpp"
#include "../common/test_values.hpp"
#include "../common/element_types.hpp"

namespace svd_test {

namespace lapack = tavrin::qorv::lapack;
using tavrin::qorv::jobsvd;
using qorv_test::both_devices;
using qorv_test::both_models;
using qorv_test::device_kind;
using qorv_test::lapack_eps;
using qorv_test::memory_model;
using qorv_test::name_of;
using qorv_test::residual_threshold;

using qorv_test::element_types;
template <typename T>
using real_t = lapack::real_t<T>;

#define SVD_TEST_HOST(p, stem, params, args, query) \
  inline void host_##stem params { qorv_lapack_##p##stem args; }
QORV_CORE_SDCZ(QORV_CORE_L_GEBRD, SVD_TEST_HOST, gebrd)
QORV_CORE_SD(QORV_CORE_L_GESVD_REAL, SVD_TEST_HOST, gesvd)
QORV_CORE_CZ(QORV_CORE_L_GESVD_COMPLEX, SVD_TEST_HOST, gesvd)
QORV_CORE_SD(QORV_CORE_L_ORGBR, SVD_TEST_HOST, orgbr)
QORV_CORE_CZ(QORV_CORE_L_ORGBR, SVD_TEST_HOST, ungbr)
#undef SVD_TEST_HOST

// A value no routine writes: the guard of every element a call must leave alone.
template <typename T>
T guard_value() {
  return qorv_test::make_value<T>(-777.25, 333.5);
}

// rows x cols random values (both parts for complex T) with leading dimension ld, guards elsewhere.
template <typename T>
std::vector<T> random_matrix(long rows, long cols, long ld, unsigned seed, long extent = 0) {
  std::mt19937 gen(seed);
  std::vector<T> a(std::max({1L, ld * cols, extent}), guard_value<T>());
  for (long j = 0; j < cols; ++j)
    for (long i = 0; i < rows; ++i) a[i + j * ld] = qorv_test::random_value<T>(gen);
  return a;
}

// The host's singular values of a rows x cols matrix (leading dimension ld), without vectors.
template <typename T>
std::vector<real_t<T>> host_singular_values(long m, long n, std::vector<T> a, long ld) {
  long k = std::min(m, n), one = 1, lwork = -1, info = 0;
  std::vector<real_t<T>> s(std::max(1L, k)), rwork(std::max(1L, 5 * k));
  T dummy{}, query{};
  if constexpr (lapack::is_complex_v<T>) {
    host_gesvd("N", "N", &m, &n, a.data(), &ld, s.data(), &dummy, &one, &dummy, &one, &query, &lwork, rwork.data(),
               &info, 1, 1);
    lwork = std::max(1L, static_cast<long>(std::real(query)));
    std::vector<T> work(lwork);
    host_gesvd("N", "N", &m, &n, a.data(), &ld, s.data(), &dummy, &one, &dummy, &one, work.data(), &lwork,
               rwork.data(), &info, 1, 1);
  } else {
    host_gesvd("N", "N", &m, &n, a.data(), &ld, s.data(), &dummy, &one, &dummy, &one, &query, &lwork, &info, 1, 1);
    lwork = std::max(1L, static_cast<long>(std::real(query)));
    std::vector<T> work(lwork);
    host_gesvd("N", "N", &m, &n, a.data(), &ld, s.data(), &dummy, &one, &dummy, &one, work.data(), &lwork, &info, 1,
               1);
  }
  EXPECT_EQ(info, 0);
  s.resize(k);
  return s;
}

// ||X||_F of a rows x cols block.
template <typename T>
double frobenius(long rows, long cols, const T* x, long ld) {
  double sum = 0;
  for (long j = 0; j < cols; ++j)
    for (long i = 0; i < rows; ++i) sum += std::norm(std::complex<double>(x[i + j * ld]));
  return std::sqrt(sum);
}

// ||A - X * diag(d, off) * Y|| / (max(m, n) ||A|| eps): X m x k (ld ldx), Y k x n (ld ldy), the middle
// factor k x k with the diagonal d and, when given, the off-diagonal off above (upper) or below it.
template <typename T>
double factor_residual(long m, long n, const std::vector<T>& a, long lda, const T* x, long ldx, long k,
                       const real_t<T>* d, const real_t<T>* off, bool upper, const T* y, long ldy) {
  std::vector<std::complex<double>> mid(std::max(1L, k * n), 0.0);  // diag(d, off) * Y, k x n
  for (long j = 0; j < n; ++j)
    for (long i = 0; i < k; ++i) {
      std::complex<double> v = double(d[i]) * std::complex<double>(y[i + j * ldy]);
      if (off != nullptr && upper && i + 1 < k) v += double(off[i]) * std::complex<double>(y[i + 1 + j * ldy]);
      if (off != nullptr && !upper && i > 0) v += double(off[i - 1]) * std::complex<double>(y[i - 1 + j * ldy]);
      mid[i + j * k] = v;
    }
  double diff = 0;
  for (long j = 0; j < n; ++j)
    for (long i = 0; i < m; ++i) {
      std::complex<double> v = std::complex<double>(a[i + j * lda]);
      for (long l = 0; l < k; ++l) v -= std::complex<double>(x[i + l * ldx]) * mid[l + j * k];
      diff += std::norm(v);
    }
  const double norm_a = frobenius(m, n, a.data(), lda);
  return norm_a == 0 ? std::sqrt(diff) : std::sqrt(diff) / (std::max(m, n) * norm_a * lapack_eps<T>());
}

// The check of one factor alone: max_j | ||A^H u_j|| - s_j | (left: X's columns u_j, m x k) or
// max_j | ||A v_j|| - s_j | (right: v_j^H the rows of X, k x n), over max(m, n) ||A|| eps.
template <typename T>
double one_sided_residual(long m, long n, const std::vector<T>& a, long lda, const T* x, long ldx, long k,
                          const real_t<T>* s, bool left) {
  double worst = 0;
  for (long j = 0; j < k; ++j) {
    double sum = 0;
    for (long o = 0; o < (left ? n : m); ++o) {
      std::complex<double> v = 0;
      for (long e = 0; e < (left ? m : n); ++e) {
        const std::complex<double> aij(left ? a[e + o * lda] : a[o + e * lda]);
        const std::complex<double> xj(left ? x[e + j * ldx] : x[j + e * ldx]);
        v += left ? std::conj(aij) * xj : aij * std::conj(xj);
      }
      sum += std::norm(v);
    }
    worst = std::max(worst, std::abs(std::sqrt(sum) - double(s[j])));
  }
  const double norm_a = frobenius(m, n, a.data(), lda);
  return norm_a == 0 ? worst : worst / (std::max(m, n) * norm_a * lapack_eps<T>());
}

// ||I - X^H X|| / (rows eps) for the cols columns of X (columns = true) or ||I - X X^H|| for its rows.
template <typename T>
double orthogonality(long rows, long cols, const T* x, long ld, bool columns) {
  const long count = columns ? cols : rows, length = columns ? rows : cols;
  const auto at = [&](long v, long e) { return std::complex<double>(columns ? x[e + v * ld] : x[v + e * ld]); };
  double worst = 0;
  for (long p = 0; p < count; ++p)
    for (long q = 0; q < count; ++q) {
      std::complex<double> dot = 0;
      for (long e = 0; e < length; ++e) dot += std::conj(at(p, e)) * at(q, e);
      worst = std::max(worst, std::abs(dot - (p == q ? 1.0 : 0.0)));
    }
  return length == 0 ? 0 : worst / (std::max(1L, length) * lapack_eps<T>());
}

// Every element outside the rows x cols block (leading dimension ld, `count` blocks `stride` apart)
// still holds its guard.
template <typename T>
::testing::AssertionResult guards_kept(const std::vector<T>& x, long count, long rows, long cols, long ld, long stride,
                                       const char* name) {
  for (std::size_t at = 0; at < x.size(); ++at) {
    const long b = stride > 0 ? static_cast<long>(at) / stride : 0;
    const long in = static_cast<long>(at) - b * stride;
    const bool inside = b < count && in % std::max(1L, ld) < rows && in / std::max(1L, ld) < cols;
    if (!inside && !qorv_test::same_bits(x[at], guard_value<T>()))
      return ::testing::AssertionFailure() << name << "[" << at << "] outside the result was written";
  }
  return ::testing::AssertionSuccess();
}

// A queue whose asynchronous errors are kept for the test to look at.
struct collecting_queue {
  std::shared_ptr<std::vector<std::exception_ptr>> errors = std::make_shared<std::vector<std::exception_ptr>>();
  sycl::queue q;
  explicit collecting_queue(device_kind d)
      : q(qorv_test::make_queue(d).get_device(), [sink = errors](sycl::exception_list list) {
          for (const std::exception_ptr& e : list) sink->push_back(e);
        }) {}
};

// The computation errors of one call: the one it threw and the one its queue's handler received
// (info() and what(), 0 and empty when there was none).
struct computation_failures {
  long thrown = 0, delivered = 0;
  std::string thrown_what, delivered_what;
};
template <typename Call>
computation_failures computation_failures_of(collecting_queue& cq, Call call) {
  computation_failures f;
  try {
    call();
  } catch (const lapack::computation_error& e) {
    f.thrown = e.info();
    f.thrown_what = e.what();
  }
  cq.q.wait_and_throw();
  for (const std::exception_ptr& e : *cq.errors) {
    try {
      std::rethrow_exception(e);
    } catch (const lapack::computation_error& c) {
      f.delivered = c.info();
      f.delivered_what = c.what();
    }
  }
  return f;
}

using qorv_test::to_device;

// Runs call(operands...) with each host vector as device USM (then waits for the returned event) or as a
// buffer over it, and brings every operand back into its vector.
template <typename Call, typename... V>
void run_on(sycl::queue& q, memory_model mm, Call call, std::vector<V>&... ops) {
  if (mm == memory_model::usm) {
    auto dev = std::make_tuple(to_device(q, ops)...);
    std::apply([&](auto&... d) { call(d.get()...).wait(); }, dev);
    std::apply(
        [&](auto&... d) {
          ((ops.empty() ? void() : q.memcpy(ops.data(), d.get(), ops.size() * sizeof(V)).wait()), ...);
        },
        dev);
  } else {
    auto bufs = std::make_tuple(sycl::buffer<V, 1>(ops.data(), sycl::range<1>(ops.size()))...);
    std::apply([&](auto&... b) { call(b...); }, bufs);
  }
}

}  // namespace svd_test
