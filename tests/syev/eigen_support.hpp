// Shared by the eigen-solver suites: the host LAPACK oracle, Hermitian test matrices, the residuals
// LAPACK's own tests use, and calls of the public routines on either memory model with the operands
// held in host vectors.
#pragma once

#include "../common/host_lapack.hpp"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <memory>
#include <tuple>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sycl/sycl.hpp>
#include <tavrin/qorv/lapack.hpp>

#include "../common/device_array.hpp"
#include "../common/test_kit.hpp"
#include "../common/test_values.hpp"
#include "../common/element_types.hpp"
#include "../common/other_triangle.hpp"

namespace eigen_test {

namespace lapack = tavrin::qorv::lapack;

// The conjugate, of the type's own (std::conj of a real is complex).
template <typename T>
T conj(const T& x) {
  if constexpr (tavrin::qorv::lapack::is_complex_v<T>)
    return std::conj(x);
  else
    return x;
}
using tavrin::qorv::compz;
using tavrin::qorv::job;
using tavrin::qorv::rangev;
using tavrin::qorv::uplo;
using tavrin::qorv::lapack::is_complex_v;
using tavrin::qorv::lapack::real_t;
using qorv_test::both_devices;
using qorv_test::both_models;
using qorv_test::device_kind;
using qorv_test::lapack_eps;
using qorv_test::make_queue;
using qorv_test::memory_model;
using qorv_test::name_of;

using qorv_test::element_types;

using qorv_test::host_hetrd;
using qorv_test::host_heevd;
using qorv_test::host_heevx;
using qorv_test::host_orgtr;
using qorv_test::host_steqr;
using qorv_test::host_syevd;
using qorv_test::host_syevx;
using qorv_test::host_sytrd;
using qorv_test::host_ungtr;

inline std::string where(device_kind d, memory_model m, long n) {
  return std::string(name_of(d)) + " " + name_of(m) + " n=" + std::to_string(n);
}

// A random Hermitian (real symmetric) n x n matrix, both triangles stored, with leading dimension
// lda; rows n .. lda-1 hold a guard value.
template <typename T>
std::vector<T> hermitian(long n, long lda, unsigned seed) {
  std::mt19937 gen(seed);
  std::vector<T> a(std::max(1L, lda * n), qorv_test::make_value<T>(-77.0, 5.0));
  for (long j = 0; j < n; ++j)
    for (long i = 0; i <= j; ++i) {
      T v = qorv_test::random_value<T>(gen);
      if (i == j) v = T(std::real(v));
      a[i + j * lda] = v;
      a[j + i * lda] = conj(v);
    }
  return a;
}

template <typename T>
double norm1(long rows, long cols, const std::vector<T>& x, long ld) {
  return qorv_test::norm1(rows, cols, x.data(), ld);
}

// ||A Z - Z diag(w)||_1 / (n ||A||_1 eps) over the first m columns of z.
template <typename T>
double eigen_residual(long n, long m, const std::vector<T>& a, long lda, const std::vector<T>& z, long ldz,
                      const std::vector<real_t<T>>& w) {
  return qorv_test::eigen_residual(n, m, a.data(), lda, z.data(), ldz, w.data());
}

// ||I - Z^H Y||_1 / (n eps) over the first m columns of z and y.
template <typename T>
double gram_error(long n, long m, const std::vector<T>& z, long ldz, const std::vector<T>& y, long ldy) {
  return qorv_test::gram_error(n, m, z.data(), ldz, y.data(), ldy);
}

// ||I - Z^H Z||_1 / (n eps) over the first m columns of z.
template <typename T>
double orthogonality(long n, long m, const std::vector<T>& z, long ldz) {
  return gram_error<T>(n, m, z, ldz, z, ldz);
}

// All eigenvalues of the n x n Hermitian a from the host LAPACK (divide and conquer).
template <typename T>
std::vector<real_t<T>> host_eigenvalues(long n, std::vector<T> a, long lda) {
  using R = real_t<T>;
  std::vector<R> w(std::max(1L, n));
  long lwork = -1, lrwork = -1, liwork = -1, info = 0, iq = 0;
  T q{};
  R rq{};
  if constexpr (is_complex_v<T>) {
    host_heevd("N", "U", &n, a.data(), &lda, w.data(), &q, &lwork, &rq, &lrwork, &iq, &liwork, &info, 1, 1);
    lwork = static_cast<long>(std::real(q)), lrwork = static_cast<long>(rq), liwork = iq;
    std::vector<T> work(lwork);
    std::vector<R> rwork(lrwork);
    std::vector<long> iwork(liwork);
    host_heevd("N", "U", &n, a.data(), &lda, w.data(), work.data(), &lwork, rwork.data(), &lrwork, iwork.data(),
               &liwork, &info, 1, 1);
  } else {
    host_syevd("N", "U", &n, a.data(), &lda, w.data(), &q, &lwork, &iq, &liwork, &info, 1, 1);
    lwork = static_cast<long>(q), liwork = iq;
    std::vector<T> work(lwork);
    std::vector<long> iwork(liwork);
    host_syevd("N", "U", &n, a.data(), &lda, w.data(), work.data(), &lwork, iwork.data(), &liwork, &info, 1, 1);
  }
  return w;
}

// max_i |got[i] - want[i]| / (n ||A||_1 eps) over the first count values.
template <typename T>
double eigenvalue_error(long n, long count, const std::vector<real_t<T>>& got, const std::vector<real_t<T>>& want,
                        double anorm) {
  double e = 0;
  for (long i = 0; i < count; ++i) e = std::max(e, double(std::abs(got[i] - want[i])));
  return n == 0 ? 0 : e / (n * std::max(anorm, 1e-300) * lapack_eps<T>());
}

// One operand of a call, in host memory, handed to the routine as USM device memory or as a buffer
// and read back after the call (also when it throws).
template <typename U>
struct operand {
  std::vector<U>& host;
};

// Runs `usm(ptrs...)` on device copies or `buf(buffers...)` on buffers over the host vectors, and
// copies every operand back into its vector.
template <typename Usm, typename Buf, typename... U>
void run(sycl::queue& q, memory_model m, Usm usm, Buf buf, std::vector<U>&... host) {
  if (m == memory_model::usm) {
    auto arrays = std::make_tuple(std::make_unique<qorv_test::device_array<U>>(q, host)...);
    using arrays_t = decltype(arrays);
    struct back {
      arrays_t& devices;
      std::tuple<std::vector<U>&...> host;
      ~back() {
        std::apply([&](auto&... d) { std::apply([&](auto&... h) { (d->read_into(h), ...); }, host); }, devices);
      }
    } copy_back{arrays, std::tie(host...)};
    std::apply([&](auto&... d) { usm(d->get()...).wait_and_throw(); }, arrays);
  } else {
    auto buffers = std::make_tuple(sycl::buffer<U, 1>(host.data(), host.size())...);
    std::apply([&](auto&... b) { buf(b...); }, buffers);
  }
}

using qorv_test::other_triangle_overwritten;

}  // namespace eigen_test
