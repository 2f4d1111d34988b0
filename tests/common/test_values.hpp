// Helpers that several test suites share: values of the four element types, bitwise comparison,
// LAPACK's residual threshold, the text of an address, and the choice between the emulated GPU
// and the CPU device.
#pragma once

#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/types.hpp>

#include "test_kit.hpp"  // random_values

namespace qorv_test {

// LAPACK's acceptance threshold for the scaled residuals of its LU tests.
constexpr double residual_threshold = 30.0;

// LAPACK's machine epsilon (the unit roundoff, half the distance from 1 to the next number), the unit of the
// scaled residuals compared with residual_threshold.
template <typename T>
double lapack_eps() {
  return std::numeric_limits<tavrin::qorv::lapack::real_t<T>>::epsilon() / 2;
}

// A value of T; the imaginary part is dropped for the real types.
template <typename T>
T make_value(double re, double im) {
  if constexpr (tavrin::qorv::lapack::is_complex_v<T>) {
    using R = tavrin::qorv::lapack::real_t<T>;
    return T(static_cast<R>(re), static_cast<R>(im));
  } else {
    return static_cast<T>(re);
  }
}

// NaN in every part: what a routine must not read, or must not turn into a number.
template <typename T>
T nan_value() {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  return make_value<T>(nan, nan);
}

// Uniform in [-1, 1], both parts for the complex types (the real part is drawn first).
template <typename T>
T random_value(std::mt19937& gen) {
  std::uniform_real_distribution<double> d(-1.0, 1.0);
  const double re = d(gen);
  return make_value<T>(re, d(gen));
}

// Same bits: guards and untouched elements must come back exactly, NaN included.
template <typename T>
bool same_bits(const T& x, const T& y) {
  return std::memcmp(&x, &y, sizeof(T)) == 0;
}

// An address as the stream prints it, which is how verbose lines print pointers.
inline std::string pointer_text(const void* p) {
  std::ostringstream os;
  os << p;
  return os.str();
}

enum class device_kind { gpu, cpu };
inline const char* name_of(device_kind d) { return d == device_kind::gpu ? "gpu" : "cpu"; }
inline sycl::queue make_queue(device_kind d) {
  return d == device_kind::gpu ? sycl::queue(sycl::gpu_selector_v) : sycl::queue(sycl::cpu_selector_v);
}
inline const device_kind both_devices[] = {device_kind::gpu, device_kind::cpu};

// The memory models an entry point takes its operands in.
enum class memory_model { usm, buffer };
inline const char* name_of(memory_model mm) { return mm == memory_model::usm ? "usm" : "buffer"; }
inline const memory_model both_models[] = {memory_model::usm, memory_model::buffer};

}  // namespace qorv_test
