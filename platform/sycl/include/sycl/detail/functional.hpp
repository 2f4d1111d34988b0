// Function objects for group algorithms (plus, multiplies, minimum, ...) and their known identities.
#pragma once

#include <complex>
#include <limits>
#include <type_traits>
#include <utility>

namespace sycl {

// Each functor with T = void is transparent: it deduces its operand types at the call, as std::plus<> does.
#define SYCL_STANDIN_BINARY_FUNCTOR(name, expr)                                     \
  template <typename T = void>                                                      \
  struct name {                                                                     \
    T operator()(const T& x, const T& y) const { return expr; }                     \
  };                                                                                \
  template <>                                                                       \
  struct name<void> {                                                               \
    template <typename T, typename U>                                               \
    auto operator()(T&& x, U&& y) const {                                           \
      return expr;                                                                  \
    }                                                                               \
  };
// The typed form converts its result back to T while the void form keeps the type of the
// expression: plus<unsigned char>()(200, 100) gives 44, but plus<>() on the same two unsigned
// chars gives the int 300. In minimum and maximum below, a tie returns x, the left operand.
SYCL_STANDIN_BINARY_FUNCTOR(plus, x + y)
SYCL_STANDIN_BINARY_FUNCTOR(multiplies, x * y)
SYCL_STANDIN_BINARY_FUNCTOR(bit_and, x & y)
SYCL_STANDIN_BINARY_FUNCTOR(bit_or, x | y)
SYCL_STANDIN_BINARY_FUNCTOR(bit_xor, x ^ y)
SYCL_STANDIN_BINARY_FUNCTOR(logical_and, x && y)
SYCL_STANDIN_BINARY_FUNCTOR(logical_or, x || y)
SYCL_STANDIN_BINARY_FUNCTOR(minimum, y < x ? y : x)
SYCL_STANDIN_BINARY_FUNCTOR(maximum, x < y ? y : x)
#undef SYCL_STANDIN_BINARY_FUNCTOR

namespace detail {
// Needed because std::is_arithmetic is false for std::complex, which still has identities for plus
// and multiplies.
template <typename T>
struct is_complex : std::false_type {};
template <typename T>
struct is_complex<std::complex<T>> : std::true_type {};

// Identity of an operation over T, when it has one; the transparent form of an operation has the same identity.
template <typename Op, typename T, typename = void>
struct identity_of {
  static constexpr bool known = false;
};
// Keyed on the operation's template rather than on a complete functor type, so plus<int> and
// plus<> share one entry. The last parameter is the slot for enable_if. This fallback has no
// value(), so check known before calling it.
template <template <typename> class Op, typename T, typename = void>
struct identity_for_op {
  static constexpr bool known = false;
};

template <typename T>
constexpr bool is_arith_or_complex = std::is_arithmetic_v<T> || is_complex<T>::value;

template <typename T>
struct identity_for_op<plus, T, std::enable_if_t<is_arith_or_complex<T>>> {
  static constexpr bool known = true;
  static constexpr T value() { return T(0); }
};
template <typename T>
struct identity_for_op<multiplies, T, std::enable_if_t<is_arith_or_complex<T>>> {
  static constexpr bool known = true;
  static constexpr T value() { return T(1); }
};
// ~T(0) sets all bits, but a narrow T is promoted to int first, hence the cast: for unsigned char,
// ~0 is -1 and the cast gives 255.
template <typename T>
struct identity_for_op<bit_and, T, std::enable_if_t<std::is_integral_v<T>>> {
  static constexpr bool known = true;
  static constexpr T value() { return static_cast<T>(~T(0)); }
};
template <typename T>
struct identity_for_op<bit_or, T, std::enable_if_t<std::is_integral_v<T>>> {
  static constexpr bool known = true;
  static constexpr T value() { return T(0); }
};
template <typename T>
struct identity_for_op<bit_xor, T, std::enable_if_t<std::is_integral_v<T>>> {
  static constexpr bool known = true;
  static constexpr T value() { return T(0); }
};
// T(true) is 1, which preserves the truth of the other operand rather than its value: 5 && 1
// yields 1, not 5.
template <typename T>
struct identity_for_op<logical_and, T, std::enable_if_t<std::is_arithmetic_v<T>>> {
  static constexpr bool known = true;
  static constexpr T value() { return T(true); }
};
template <typename T>
struct identity_for_op<logical_or, T, std::enable_if_t<std::is_arithmetic_v<T>>> {
  static constexpr bool known = true;
  static constexpr T value() { return T(false); }
};
// Infinity is preferred where T has it: starting from max(), a minimum over operands that are all
// +infinity would wrongly come out as max(). For a 32-bit int the identity is 2147483647.
template <typename T>
struct identity_for_op<minimum, T, std::enable_if_t<std::is_arithmetic_v<T>>> {
  static constexpr bool known = true;
  static constexpr T value() {
    if constexpr (std::numeric_limits<T>::has_infinity) return std::numeric_limits<T>::infinity();
    else return std::numeric_limits<T>::max();
  }
};
template <typename T>
struct identity_for_op<maximum, T, std::enable_if_t<std::is_arithmetic_v<T>>> {
  static constexpr bool known = true;
  // The has_infinity test is required, since infinity() returns 0 for integers. lowest() then
  // gives the most negative value, or 0 for unsigned types.
  static constexpr T value() {
    if constexpr (std::numeric_limits<T>::has_infinity) return -std::numeric_limits<T>::infinity();
    else return std::numeric_limits<T>::lowest();
  }
};

// Takes the functor apart into template and operand type. It matches only if that type is T or
// void, so plus<int> over double has no known identity. A lambda falls to the primary template,
// and another template such as std::plus reaches the identity_for_op fallback; both report false.
template <template <typename> class Op, typename U, typename T>
struct identity_of<Op<U>, T, std::enable_if_t<std::is_same_v<U, T> || std::is_void_v<U>>>
    : identity_for_op<Op, T> {};
}  // namespace detail

// Decayed because the operation may arrive as a const or reference type, which would not match
// Op<U>.
template <typename BinaryOperation, typename AccumulatorT>
struct has_known_identity
    : std::integral_constant<bool, detail::identity_of<std::decay_t<BinaryOperation>, AccumulatorT>::known> {};
template <typename BinaryOperation, typename AccumulatorT>
inline constexpr bool has_known_identity_v = has_known_identity<BinaryOperation, AccumulatorT>::value;

// The group scans called without an init value start from this identity, so an operation lacking
// one fails to compile there; the overloads taking init accept it. reduce_over_group starts from
// the first operand instead and needs no identity.
template <typename BinaryOperation, typename AccumulatorT>
struct known_identity {
  static_assert(has_known_identity_v<BinaryOperation, AccumulatorT>,
                "this operation has no known identity for this type");
  static constexpr AccumulatorT value =
      detail::identity_of<std::decay_t<BinaryOperation>, AccumulatorT>::value();
};
template <typename BinaryOperation, typename AccumulatorT>
inline constexpr AccumulatorT known_identity_v = known_identity<BinaryOperation, AccumulatorT>::value;

}  // namespace sycl
