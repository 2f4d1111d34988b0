// multi_ptr: a pointer tagged with its address space. On the host every space is ordinary memory.
#pragma once

#include <cstddef>
#include <type_traits>

#include "access.hpp"

namespace sycl {

// Wraps one raw pointer and gives it pointer behaviour, with the address space and decoration
// carried only in the type. Every accessor, conversion and operator works on the same p_, so
// get(), get_raw() and get_decorated() yield the same plain pointer. The aliases fix the space,
// and address_space_cast tags a raw pointer. The object never owns or frees what it points to.
template <typename ElementType, access::address_space Space, access::decorated Decorated = access::decorated::legacy>
class multi_ptr {
 public:
  using value_type = ElementType;
  using element_type = ElementType;
  using pointer = ElementType*;
  using reference = ElementType&;
  using difference_type = std::ptrdiff_t;
  static constexpr access::address_space address_space = Space;

  multi_ptr() = default;
  multi_ptr(std::nullptr_t) {}
  explicit multi_ptr(ElementType* p) : p_(p) {}
  // Takes what a raw pointer conversion would take, such as int to const int but not the reverse.
  // Space and Decorated must match, and the same element type is left to the implicit copy
  // constructor.
  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, ElementType*> &&
                                                    !std::is_same_v<U, ElementType>>>
  multi_ptr(const multi_ptr<U, Space, Decorated>& o) : p_(o.get()) {}

  ElementType* get() const { return p_; }
  ElementType* get_raw() const { return p_; }
  ElementType* get_decorated() const { return p_; }
  operator ElementType*() const { return p_; }

  reference operator*() const { return *p_; }
  pointer operator->() const { return p_; }
  reference operator[](difference_type i) const { return p_[i]; }

  multi_ptr& operator++() { ++p_; return *this; }
  multi_ptr operator++(int) { multi_ptr r = *this; ++p_; return r; }
  multi_ptr& operator--() { --p_; return *this; }
  multi_ptr operator--(int) { multi_ptr r = *this; --p_; return r; }
  multi_ptr& operator+=(difference_type d) { p_ += d; return *this; }
  multi_ptr& operator-=(difference_type d) { p_ -= d; return *this; }
  friend multi_ptr operator+(multi_ptr p, difference_type d) { return multi_ptr(p.p_ + d); }
  friend multi_ptr operator-(multi_ptr p, difference_type d) { return multi_ptr(p.p_ - d); }
  // Counts elements, not bytes, so both pointers must lie in the same array, as for raw pointers.
  friend difference_type operator-(multi_ptr a, multi_ptr b) { return a.p_ - b.p_; }
  friend bool operator==(multi_ptr a, multi_ptr b) { return a.p_ == b.p_; }
  friend bool operator!=(multi_ptr a, multi_ptr b) { return a.p_ != b.p_; }
  friend bool operator<(multi_ptr a, multi_ptr b) { return a.p_ < b.p_; }

 private:
  ElementType* p_ = nullptr;
};

template <typename T, access::decorated D = access::decorated::legacy>
using global_ptr = multi_ptr<T, access::address_space::global_space, D>;
template <typename T, access::decorated D = access::decorated::legacy>
using local_ptr = multi_ptr<T, access::address_space::local_space, D>;
template <typename T, access::decorated D = access::decorated::legacy>
using private_ptr = multi_ptr<T, access::address_space::private_space, D>;
// The raw aliases differ from those above only in their default decoration, which still makes them
// distinct types.
template <typename T, access::decorated D = access::decorated::no>
using raw_global_ptr = multi_ptr<T, access::address_space::global_space, D>;
template <typename T, access::decorated D = access::decorated::no>
using raw_local_ptr = multi_ptr<T, access::address_space::local_space, D>;

// Space and D come first so that a caller names them while T is deduced from p. Nothing is checked
// at run time.
template <access::address_space Space, access::decorated D, typename T>
multi_ptr<T, Space, D> address_space_cast(T* p) {
  return multi_ptr<T, Space, D>(p);
}

}  // namespace sycl
