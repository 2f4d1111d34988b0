// Memory orders and scopes, atomic_ref and atomic_fence.
//
// Work-items of one work-group run on one thread here and work-groups on several, so every atomic is a real
// hardware atomic whatever scope it names; the scope only matters to a real device.
#pragma once

#include <cstddef>
#include <type_traits>

#include "access.hpp"

namespace sycl {

// Supplies the ordering vocabulary of SYCL atomics and maps it onto the compiler's __atomic
// builtins. An atomic_ref holds the address of an ordinary object, and its operations act on that
// object directly, so references made separately to one object still synchronise with each other.
// The class's DefaultOrder is split into read, write and read-modify-write defaults, which apply
// when a call names no order. Integer arithmetic and bitwise operations go straight to a builtin,
// while minimum, maximum and floating-point arithmetic pass through the compare-exchange loop in
// update. Scopes are accepted throughout but do not alter the operation performed.
enum class memory_order : int { relaxed, acquire, release, acq_rel, seq_cst };
enum class memory_scope : int { work_item, sub_group, work_group, device, system };

inline constexpr memory_order memory_order_relaxed = memory_order::relaxed;
inline constexpr memory_order memory_order_acquire = memory_order::acquire;
inline constexpr memory_order memory_order_release = memory_order::release;
inline constexpr memory_order memory_order_acq_rel = memory_order::acq_rel;
inline constexpr memory_order memory_order_seq_cst = memory_order::seq_cst;
inline constexpr memory_scope memory_scope_work_item = memory_scope::work_item;
inline constexpr memory_scope memory_scope_sub_group = memory_scope::sub_group;
inline constexpr memory_scope memory_scope_work_group = memory_scope::work_group;
inline constexpr memory_scope memory_scope_device = memory_scope::device;
inline constexpr memory_scope memory_scope_system = memory_scope::system;

namespace detail {
// The enumerators must be mapped by name, since their values differ from the macros: acquire is 1
// here, but __ATOMIC_ACQUIRE is 2. The default branch takes seq_cst and would give any
// out-of-range value the strongest order.
constexpr int gcc_order(memory_order o) {
  switch (o) {
    case memory_order::relaxed: return __ATOMIC_RELAXED;
    case memory_order::acquire: return __ATOMIC_ACQUIRE;
    case memory_order::release: return __ATOMIC_RELEASE;
    case memory_order::acq_rel: return __ATOMIC_ACQ_REL;
    default: return __ATOMIC_SEQ_CST;
  }
}
// The order a failed compare-exchange loads with: no release part.
constexpr memory_order load_part(memory_order o) {
  return o == memory_order::acq_rel ? memory_order::acquire
         : o == memory_order::release ? memory_order::relaxed
                                      : o;
}
}  // namespace detail

inline void atomic_fence(memory_order order, memory_scope /*scope*/) {
  __atomic_thread_fence(detail::gcc_order(order));
}

template <typename T, memory_order DefaultOrder, memory_scope DefaultScope,
          access::address_space Space = access::address_space::generic_space>
class atomic_ref {
  static_assert(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>,
                "atomic_ref supports integral and floating-point types");
  static constexpr bool is_integral = std::is_integral_v<T>;

 public:
  using value_type = T;
  using difference_type = T;
  // This can be stricter than alignof(T), for example where an 8-byte type is only 4-byte aligned
  // inside a struct.
  static constexpr std::size_t required_alignment = sizeof(T);
  static constexpr bool is_always_lock_free = __atomic_always_lock_free(sizeof(T), 0);
  // With DefaultOrder acq_rel, a plain load uses acquire and a plain store uses release, because
  // neither operation can take the combined order.
  static constexpr memory_order default_read_order = detail::load_part(DefaultOrder);
  static constexpr memory_order default_write_order =
      DefaultOrder == memory_order::acq_rel ? memory_order::release
      : DefaultOrder == memory_order::acquire ? memory_order::relaxed
                                              : DefaultOrder;
  static constexpr memory_order default_read_modify_write_order = DefaultOrder;
  static constexpr memory_scope default_scope = DefaultScope;

  // Keeps the address without owning the object, which must outlive this reference and its copies
  // and meet required_alignment.
  explicit atomic_ref(T& ref) : p_(&ref) {}
  atomic_ref(const atomic_ref&) noexcept = default;
  // Deleted so that assigning one reference to another neither rebinds it nor silently copies a
  // value; assigning a T stores instead.
  atomic_ref& operator=(const atomic_ref&) = delete;

  bool is_lock_free() const noexcept { return is_always_lock_free; }

