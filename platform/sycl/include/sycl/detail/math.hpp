// Scalar math built-ins of kernels (sqrt, rsqrt, fabs, fmin, min, ...) for float, double and the integer types.
#pragma once

#include <cmath>
#include <type_traits>

namespace sycl {

namespace detail {
// Resolves to T for floating-point types and removes the overload for others, so an integer
// argument finds no match here instead of being converted silently.
template <typename T>
using if_float = std::enable_if_t<std::is_floating_point_v<T>, T>;
template <typename T>
using if_arith = std::enable_if_t<std::is_arithmetic_v<T>, T>;
}  // namespace detail

// The expression is pasted into the body, so it must call the parameter x. T is deduced from the
// argument, so a float argument gives a float result.
#define SYCL_STANDIN_FLOAT_UNARY(name, expr) \
  template <typename T>                      \
  detail::if_float<T> name(T x) {            \
    return expr;                             \
  }
// The std:: prefix matters: inside this namespace a bare sqrt(x) could pick the template being
// defined and recurse.
SYCL_STANDIN_FLOAT_UNARY(sqrt, std::sqrt(x))
SYCL_STANDIN_FLOAT_UNARY(rsqrt, T(1) / std::sqrt(x))
SYCL_STANDIN_FLOAT_UNARY(cbrt, std::cbrt(x))
SYCL_STANDIN_FLOAT_UNARY(fabs, std::fabs(x))
SYCL_STANDIN_FLOAT_UNARY(exp, std::exp(x))
SYCL_STANDIN_FLOAT_UNARY(exp2, std::exp2(x))
SYCL_STANDIN_FLOAT_UNARY(log, std::log(x))
SYCL_STANDIN_FLOAT_UNARY(log2, std::log2(x))
SYCL_STANDIN_FLOAT_UNARY(log10, std::log10(x))
SYCL_STANDIN_FLOAT_UNARY(sin, std::sin(x))
SYCL_STANDIN_FLOAT_UNARY(cos, std::cos(x))
SYCL_STANDIN_FLOAT_UNARY(tan, std::tan(x))
SYCL_STANDIN_FLOAT_UNARY(atan, std::atan(x))
SYCL_STANDIN_FLOAT_UNARY(floor, std::floor(x))
SYCL_STANDIN_FLOAT_UNARY(ceil, std::ceil(x))
SYCL_STANDIN_FLOAT_UNARY(trunc, std::trunc(x))
SYCL_STANDIN_FLOAT_UNARY(round, std::round(x))
#undef SYCL_STANDIN_FLOAT_UNARY

#define SYCL_STANDIN_FLOAT_BINARY(name, expr) \
  template <typename T>                       \
  detail::if_float<T> name(T x, T y) {        \
    return expr;                              \
  }
SYCL_STANDIN_FLOAT_BINARY(fmin, std::fmin(x, y))
SYCL_STANDIN_FLOAT_BINARY(fmax, std::fmax(x, y))
SYCL_STANDIN_FLOAT_BINARY(pow, std::pow(x, y))
SYCL_STANDIN_FLOAT_BINARY(hypot, std::hypot(x, y))
SYCL_STANDIN_FLOAT_BINARY(atan2, std::atan2(x, y))
SYCL_STANDIN_FLOAT_BINARY(copysign, std::copysign(x, y))
SYCL_STANDIN_FLOAT_BINARY(fmod, std::fmod(x, y))
#undef SYCL_STANDIN_FLOAT_BINARY

template <typename T>
detail::if_float<T> fma(T a, T b, T c) {
  // Rounds once, after the exact product and sum.
  return std::fma(a, b, c);
}
template <typename T>
detail::if_float<T> mad(T a, T b, T c) {
  // The product may be rounded before the sum, so the result can differ from fma. In float, with a
  // = b = 1 + 2^-12 and c = -(1 + 2^-11), rounding twice gives 0 while fma gives 2^-24.
  return a * b + c;
}
template <typename T>
std::enable_if_t<std::is_floating_point_v<T>, bool> isnan(T x) {
  return std::isnan(x);
}
template <typename T>
std::enable_if_t<std::is_floating_point_v<T>, bool> isinf(T x) {
  return std::isinf(x);
}
template <typename T>
std::enable_if_t<std::is_floating_point_v<T>, bool> isfinite(T x) {
  return std::isfinite(x);
}
template <typename T>
std::enable_if_t<std::is_floating_point_v<T>, bool> signbit(T x) {
  // Reads the sign itself, so -0.0 gives true although it is not less than zero.
  return std::signbit(x);
}

// Common functions: min and max as in the standard (y when y < x for min), for floating-point and integers.
template <typename T>
detail::if_arith<T> min(T x, T y) {
  // A comparison with NaN is false, so x is returned: min(NaN, 1) is NaN but min(1, NaN) is 1,
  // whereas fmin gives 1 for both.
  return y < x ? y : x;
}
template <typename T>
detail::if_arith<T> max(T x, T y) {
  return x < y ? y : x;
}
template <typename T>
detail::if_arith<T> clamp(T x, T lo, T hi) {
  // The upper bound is applied last, so it wins if the bounds cross: clamp(3, 5, 2) goes to 5,
  // then 2. A NaN x passes through.
  return min(max(x, lo), hi);
}

}  // namespace sycl
