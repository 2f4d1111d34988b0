// nd_item, group and sub_group, and group_barrier.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "atomic.hpp"
#include "range.hpp"
#include "work_group.hpp"

namespace sycl {

namespace access {
// Gives a running kernel its view of an nd_range launch and the barriers that go with it. An
// nd_item and the group it hands out point to one shared nd_geometry and add the work-item's own
// local id, while a sub_group is computed from that geometry and keeps its own numbers. Both
// member barriers go through group_barrier, which asks collective_access for the engine, the scope
// and the caller's id and then enters the engine's collective call. The geometry and engine must
// therefore outlive the objects that point to them.
enum class fence_space { local_space, global_space, global_and_local };
}  // namespace access

template <int Dims>
class group;
class sub_group;
template <int Dims>
class nd_item;

namespace detail {
// Shape of an nd_range launch and the position of the work-group that runs, shared by the work-items of a chunk.
template <int Dims>
struct nd_geometry {
  range<Dims> global;
  range<Dims> local;
  range<Dims> groups;
  id<Dims> group_id;
  std::size_t group_linear = 0;
  std::size_t group_size = 0;       // local.size()
  std::uint32_t sub_group_size = 1;  // largest sub-group
  std::uint32_t sub_groups = 1;      // sub-groups per work-group
  // Not owned. collective_access dereferences it without a test, so it must be set before a
  // work-item reaches a barrier.
  wg_exec* exec = nullptr;
};

// Declared early so that group and sub_group can name it as a friend; its body needs both classes
// complete.
struct collective_access;

// Being inline, this is one object with one address in the whole program, shared by work-group and
// sub-group barriers.
inline constexpr collective_kind barrier_kind{"group_barrier"};
}  // namespace detail

template <int Dims = 1>
class group {
 public:
  using id_type = id<Dims>;
  using range_type = range<Dims>;
  using linear_id_type = std::size_t;
  static constexpr int dimensions = Dims;
  // Supplies the default for the second parameter of group_barrier, which reads it from the group
  // type.
  static constexpr memory_scope fence_scope = memory_scope::work_group;

  id<Dims> get_group_id() const { return g_->group_id; }
  std::size_t get_group_id(int d) const { return g_->group_id[d]; }
  id<Dims> get_local_id() const { return local_; }
  std::size_t get_local_id(int d) const { return local_[d]; }
  range<Dims> get_local_range() const { return g_->local; }
  std::size_t get_local_range(int d) const { return g_->local[d]; }
  range<Dims> get_group_range() const { return g_->groups; }
  std::size_t get_group_range(int d) const { return g_->groups[d]; }
  range<Dims> get_max_local_range() const { return g_->local; }
  std::size_t operator[](int d) const { return g_->group_id[d]; }
  std::size_t get_group_linear_id() const { return g_->group_linear; }
  std::size_t get_local_linear_id() const { return local_linear_; }
  std::size_t get_group_linear_range() const { return g_->groups.size(); }
  std::size_t get_local_linear_range() const { return g_->group_size; }
  bool leader() const { return local_linear_ == 0; }

 private:
  // The constructor is private, so a group is made by nd_item::get_group.
  friend class nd_item<Dims>;
  friend struct detail::collective_access;
  group(const detail::nd_geometry<Dims>* g, const id<Dims>& local, std::size_t local_linear)
      : g_(g), local_(local), local_linear_(local_linear) {}

  // Not owned and not copied: the getters read the geometry at the time of the call, so a group
  // kept after the geometry changes would report the new position.
  const detail::nd_geometry<Dims>* g_;
  id<Dims> local_;
  std::size_t local_linear_;
};

// The work-items of a work-group form consecutive sub-groups by local linear id; all have the largest size
// except possibly the last.
class sub_group {
 public:
  using id_type = id<1>;
  using range_type = range<1>;
  using linear_id_type = std::uint32_t;
  static constexpr int dimensions = 1;
  static constexpr memory_scope fence_scope = memory_scope::sub_group;

  id<1> get_group_id() const { return id<1>(index_); }
  id<1> get_local_id() const { return id<1>(local_linear_ - first_); }
  range<1> get_local_range() const { return range<1>(count_); }
  range<1> get_max_local_range() const { return range<1>(max_size_); }
  range<1> get_group_range() const { return range<1>(groups_); }
  std::uint32_t get_group_linear_id() const { return index_; }
  std::uint32_t get_local_linear_id() const { return local_linear_ - first_; }
  std::uint32_t get_group_linear_range() const { return groups_; }
  std::uint32_t get_local_linear_range() const { return count_; }
  bool leader() const { return local_linear_ == first_; }
  // The SYCL 1.2.1 member form of group_barrier(sub_group).
  void barrier() const;

 private:
  template <int Dims>
  friend class nd_item;
  friend struct detail::collective_access;
  // Derives the sub-group from the work-item's place in the work-group. With group_size 20 and
  // max_size 8, work-item 17 gets index 17 / 8 = 2, first 16 and count 20 - 16 = 4, while
  // work-item 13 gets index 1, first 8 and the full count 8. max_size must not be zero, and
  // local_linear must be below group_size or the subtraction wraps.
  sub_group(detail::wg_exec* exec, std::uint32_t local_linear, std::uint32_t max_size, std::uint32_t groups,
            std::size_t group_size)
      : exec_(exec),
        local_linear_(local_linear),
        index_(local_linear / max_size),
        first_(index_ * max_size),
        count_(static_cast<std::uint32_t>(group_size - first_ < max_size ? group_size - first_ : max_size)),
        max_size_(max_size),
        groups_(groups) {}

