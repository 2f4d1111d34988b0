// Shared fixtures of the GPU BLAS tests: the four element types, both devices and both memory
// models, random operands, the library's entry points by element type, and the host BLAS of the
// core as the oracle.
#pragma once

#include <gtest/gtest.h>

#include <qorv_sycl_blas.hpp>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#define QORV_Complex8 std::complex<float>
#define QORV_Complex16 std::complex<double>
#include <qorv_core.h>
#include "../common/callable.hpp"

namespace gpu_blas_test {

namespace gpu = tavrin::qorv::gpu;
using i64 = std::int64_t;
using tavrin::qorv::value_or_pointer;
constexpr auto standard_mode = tavrin::qorv::blas::compute_mode::standard;

// A case's label: the operation and its arguments.
inline std::string label(const char* op, std::initializer_list<i64> values) {
  std::string s = op;
  for (i64 v : values) s += " " + std::to_string(v);
  return s;
}

using element_types = ::testing::Types<float, double, std::complex<float>, std::complex<double>>;

template <typename T>
struct real_of {
  using type = T;
};
template <typename T>
struct real_of<std::complex<T>> {
  using type = T;
};
template <typename T>
using real_t = typename real_of<T>::type;
template <typename T>
constexpr bool is_complex_v = !std::is_same_v<T, real_t<T>>;

// A scalar with a non-zero imaginary part for the complex types.
template <typename T>
T scalar(double re, double im) {
  if constexpr (is_complex_v<T>) {
    return T(static_cast<real_t<T>>(re), static_cast<real_t<T>>(im));
  } else {
    return static_cast<T>(re);
  }
}

// The option characters the oracle receives for an enumeration code.
inline char trans_of(int code, bool complex) { return code == 111 ? 'N' : code == 112 || !complex ? 'T' : 'C'; }
inline char herm_trans_of(int code, bool complex) { return code == 111 ? 'N' : complex ? 'C' : 'T'; }
inline char side_of(int code) { return code == 141 ? 'L' : 'R'; }
inline char uplo_of(int code) { return code == 121 ? 'U' : 'L'; }
inline char diag_of(int code) { return code == 131 ? 'N' : 'U'; }

// ---- Entry points by element type ------------------------------------------------------------------
template <typename T>
struct api;
#define QORV_TEST_FORWARD(name, target)                  \
  template <typename... A>                               \
  static sycl::event name(A&&... args) {                 \
    return gpu::target(std::forward<A>(args)...);        \
  }
#define QORV_TEST_API(p, T, mm, rk, r2k)                      \
  template <>                                                  \
  struct api<T> {                                              \
    QORV_TEST_FORWARD(gemm, p##gemm_sycl)                      \
    QORV_TEST_FORWARD(gemm_batch, p##gemm_batch_sycl)          \
    QORV_TEST_FORWARD(trsm, p##trsm_sycl)                      \
    QORV_TEST_FORWARD(trmm, p##trmm_sycl)                      \
    QORV_TEST_FORWARD(trsm_batch, p##trsm_batch_sycl)          \
    QORV_TEST_FORWARD(omatcopy_batch, p##omatcopy_batch_sycl)  \
    QORV_TEST_FORWARD(xymm, p##mm##_sycl)                      \
    QORV_TEST_FORWARD(xyrk, p##rk##_sycl)                      \
    QORV_TEST_FORWARD(xyr2k, p##r2k##_sycl)                    \
  };
QORV_TEST_API(s, float, symm, syrk, syr2k)
QORV_TEST_API(d, double, symm, syrk, syr2k)
QORV_TEST_API(c, std::complex<float>, hemm, herk, her2k)
QORV_TEST_API(z, std::complex<double>, hemm, herk, her2k)
#undef QORV_TEST_API
#undef QORV_TEST_FORWARD

// ---- The oracle: the core's host BLAS, called directly ------------------------------------------------
template <typename T>
struct host;
#define QORV_TEST_HOST(p, T, mm, rk, r2k)                                   \
  template <>                                                               \
  struct host<T> {                                                          \
    static constexpr auto gemm = qorv_blas_##p##gemm;                       \
    static constexpr auto trsm = qorv_blas_##p##trsm;                       \
    static constexpr auto trmm = qorv_blas_##p##trmm;                       \
    static constexpr auto xymm = qorv_blas_##p##mm;                         \
    static constexpr auto xyrk = qorv_blas_##p##rk;                         \
    static constexpr auto xyr2k = qorv_blas_##p##r2k;                       \
    static constexpr auto omatcopy = qorv_trans_qorv_##p##omatcopy;         \
  };
QORV_TEST_HOST(s, float, symm, syrk, syr2k)
QORV_TEST_HOST(d, double, symm, syrk, syr2k)
QORV_TEST_HOST(c, std::complex<float>, hemm, herk, her2k)
QORV_TEST_HOST(z, std::complex<double>, hemm, herk, her2k)
#undef QORV_TEST_HOST

// ---- Devices, memory models, operands ------------------------------------------------------------------
enum class memory { usm, buffer };

struct placement {
  std::string name;
  sycl::device device;
  memory model;
};

// Both devices, each with both memory models.
inline std::vector<placement> placements() {
  const sycl::device gpu_device{sycl::gpu_selector_v};
  const sycl::device cpu_device{sycl::cpu_selector_v};
  return {{"gpu/usm", gpu_device, memory::usm},
          {"gpu/buffer", gpu_device, memory::buffer},
          {"cpu/usm", cpu_device, memory::usm},
          {"cpu/buffer", cpu_device, memory::buffer}};
}

template <typename T>
using images = std::vector<std::vector<T>>;

// Random entries in [-1, 1] (both parts for complex types), fixed seed per call site.
template <typename T>
std::vector<T> random_matrix(std::size_t size, unsigned seed) {
  std::mt19937 engine(seed);
  std::uniform_real_distribution<double> dist(-1.0, 1.0);
  std::vector<T> v(std::max<std::size_t>(size, 1));
  for (T& x : v) {
    const double re = dist(engine);
    x = scalar<T>(re, dist(engine));
  }
  return v;
}

// Elements an operand of rows x cols with leading dimension ld needs after offset, for count
// matrices stride apart (at least one element).
inline std::size_t extent(i64 offset, i64 rows, i64 cols, i64 ld, i64 stride = 0, i64 count = 1) {
  const i64 last = (count > 0 ? count - 1 : 0) * stride + (cols > 0 ? cols - 1 : 0) * ld + rows;
  return static_cast<std::size_t>(std::max<i64>(1, offset + last + 1));
}

// Gives a triangular matrix a dominant diagonal so that solves stay well conditioned.
template <typename T>
void strengthen_diagonal(std::vector<T>& a, i64 offset, i64 order, i64 ld) {
  for (i64 i = 0; i < order; ++i) a[offset + i + i * ld] += scalar<T>(static_cast<double>(order) + 2.0, 0.5);
}

template <typename T>
using usm_call = qorv_test::callable<sycl::event(sycl::queue&, const std::vector<T*>&, const std::vector<sycl::event>&)>;
template <typename T>
using buffer_call = qorv_test::callable<sycl::event(sycl::queue&, const std::vector<sycl::buffer<T, 1>*>&)>;
template <typename T>
using reference_call = qorv_test::callable<void(const std::vector<T*>&)>;

// Copies the images to device memory, runs call after the copies (passed as its deps), copies back
// after the call's event.
template <typename T>
images<T> run_usm(sycl::queue& q, images<T> data, const usm_call<T>& call) {
  std::vector<T*> device;
  std::vector<sycl::event> copies;
  for (const auto& image : data) {
    device.push_back(sycl::malloc_device<T>(image.size(), q));
    copies.push_back(q.memcpy(device.back(), image.data(), image.size() * sizeof(T)));
  }
  const sycl::event done = call(q, device, copies);
  std::vector<sycl::event> back;
  for (std::size_t i = 0; i < data.size(); ++i) {
    back.push_back(q.memcpy(data[i].data(), device[i], data[i].size() * sizeof(T), done));
  }
  sycl::event::wait(back);
  for (T* p : device) sycl::free(p, q);
  return data;
}

// Runs call on buffers over copies of the images; their destruction writes the results back.
template <typename T>
images<T> run_buffers(sycl::queue& q, images<T> data, const buffer_call<T>& call) {
  {
    std::vector<std::unique_ptr<sycl::buffer<T, 1>>> owned;
    std::vector<sycl::buffer<T, 1>*> buffers;
    for (auto& image : data) {
      owned.push_back(std::make_unique<sycl::buffer<T, 1>>(image.data(), sycl::range<1>(image.size())));
      buffers.push_back(owned.back().get());
    }
    call(q, buffers);
  }
  return data;
}

// Tolerance between two evaluations of the same operation: eps of the real type times a factor of
// 8 per summed term (inner dimension + 1), relative to the largest expected entry.
template <typename T>
void expect_close(const images<T>& got, const images<T>& expected, i64 inner, const std::string& where) {
  using R = real_t<T>;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    R scale = 1;
    for (const T& x : expected[i]) scale = std::max<R>(scale, std::abs(x));
    const R tol = 8 * static_cast<R>(inner + 1) * std::numeric_limits<R>::epsilon() * scale;
    std::size_t bad = 0;
    for (std::size_t j = 0; j < expected[i].size(); ++j) {
      if (!(std::abs(got[i][j] - expected[i][j]) <= tol) && bad++ < 3) {
        ADD_FAILURE() << where << ": operand " << i << " element " << j << " is " << got[i][j] << ", expected "
                      << expected[i][j];
      }
    }
  }
}

template <typename T>
std::vector<T*> pointers(images<T>& data) {
  std::vector<T*> p;
  for (auto& image : data) p.push_back(image.data());
  return p;
}

// The oracle on a copy of the inputs; then the library on every placement, compared with it over
// every element of every operand (so padding, offsets and inputs must come back unchanged).
template <typename T>
void expect_agreement(const std::string& what, const images<T>& inputs, i64 inner, const usm_call<T>& on_usm,
                      const buffer_call<T>& on_buffers, const reference_call<T>& reference) {
  images<T> expected = inputs;
  reference(pointers(expected));
  for (const placement& where : placements()) {
    sycl::queue q{where.device};
    const images<T> got =
        where.model == memory::usm ? run_usm(q, inputs, on_usm) : run_buffers(q, inputs, on_buffers);
    expect_close(got, expected, inner, what + " on " + where.name);
  }
}

}  // namespace gpu_blas_test