  void store(T v, memory_order o = default_write_order, memory_scope = default_scope) const noexcept {
    // The pointer form of the builtin also accepts floating-point types, which the _n forms do
    // not; hence the address of the by-value parameter.
    __atomic_store(p_, &v, detail::gcc_order(o));
  }
  // Returns the value just written rather than a reference, so a chained assignment does not read
  // the object again.
  T operator=(T v) const noexcept {
    store(v);
    return v;
  }
  T load(memory_order o = default_read_order, memory_scope = default_scope) const noexcept {
    T r;
    __atomic_load(p_, &r, detail::gcc_order(o));
    return r;
  }
  operator T() const noexcept { return load(); }
  T exchange(T v, memory_order o = default_read_modify_write_order, memory_scope = default_scope) const noexcept {
    T r;
    __atomic_exchange(p_, &v, &r, detail::gcc_order(o));
    return r;
  }
  // May fail even when the values match, so callers normally loop. On failure, expected is
  // overwritten with the value found, ready for the next attempt.
  bool compare_exchange_weak(T& expected, T desired, memory_order success, memory_order failure,
                             memory_scope = default_scope) const noexcept {
    return __atomic_compare_exchange(p_, &expected, &desired, true, detail::gcc_order(success),
                                     detail::gcc_order(failure));
  }
  bool compare_exchange_weak(T& expected, T desired, memory_order o = default_read_modify_write_order,
                             memory_scope s = default_scope) const noexcept {
    return compare_exchange_weak(expected, desired, o, detail::load_part(o), s);
  }
  bool compare_exchange_strong(T& expected, T desired, memory_order success, memory_order failure,
                               memory_scope = default_scope) const noexcept {
    // The false argument rules out spurious failure. The comparison is on bytes, not with ==, so
    // for floating point 0.0 and -0.0 count as different.
    return __atomic_compare_exchange(p_, &expected, &desired, false, detail::gcc_order(success),
                                     detail::gcc_order(failure));
  }
  bool compare_exchange_strong(T& expected, T desired, memory_order o = default_read_modify_write_order,
                               memory_scope s = default_scope) const noexcept {
    return compare_exchange_strong(expected, desired, o, detail::load_part(o), s);
  }

  T fetch_add(T v, memory_order o = default_read_modify_write_order, memory_scope = default_scope) const noexcept {
    // The builtin fetch-and-add takes no floating-point operand here, so those types go through
    // update. Both branches return the value held before the addition.
    if constexpr (is_integral) return __atomic_fetch_add(p_, v, detail::gcc_order(o));
    else return update(o, [v](T x) { return x + v; });
  }
  T fetch_sub(T v, memory_order o = default_read_modify_write_order, memory_scope = default_scope) const noexcept {
    if constexpr (is_integral) return __atomic_fetch_sub(p_, v, detail::gcc_order(o));
    else return update(o, [v](T x) { return x - v; });
  }
  T fetch_min(T v, memory_order o = default_read_modify_write_order, memory_scope = default_scope) const noexcept {
    // When v is not smaller, the old value is written back, so the operation is still a
    // read-modify-write with order o. A NaN in v compares false and leaves the object's value in
    // place.
    return update(o, [v](T x) { return v < x ? v : x; });
  }
  T fetch_max(T v, memory_order o = default_read_modify_write_order, memory_scope = default_scope) const noexcept {
    return update(o, [v](T x) { return x < v ? v : x; });
  }
  // Defaulting U to T makes the condition depend on the member template, so atomic_ref<float>
  // still compiles and merely lacks this operation.
  template <typename U = T, typename = std::enable_if_t<std::is_integral_v<U>>>
  T fetch_and(T v, memory_order o = default_read_modify_write_order, memory_scope = default_scope) const noexcept {
    return __atomic_fetch_and(p_, v, detail::gcc_order(o));
  }
  template <typename U = T, typename = std::enable_if_t<std::is_integral_v<U>>>
  T fetch_or(T v, memory_order o = default_read_modify_write_order, memory_scope = default_scope) const noexcept {
    return __atomic_fetch_or(p_, v, detail::gcc_order(o));
  }
  template <typename U = T, typename = std::enable_if_t<std::is_integral_v<U>>>
  T fetch_xor(T v, memory_order o = default_read_modify_write_order, memory_scope = default_scope) const noexcept {
    return __atomic_fetch_xor(p_, v, detail::gcc_order(o));
  }

  // Computes the new value from the old one returned, since a second load could see another
  // thread's write. For narrow types the conversion to T wraps as memory does: an unsigned 8-bit
  // 250 plus 10 gives 4.
  T operator+=(T v) const noexcept { return fetch_add(v) + v; }
  T operator-=(T v) const noexcept { return fetch_sub(v) - v; }
  template <typename U = T, typename = std::enable_if_t<std::is_integral_v<U>>>
  T operator&=(T v) const noexcept { return fetch_and(v) & v; }
  template <typename U = T, typename = std::enable_if_t<std::is_integral_v<U>>>
  T operator|=(T v) const noexcept { return fetch_or(v) | v; }
  template <typename U = T, typename = std::enable_if_t<std::is_integral_v<U>>>
  T operator^=(T v) const noexcept { return fetch_xor(v) ^ v; }
  template <typename U = T, typename = std::enable_if_t<std::is_integral_v<U>>>
  T operator++(int) const noexcept { return fetch_add(1); }
  template <typename U = T, typename = std::enable_if_t<std::is_integral_v<U>>>
  T operator--(int) const noexcept { return fetch_sub(1); }
  template <typename U = T, typename = std::enable_if_t<std::is_integral_v<U>>>
  T operator++() const noexcept { return fetch_add(1) + 1; }
  template <typename U = T, typename = std::enable_if_t<std::is_integral_v<U>>>
  T operator--() const noexcept { return fetch_sub(1) - 1; }

 private:
  // Read-modify-write through a compare-exchange loop, for the operations the hardware has no instruction for.
  template <typename F>
  T update(memory_order o, F f) const noexcept {
    // Relaxed is enough for this first guess, because the successful exchange below supplies order
    // o.
    T old = load(memory_order::relaxed);
    // A failed attempt refreshes old, so f runs again on the current value and must have no side
    // effects. For fetch_min(3) on 5, if another thread stores 2 first, the exchange fails, old
    // becomes 2, and 2 is kept and returned. Byte comparison also lets the loop finish when the
    // object holds a NaN.
    while (!compare_exchange_weak(old, f(old), o, memory_order::relaxed)) {
    }
    return old;
  }

  T* p_;
};

}  // namespace sycl
