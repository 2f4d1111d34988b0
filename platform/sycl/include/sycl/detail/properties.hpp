// Properties of queues, buffers and accessors, and property_list.
#pragma once

#include <type_traits>

#include "exception.hpp"

namespace sycl {

namespace property {
namespace queue {
// Represents a set of properties as bits in one unsigned integer. The property types are empty
// tags; property_bit maps each to its bit and is_property admits it to the property_list
// constructor. Only presence is stored, so queries test a bit and get_property makes a new tag.
struct in_order {};
struct enable_profiling {};
}  // namespace queue
namespace buffer {
struct use_host_ptr {};
}  // namespace buffer
struct no_init {};
}  // namespace property

inline constexpr property::no_init no_init{};

namespace detail {
// Each known property has a bit in a property_list.
template <typename P>
struct property_bit;
// Bits must be distinct powers of two, since the list joins them with OR. The primary template has
// no definition, so asking for an unknown property fails to compile.
template <>
struct property_bit<property::queue::in_order> : std::integral_constant<unsigned, 1u> {};
template <>
struct property_bit<property::queue::enable_profiling> : std::integral_constant<unsigned, 2u> {};
template <>
struct property_bit<property::buffer::use_host_ptr> : std::integral_constant<unsigned, 4u> {};
template <>
struct property_bit<property::no_init> : std::integral_constant<unsigned, 8u> {};
}  // namespace detail

// A new property needs a specialisation here as well as a bit above, or the list constructor
// rejects it.
template <typename P>
struct is_property : std::false_type {};
template <>
struct is_property<property::queue::in_order> : std::true_type {};
template <>
struct is_property<property::queue::enable_profiling> : std::true_type {};
template <>
struct is_property<property::buffer::use_host_ptr> : std::true_type {};
template <>
struct is_property<property::no_init> : std::true_type {};

class property_list {
 public:
  // in_order with no_init gives 1 | 8 = 9. An empty list gives 0 and a repeated property changes
  // nothing. Not being explicit, it lets a single property stand where a list is expected.
  template <typename... Props, typename = std::enable_if_t<(is_property<Props>::value && ...)>>
  property_list(Props...) : bits_((0u | ... | detail::property_bit<Props>::value)) {}

  template <typename P>
  bool has_property() const noexcept {
    return (bits_ & detail::property_bit<P>::value) != 0;
  }
  template <typename P>
  P get_property() const {
    // Absence is reported by an exception, so callers that are unsure ask has_property first.
    if (!has_property<P>()) throw exception(make_error_code(errc::invalid), "The property is not in the list");
    return P{};
  }

 private:
  unsigned bits_;
};

}  // namespace sycl
