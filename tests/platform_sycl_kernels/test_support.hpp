// Helpers shared by the kernel-side tests: the element types, their test values, and a queue that collects the
// asynchronous errors of its commands.
#pragma once

#include <gtest/gtest.h>

#include <sycl/sycl.hpp>

#include <complex>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace sycl_kernels_test {

using element_types =
    ::testing::Types<float, double, std::complex<float>, std::complex<double>, std::int32_t, std::int64_t>;

template <typename T>
struct is_complex : std::false_type {};
template <typename T>
struct is_complex<std::complex<T>> : std::true_type {};

// Small values whose sums are exact in every type, so that results do not depend on the order of combination.
// Complex values have non-zero imaginary parts.
template <typename T>
T value_at(std::size_t i) {
  const int re = static_cast<int>((i * 37 + 11) % 23) - 11;
  const int im = static_cast<int>((i * 13 + 5) % 17) - 8;
  if constexpr (is_complex<T>::value) return T(re / 2.0, im / 2.0);
  else if constexpr (std::is_floating_point_v<T>) return T(re / 2.0);
  else return T(re);
}

template <typename T>
double real_part(const T& x) {
  if constexpr (is_complex<T>::value) return x.real();
  else return static_cast<double>(x);
}

// A queue on the default device whose asynchronous errors are kept for inspection.
class error_queue {
 public:
  error_queue()
      : q_([this](sycl::exception_list list) {
          std::lock_guard<std::mutex> g(m_);
          for (const auto& e : list) errors_.push_back(e);
        }) {}

  sycl::queue& get() { return q_; }

  // Waits for the queue and returns the messages of the errors delivered since the last call.
  std::vector<std::string> wait_and_collect() {
    q_.wait_and_throw();
    std::lock_guard<std::mutex> g(m_);
    std::vector<std::string> messages;
    for (const auto& e : errors_) {
      try {
        std::rethrow_exception(e);
      } catch (const std::exception& x) {
        messages.push_back(x.what());
      }
    }
    errors_.clear();
    return messages;
  }

 private:
  std::mutex m_;
  std::vector<std::exception_ptr> errors_;
  sycl::queue q_;
};

}  // namespace sycl_kernels_test
