// Group and sub-group algorithms: broadcasts and shuffles, reductions, scans and the any/all/none votes.
//
// Every work-item of the group posts the address of its operand and of its result and waits; the last to arrive
// computes all results in lane order, so reductions and scans combine left to right, the same on every run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "functional.hpp"
#include "nd_item.hpp"

namespace sycl {

namespace detail {

// The operands and results of a collective's work-items, by rank in the scope.
template <typename V, typename R>
struct lanes {
  const void* const* operand;
  void* const* result;
  const std::size_t* arg;
  std::uint32_t count;

  const V& in(std::uint32_t k) const { return *static_cast<const V*>(operand[k]); }
  R& out(std::uint32_t k) const { return *static_cast<R*>(result[k]); }
};

// One collective of the calling work-item over g: posts x and arg, waits for the scope, and returns what the
// last work-item to arrive computed with compute(lanes<V, R>).
template <typename R, typename Group, typename V, typename Compute>
R exchange(const Group& g, const collective_kind& kind, const V& x, std::size_t arg, Compute&& compute) {
  wg_exec& ex = collective_access::exec(g);
  const collective_scope s = collective_access::scope(g);
  const std::size_t self = collective_access::self(g);
  R r;
  ex.operand[self] = &x;
  ex.result[self] = &r;
  ex.lane_arg[self] = arg;
  ex.collective(s, kind, self, [&] {
    compute(lanes<V, R>{ex.operand + s.first, ex.result + s.first, ex.lane_arg + s.first, s.count});
  });
  return r;
}

// Each distinct collective has one kind object: the algorithm (by its name tag), operand type and function.
template <typename Name, typename T, typename Op = void>
inline constexpr collective_kind kind_of{Name::value};

#define SYCL_STANDIN_COLLECTIVE_NAME(name)      \
  struct name##_name {                          \
    static constexpr const char* value = #name; \
  };
SYCL_STANDIN_COLLECTIVE_NAME(group_broadcast)
SYCL_STANDIN_COLLECTIVE_NAME(select_from_group)
SYCL_STANDIN_COLLECTIVE_NAME(permute_group_by_xor)
SYCL_STANDIN_COLLECTIVE_NAME(shift_group_left)
SYCL_STANDIN_COLLECTIVE_NAME(shift_group_right)
SYCL_STANDIN_COLLECTIVE_NAME(reduce_over_group)
SYCL_STANDIN_COLLECTIVE_NAME(inclusive_scan_over_group)
SYCL_STANDIN_COLLECTIVE_NAME(exclusive_scan_over_group)
SYCL_STANDIN_COLLECTIVE_NAME(any_of_group)
SYCL_STANDIN_COLLECTIVE_NAME(all_of_group)
SYCL_STANDIN_COLLECTIVE_NAME(none_of_group)
#undef SYCL_STANDIN_COLLECTIVE_NAME

// Every work-item gets the operand of the lane it names; a lane outside the scope gives back its own operand
// (the value there is unspecified).
template <typename Name, typename Group, typename T>
T select_lane(const Group& g, const T& x, std::size_t lane) {
  return exchange<T>(g, kind_of<Name, T>, x, lane, [](const lanes<T, T>& l) {
    for (std::uint32_t k = 0; k < l.count; ++k) l.out(k) = l.in(l.arg[k] < l.count ? l.arg[k] : k);
  });
}

template <typename Group>
std::size_t rank_in(const Group& g) {
  return g.get_local_linear_id();
}

// Left-to-right fold of the scope's operands, started from the first operand or from init.
template <typename Name, typename Group, typename V, typename T, typename Op>
T fold(const Group& g, const V& x, const T* init, Op op) {
  return exchange<T>(g, kind_of<Name, V, Op>, x, 0, [&](const lanes<V, T>& l) {
    T acc = init ? op(*init, l.in(0)) : T(l.in(0));
    for (std::uint32_t k = 1; k < l.count; ++k) acc = op(acc, l.in(k));
    for (std::uint32_t k = 0; k < l.count; ++k) l.out(k) = acc;
  });
}

// Prefix combination: lane k gets init op x0 op ... op x(k-1) (exclusive) or ... op xk (inclusive).
template <typename Name, bool Inclusive, typename Group, typename V, typename T, typename Op>
T scan(const Group& g, const V& x, const T& init, Op op) {
  return exchange<T>(g, kind_of<Name, V, Op>, x, 0, [&](const lanes<V, T>& l) {
    T acc = init;
    for (std::uint32_t k = 0; k < l.count; ++k) {
      if (!Inclusive) l.out(k) = acc;
      acc = op(acc, l.in(k));
      if (Inclusive) l.out(k) = acc;
    }
  });
}

template <typename Group, typename T = void>
using if_group = std::enable_if_t<is_group_v<std::decay_t<Group>>, T>;
// Shuffles exist for sub-groups only.
template <typename Group, typename T = void>
using if_sub_group = std::enable_if_t<std::is_same_v<std::decay_t<Group>, sub_group>, T>;
}  // namespace detail

