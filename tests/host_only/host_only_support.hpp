// Shared helpers of the host-only routine suites (sytrf, hetrf, gerqf, orgbr/ungbr, orgtr/ungtr,
// ormrq/unmrq, ormtr/unmtr): one call of a routine on either memory model over host vectors, the
// host LAPACK as oracle, and dense products for the residuals.
#pragma once

#include "../common/host_lapack.hpp"  // first: it fixes the complex types of <qorv_core.h>

#include <algorithm>
#include <complex>
#include <cstdint>
#include <memory>
#include <random>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>
#include <sycl/sycl.hpp>
#include <tavrin/qorv/lapack.hpp>

#include "../common/argument_errors.hpp"
#include "../common/test_kit.hpp"
#include "../common/test_values.hpp"
#include "../common/element_types.hpp"

namespace host_only_test {

using namespace qorv_test;
namespace lapack = tavrin::qorv::lapack;
using lapack::conj_of;
using lapack::is_complex_v;
using lapack::real_t;
using tavrin::qorv::generate;
using tavrin::qorv::side;
using tavrin::qorv::transpose;
using tavrin::qorv::uplo;

using qorv_test::element_types;

// ---- Operands on either memory model.

// A host vector as USM shared memory of the queue for one call; copied back by read_back.
template <typename V>
struct shared_copy {
  sycl::queue& q;
  std::vector<V>& host;
  V* ptr;
  shared_copy(sycl::queue& queue, std::vector<V>& v)
      : q(queue), host(v), ptr(sycl::malloc_shared<V>(std::max<std::size_t>(1, v.size()), queue)) {
    std::copy(v.begin(), v.end(), ptr);
  }
  ~shared_copy() { sycl::free(ptr, q); }
  shared_copy(const shared_copy&) = delete;
  shared_copy& operator=(const shared_copy&) = delete;
  void read_back() const { std::copy(ptr, ptr + host.size(), host.begin()); }
};

// One call of a routine over the host vectors v...: on USM, usm(pointers...) returns an event that
// is waited for with wait_and_throw; on buffers, buf(buffers...) runs with buffers over exactly the
// vectors' elements (at least one), which write back when the call is done. The results land in v.
template <typename Usm, typename Buf, typename... V>
void call_on(sycl::queue& q, memory_model mm, Usm usm, Buf buf, std::vector<V>&... v) {
  if (mm == memory_model::usm) {
    std::tuple<std::unique_ptr<shared_copy<V>>...> copies{std::make_unique<shared_copy<V>>(q, v)...};
    auto read_back = [&] { std::apply([](auto&... c) { (c->read_back(), ...); }, copies); };
    try {
      std::apply([&](auto&... c) { return usm(c->ptr...); }, copies).wait_and_throw();
    } catch (...) {
      read_back();  // what a failing call has left, as the buffer form's write-back shows it
      throw;
    }
    read_back();
  } else {
    std::tuple<sycl::buffer<V>...> bufs{
        sycl::buffer<V>(v.data(), sycl::range<1>(std::max<std::size_t>(1, v.size())))...};
    std::apply(buf, bufs);
  }
}

// ---- Matrices.

// Dense column-major matrix with its own leading dimension rows.
template <typename T>
struct dense {
  long rows = 0, cols = 0;
  std::vector<T> v;
  dense(long r, long c) : rows(r), cols(c), v(static_cast<std::size_t>(std::max(1L, r * c)), T(0)) {}
  T& operator()(long i, long j) { return v[i + j * rows]; }
  const T& operator()(long i, long j) const { return v[i + j * rows]; }
};

template <typename T>
dense<T> identity(long n) {
  dense<T> x(n, n);
  for (long i = 0; i < n; ++i) x(i, i) = T(1);
  return x;
}

// The rows x cols block at p with leading dimension ld.
template <typename T>
dense<T> block(const std::vector<T>& p, long rows, long cols, long ld) {
  dense<T> x(rows, cols);
  for (long j = 0; j < cols; ++j)
    for (long i = 0; i < rows; ++i) x(i, j) = p[i + j * ld];
  return x;
}

// op(x): x, its transpose, or its conjugate transpose.
template <typename T>
dense<T> op(const dense<T>& x, char how) {
  if (how == 'N') return x;
  dense<T> y(x.cols, x.rows);
  for (long j = 0; j < x.cols; ++j)
    for (long i = 0; i < x.rows; ++i) y(j, i) = how == 'C' ? conj_of(x(i, j)) : x(i, j);
  return y;
}

template <typename T>
dense<T> operator*(const dense<T>& x, const dense<T>& y) {
  dense<T> z(x.rows, y.cols);
  z.v = qorv_test::multiply(x.rows, y.cols, x.cols, x.v.data(), x.rows, y.v.data(), y.rows);
  return z;
}

template <typename T>
dense<T> operator-(dense<T> x, const dense<T>& y) {
  for (std::size_t i = 0; i < x.v.size(); ++i) x.v[i] -= y.v[i];
  return x;
}

template <typename T>
double norm1(const dense<T>& x) {
  return qorv_test::norm1(x.rows, x.cols, x.v.data(), x.rows);
}

// ||I - X^H X|| / (max(1, n) eps) over the cols of X (or its rows, for `rows`).
template <typename T>
double orthogonality(const dense<T>& x, bool rows = false) {
  const dense<T> g = rows ? x * op(x, 'C') : op(x, 'C') * x;
  return norm1(identity<T>(g.rows) - g) / (std::max(1L, g.rows) * lapack_eps<T>());
}

// ||X - Y|| / (max(1, n) max(||ref||, 1) eps).
template <typename T>
double scaled_difference(const dense<T>& x, const dense<T>& y, const dense<T>& ref, long n) {
  return norm1(x - y) / (std::max(1L, n) * std::max(1.0, norm1(ref)) * lapack_eps<T>());
}

// A random m x n matrix with leading dimension ld (the rows below m hold random values too).
template <typename T>
std::vector<T> random_matrix(long ld, long n, unsigned seed) {
  std::mt19937 gen(seed);
  return random_values<T>(static_cast<std::size_t>(std::max(1L, ld * n)), gen);
}

// A random symmetric (Hermitian for complex types when `hermitian`) n x n matrix, both triangles.
template <typename T>
std::vector<T> random_symmetric(long n, long lda, bool hermitian, unsigned seed) {
  std::vector<T> a = random_matrix<T>(lda, n, seed);
  for (long j = 0; j < n; ++j) {
    for (long i = 0; i < j; ++i) a[j + i * lda] = hermitian ? conj_of(a[i + j * lda]) : a[i + j * lda];
    if (hermitian) a[j + j * lda] = T(std::real(a[j + j * lda]));
  }
  return a;
}

inline const char* letter(uplo u) { return u == uplo::upper ? "U" : "L"; }
inline const uplo both_triangles[] = {uplo::upper, uplo::lower};
inline const side both_sides[] = {side::left, side::right};

// The transposes a routine of element type T accepts.
template <typename T>
std::vector<transpose> accepted_transposes() {
  if constexpr (is_complex_v<T>) {
    return {transpose::nontrans, transpose::conjtrans};
  } else {
    return {transpose::nontrans, transpose::trans, transpose::conjtrans};
  }
}
template <typename T>
char host_letter(transpose t) {
  return t == transpose::nontrans ? 'N' : is_complex_v<T> && t == transpose::conjtrans ? 'C' : 'T';
}

}  // namespace host_only_test