  detail::wg_exec* exec_;
  std::uint32_t local_linear_;  // in the work-group
  // index_, first_ and count_ are initialised in declaration order, each from the one before, so
  // they must keep this order.
  std::uint32_t index_;
  std::uint32_t first_;  // work-group local linear id of the sub-group's first work-item
  std::uint32_t count_;
  std::uint32_t max_size_;
  std::uint32_t groups_;
};

template <int Dims = 1>
class nd_item {
 public:
  static constexpr int dimensions = Dims;

  id<Dims> get_global_id() const {
    id<Dims> r;
    for (int d = 0; d < Dims; ++d) r[d] = get_global_id(d);
    return r;
  }
  // In each dimension the groups before this one are skipped first: group 2 with local size 8 and
  // local id 3 gives 2 * 8 + 3 = 19.
  std::size_t get_global_id(int d) const { return g_->group_id[d] * g_->local[d] + local_[d]; }
  std::size_t get_global_linear_id() const { return detail::linearize(get_global_id(), g_->global); }
  id<Dims> get_local_id() const { return local_; }
  std::size_t get_local_id(int d) const { return local_[d]; }
  std::size_t get_local_linear_id() const { return local_linear_; }
  group<Dims> get_group() const { return group<Dims>(g_, local_, local_linear_); }
  std::size_t get_group(int d) const { return g_->group_id[d]; }
  std::size_t get_group_linear_id() const { return g_->group_linear; }
  sub_group get_sub_group() const {
    // Sub-group numbers are 32 bits wide, so the local linear id is narrowed here and has to fit.
    return sub_group(g_->exec, static_cast<std::uint32_t>(local_linear_), g_->sub_group_size, g_->sub_groups,
                     g_->group_size);
  }
  range<Dims> get_global_range() const { return g_->global; }
  std::size_t get_global_range(int d) const { return g_->global[d]; }
  range<Dims> get_local_range() const { return g_->local; }
  std::size_t get_local_range(int d) const { return g_->local[d]; }
  range<Dims> get_group_range() const { return g_->groups; }
  std::size_t get_group_range(int d) const { return g_->groups[d]; }
  nd_range<Dims> get_nd_range() const { return nd_range<Dims>(g_->global, g_->local); }
  // A work-group barrier; every fence space is ordered here, since the work-items share one thread.
  void barrier(access::fence_space = access::fence_space::global_and_local) const;

  // For the engine, which creates one per work-item.
  nd_item(const detail::nd_geometry<Dims>* g, const id<Dims>& local, std::size_t local_linear)
      : g_(g), local_(local), local_linear_(local_linear) {}

 private:
  // Shared with the other work-items and not owned; only the local id below is this work-item's
  // own.
  const detail::nd_geometry<Dims>* g_;
  id<Dims> local_;
  std::size_t local_linear_;
};

// False unless specialised, which keeps group_barrier from accepting other types, an nd_item among
// them.
template <typename T>
struct is_group : std::false_type {};
template <int Dims>
struct is_group<group<Dims>> : std::true_type {};
template <>
struct is_group<sub_group> : std::true_type {};
template <typename T>
inline constexpr bool is_group_v = is_group<T>::value;

namespace detail {
// What group algorithms need of a group object: the engine, the scope and the calling work-item.
struct collective_access {
  template <int Dims>
  static wg_exec& exec(const group<Dims>& g) {
    return *g.g_->exec;
  }
  static wg_exec& exec(const sub_group& g) { return *g.exec_; }
  template <int Dims>
  static collective_scope scope(const group<Dims>& g) {
    // A work-group's scope starts at work-item 0 and spans the whole group; whole_group stands
    // where a sub-group puts its index.
    return {0, static_cast<std::uint32_t>(g.g_->group_size), collective_scope::whole_group};
  }
  // A sub-group is the run of count_ work-items from first_, so work-items of the same sub-group
  // build equal scopes.
  static collective_scope scope(const sub_group& g) { return {g.first_, g.count_, g.index_}; }
  // Local linear id of the calling work-item in its work-group.
  template <int Dims>
  static std::size_t self(const group<Dims>& g) {
    return g.local_linear_;
  }
  // This is the id within the work-group, unlike sub_group::get_local_linear_id, because first_ in
  // the scope is counted in the same way.
  static std::size_t self(const sub_group& g) { return g.local_linear_; }
};
}  // namespace detail

// Every work-item of the group has to make this call, as for any SYCL group barrier. The memory
// scope is accepted but has no effect on the call.
template <typename Group, typename = std::enable_if_t<is_group_v<Group>>>
void group_barrier(Group g, memory_scope = Group::fence_scope) {
  // A barrier is a collective with nothing to compute, hence the empty function.
  detail::collective_access::exec(g).collective(detail::collective_access::scope(g), detail::barrier_kind,
                                                detail::collective_access::self(g), [] {});
}

// Defined outside the class because group_barrier needs the complete sub_group and is declared
// after it.
inline void sub_group::barrier() const { group_barrier(*this); }

template <int Dims>
void nd_item<Dims>::barrier(access::fence_space) const {
  // The fence space is ignored: whichever is passed, the whole work-group synchronises.
  group_barrier(get_group());
}

}  // namespace sycl