template <typename Group, typename T>
detail::if_group<Group, T> group_broadcast(Group g, T x) {
  return detail::select_lane<detail::group_broadcast_name>(g, x, 0);
}
template <typename Group, typename T>
detail::if_group<Group, T> group_broadcast(Group g, T x, typename Group::linear_id_type local_linear_id) {
  return detail::select_lane<detail::group_broadcast_name>(g, x, local_linear_id);
}
template <typename Group, typename T>
detail::if_group<Group, T> group_broadcast(Group g, T x, typename Group::id_type local_id) {
  return detail::select_lane<detail::group_broadcast_name>(g, x, detail::linearize(local_id, g.get_local_range()));
}

template <typename Group, typename T>
detail::if_sub_group<Group, T> select_from_group(Group g, T x, typename Group::id_type remote_local_id) {
  return detail::select_lane<detail::select_from_group_name>(
      g, x, detail::linearize(remote_local_id, g.get_local_range()));
}
template <typename Group, typename T>
detail::if_sub_group<Group, T> permute_group_by_xor(Group g, T x, typename Group::linear_id_type mask) {
  return detail::select_lane<detail::permute_group_by_xor_name>(g, x, detail::rank_in(g) ^ mask);
}
template <typename Group, typename T>
detail::if_sub_group<Group, T> shift_group_left(Group g, T x, typename Group::linear_id_type delta = 1) {
  return detail::select_lane<detail::shift_group_left_name>(g, x, detail::rank_in(g) + delta);
}
template <typename Group, typename T>
detail::if_sub_group<Group, T> shift_group_right(Group g, T x, typename Group::linear_id_type delta = 1) {
  const std::size_t r = detail::rank_in(g);
  // A lane with nothing delta places to its left names an out-of-scope lane and keeps its own value.
  return detail::select_lane<detail::shift_group_right_name>(g, x, r >= delta ? r - delta : ~std::size_t(0));
}

template <typename Group, typename T, typename BinaryOperation>
detail::if_group<Group, T> reduce_over_group(Group g, T x, BinaryOperation op) {
  return detail::fold<detail::reduce_over_group_name>(g, x, static_cast<const T*>(nullptr), op);
}
template <typename Group, typename V, typename T, typename BinaryOperation>
detail::if_group<Group, T> reduce_over_group(Group g, V x, T init, BinaryOperation op) {
  return detail::fold<detail::reduce_over_group_name>(g, x, &init, op);
}

template <typename Group, typename T, typename BinaryOperation>
detail::if_group<Group, T> exclusive_scan_over_group(Group g, T x, BinaryOperation op) {
  return detail::scan<detail::exclusive_scan_over_group_name, false>(g, x, known_identity_v<BinaryOperation, T>,
                                                                    op);
}
template <typename Group, typename V, typename T, typename BinaryOperation>
detail::if_group<Group, T> exclusive_scan_over_group(Group g, V x, T init, BinaryOperation op) {
  return detail::scan<detail::exclusive_scan_over_group_name, false>(g, x, init, op);
}
template <typename Group, typename T, typename BinaryOperation>
detail::if_group<Group, T> inclusive_scan_over_group(Group g, T x, BinaryOperation op) {
  return detail::scan<detail::inclusive_scan_over_group_name, true>(g, x, known_identity_v<BinaryOperation, T>,
                                                                   op);
}
template <typename Group, typename V, typename BinaryOperation, typename T>
detail::if_group<Group, T> inclusive_scan_over_group(Group g, V x, BinaryOperation op, T init) {
  return detail::scan<detail::inclusive_scan_over_group_name, true>(g, x, init, op);
}

template <typename Group>
detail::if_group<Group, bool> any_of_group(Group g, bool pred) {
  return detail::fold<detail::any_of_group_name>(g, pred, static_cast<const bool*>(nullptr), logical_or<bool>());
}
template <typename Group>
detail::if_group<Group, bool> all_of_group(Group g, bool pred) {
  return detail::fold<detail::all_of_group_name>(g, pred, static_cast<const bool*>(nullptr), logical_and<bool>());
}
template <typename Group>
detail::if_group<Group, bool> none_of_group(Group g, bool pred) {
  return !detail::fold<detail::none_of_group_name>(g, pred, static_cast<const bool*>(nullptr), logical_or<bool>());
}
template <typename Group, typename T, typename Predicate>
detail::if_group<Group, bool> any_of_group(Group g, T x, Predicate pred) {
  return any_of_group(g, static_cast<bool>(pred(x)));
}
template <typename Group, typename T, typename Predicate>
detail::if_group<Group, bool> all_of_group(Group g, T x, Predicate pred) {
  return all_of_group(g, static_cast<bool>(pred(x)));
}
template <typename Group, typename T, typename Predicate>
detail::if_group<Group, bool> none_of_group(Group g, T x, Predicate pred) {
  return none_of_group(g, static_cast<bool>(pred(x)));
}

}  // namespace sycl
